/*
 * Draws the tiles of the thumbnail grid. PhotoImage is a paint box that shows one photo file,
 * either as the decoded picture stretched at paint time or as a copy made at exactly its size.
 * ThumbnailImage builds a tile around one PhotoImage from sibling controls on the same parent:
 * shadows, four border shapes and three buttons, placed together by placeParts. Pictures that all
 * instances share (video mark, decoder, shadows, button faces) are made by the first instance and
 * freed by the last one through counters. A press installs a thread mouse hook, so the hover look
 * follows the pointer until the release, and the release is judged at the message's own position.
 */
#include "mainwindow/Thumbnailimage.h"

#include "controls/HoverGeometry.h"
#include "controls/HoverProtocol.h"
#include "controls/ResourceImage.h"
#include "gui/Application.h"
#include "gui/WinControl.h"
#include "mainwindow/FormLayout.h"
#include "mainwindow/Photo.h"
#include "resources/SkinIds.h"

using controls::Image;

namespace {

// The video mark and its copy at the tiles' size, shared by every photo picture and freed with
// the last one; with the context copies are made in ahead of painting.
struct VideoMark {
    gui::GdiPlusSession gdiPlus;  // outlives the pictures below
    std::unique_ptr<Gdiplus::Bitmap> picture;
    // The video mark cached at the tiles' size; drawVideoMark draws through it.
    controls::PictureCache scaled;
    // A 1x1 drawing target that lets rebuildScaledBitmap fill the caches without painting on
    // screen.
    gui::TBitmap scratch;
};
// Created when photoImages goes from 0 to 1 and deleted when it returns to 0.
VideoMark* sharedMark = nullptr;
// Decodes the photos' files, made with the first photo picture and stopped with the last one.
ThumbnailDecoder* decoder = nullptr;
int photoImages = 0;
// Only grows: it counts copies adopted from the decoder and copies the cache renders. scaledCopies
// reads it.
int scaledCopyCount = 0;

// The shadows and the buttons' pictures (normal, pointer over, pressed), shared by every tile and
// freed with the last one.
enum ButtonRow { openFullSizeRow, openPageRow, markSelectedRow, markUnselectedRow, buttonRows };
struct TilePictures {
    gui::GdiPlusSession gdiPlus;
    // Indexed by a tile's shadows_ position.
    std::unique_ptr<Gdiplus::Bitmap> shadows[7];
    // Indexed by ButtonRow and then by face: normalFace, overFace, pressedFace.
    std::unique_ptr<Gdiplus::Bitmap> pictures[buttonRows][3];
};
TilePictures* tilePictures = nullptr;
// The number of live tiles; tilePictures lives while it is above 0.
int tiles = 0;

// Resource ids of each row's three faces, in face order.
const int buttonIds[buttonRows][3] = {
    {15098, 15099, 15100},
    {15145, 15146, 15147},
    {15101, 15148, 15149},
    {15102, 15150, 15151},
};
const int shadowIds[7] = {15024, 15025, 15026, 15027, 15028, 15029, 15030};
constexpr int videoMarkId = 15023;
constexpr int normalFace = 0;
constexpr int overFace = 1;
constexpr int pressedFace = 2;

// Measured on the normal face; 0 by 0 while no pictures exist or the face failed to load.
SIZE pictureSize(int row) {
    Gdiplus::Bitmap* picture = tilePictures ? tilePictures->pictures[row][normalFace].get() : nullptr;
    if (!picture)
        return SIZE{0, 0};
    return SIZE{static_cast<LONG>(picture->GetWidth()), static_cast<LONG>(picture->GetHeight())};
}

POINT cursor() {
    POINT p{};
    // The pointer's position now, unlike releasePoint.
    GetCursorPos(&p);
    return p;
}

// Where the pointer was when the button was let go: a window that takes the release late must
// not judge it by where the pointer has moved on to since.
POINT releasePoint() {
    const DWORD position = GetMessagePos();
    // The casts to short keep negative screen coordinates, which LOWORD and HIWORD alone would
    // read as large positive values.
    return POINT{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
}

bool inVisibleRect(const gui::TControl* control, POINT p) {
    // Points are compared in screen coordinates.
    return controls::rectContains(controls::getVisibleScreenRect(control), p);
}

}  // namespace

// ---------------------------------------------------------------- PhotoImage

PhotoImage::PhotoImage(gui::TComponent* owner) : gui::TPaintBox(owner) {
    // Paint covers the box in each of its branches, so the control is marked as painting all of
    // itself.
    SetControlStyle(ControlStyle() | gui::csOpaque);
    SetParentShowHint(true);
    // The first PhotoImage creates the shared state that the destructor frees with the last one.
    if (photoImages++ == 0) {
        sharedMark = new VideoMark;
        decoder = new ThumbnailDecoder;
    }
    // A failed load leaves the picture empty; the next PhotoImage tries again, and drawVideoMark
    // skips while it is missing.
    if (!sharedMark->picture)
        sharedMark->picture = controls::loadSkinPicture(gui::HInstance(), videoMarkId);
}

PhotoImage::~PhotoImage() {
    // This box's pending requests are withdrawn before it goes.
    decoder->cancel(this);
    // picture_ is reset before the shared state goes because it lies over decoded_'s pixels.
    picture_.reset();
    if (--photoImages == 0) {
        delete decoder;
        decoder = nullptr;
        delete sharedMark;
        sharedMark = nullptr;
    }
}

int PhotoImage::scaledCopies() {
    return scaledCopyCount;
}

void PhotoImage::loadPhoto(const std::wstring& path) {
    // The same path keeps the current picture and any pending request.
    if (path == path_)
        return;
    path_ = path;
    decoder->cancel(this);
    // Every trace of the old file is cleared so that the next paint asks for the new one. picture_
    // goes before decoded_ because it points into decoded_'s pixels.
    requestedSize_ = SIZE{0, 0};
    undecodable_ = false;
    picture_.reset();
    scaled_.Reset();
    scaledSize_ = SIZE{0, 0};
    decoded_.reset();
    Repaint();
}

bool PhotoImage::hasPicture() const {
    // Either the full decoded picture, which is stretched when drawn, or a copy made at exactly
    // the current width and height.
    return picture_ ||
           (scaledSize_.cx == Width() && scaledSize_.cy == Height() && Width() > 0 && Height() > 0);
}

void PhotoImage::requestPicture() {
    // The request is skipped when a request for this very size is pending, when the file could not
    // be decoded (until loadPhoto resets that), or when there is no path or no size.
    if (hasPicture() || undecodable_ || path_.empty() || Width() <= 0 || Height() <= 0 ||
        (requestedSize_.cx == Width() && requestedSize_.cy == Height()))
        return;
    requestedSize_ = SIZE{Width(), Height()};
    // If the decoder does not take the job, the picture is decoded here on this thread and handed
    // over at once.
    if (!decoder->request(this, path_, Width(), Height()))
        thumbnailDecoded(*ThumbnailDecoder::decode(ThumbnailDecodeJob{this, 0, path_, Width(), Height()}));
}

void PhotoImage::thumbnailDecoded(DecodedThumbnail& result) {
    // Clears the pending size, so that a later size change can ask again.
    requestedSize_ = SIZE{0, 0};
    // The copy at the tile's size is all a tile shows: the decoded picture is not kept with it,
    // and another size asks the decoder again.
    if (result.picture && result.scaled && result.scaled->Width() == Width() &&
        result.scaled->Height() == Height()) {
        scaled_.Adopt(std::move(result.scaled), result.scaledOpaque);
        scaledSize_ = SIZE{Width(), Height()};
        ++scaledCopyCount;
        Invalidate();
        return;
    }
    if (result.picture) {
        decoded_ = std::move(result.picture);
        // The GDI+ bitmap wraps decoded_'s rows without copying them, 4 bytes a pixel in
        // premultiplied ARGB, so decoded_ must outlive picture_.
        picture_ = std::make_unique<Gdiplus::Bitmap>(decoded_->Width(), decoded_->Height(),
                                                     decoded_->Width() * 4, PixelFormat32bppPARGB,
                                                     reinterpret_cast<BYTE*>(decoded_->ScanLine(0)));
        if (picture_->GetLastStatus() != Gdiplus::Ok)
            picture_.reset();
    }
    if (!picture_) {
        decoded_.reset();
        // No more requests are made for this path until loadPhoto gets another one.
        undecodable_ = true;
        return;
    }
    Invalidate();
}

void PhotoImage::setVideoMark(bool on) {
    if (videoMark_ == on)
        return;
    videoMark_ = on;
    Invalidate();
}

void PhotoImage::rebuildScaledBitmap() {
    // Makes sure a request is out. Nothing can be scaled until a picture or a copy exists.
    requestPicture();
    if (!hasPicture() || !sharedMark)
        return;
    if (sharedMark->scratch.Empty())
        sharedMark->scratch.SetSize(1, 1);
    // Drawn where nothing shows: only the copies are made.
    HDC dc = sharedMark->scratch.Canvas()->Handle();
    // A copy that already matches the size is not drawn again.
    if (scaledSize_.cx != Width() || scaledSize_.cy != Height())
        drawPhoto(dc);
    if (videoMark_)
        drawVideoMark(dc, false);
}

void PhotoImage::drawPhoto(HDC dc) {
    // Counts only the renders the cache makes during this draw.
    const int before = scaled_.Renders();
    scaled_.Draw(dc, picture_.get(), Width(), Height(), controls::PictureCache::Fit::Stretch);
    scaledCopyCount += scaled_.Renders() - before;
    scaledSize_ = SIZE{Width(), Height()};
}

void PhotoImage::drawVideoMark(HDC dc, bool centred) {
    if (!sharedMark || !sharedMark->picture)
        return;
    const TileBounds mark = videoMarkBounds(Width(), Height());
    POINT old{};
    // When centred, the origin moves to the mark's place so that the cache draws at (0, 0) there.
    // rebuildScaledBitmap passes false because only the cached copy matters.
    if (centred)
        OffsetViewportOrgEx(dc, mark.left, mark.top, &old);
    sharedMark->scaled.Draw(dc, sharedMark->picture.get(), mark.width, mark.height,
                            controls::PictureCache::Fit::Stretch);
    if (centred)
        SetViewportOrgEx(dc, old.x, old.y, nullptr);
}

void PhotoImage::Paint() {
    // Asks for a picture at the current size if one is needed, then draws what is there now.
    requestPicture();
    HDC dc = Canvas()->Handle();
    if (picture_) {
        drawPhoto(dc);
    } else if (!scaled_.DrawCopy(dc, Width(), Height())) {  // stretched while the size is new
        // The grid's fill leaves every tile out: a tile without a picture paints its own ground,
        // or the pixels of whatever was there before stay.
        Canvas()->Brush()->SetColor(static_cast<gui::TColor>(formlayout::kFrameGreyColor));
        Canvas()->FillRect(RECT{0, 0, Width(), Height()});
        return;
    }
    if (videoMark_)
        drawVideoMark(dc, true);
}

void PhotoImage::Dispatch(gui::TMessage& message) {
    const auto onVisiblePart = [this](LPARAM point) {
        // The message's point is in client coordinates; it is turned to screen coordinates before
        // it is checked against the visible rectangle.
        return inVisibleRect(this, ClientToScreen(gui::PointFromLParam(point)));
    };
    // Hover messages are settled by dispatchHover, and the rest go to the paint box.
    if (!controls::dispatchHover(this, message, hover_, onVisiblePart, &onMouseEntered, &onMouseLeft))
        gui::TPaintBox::Dispatch(message);
}

// ---------------------------------------------------------------- ThumbnailImage

namespace {

// A tile's part is put on the grid hidden and shown once it is set up: a visible part repaints
// the grid at once at each step of its set-up, several milliseconds a tile under Wine.
template <typename Part>
Part* makeHiddenPart(gui::TWinControl* parent) {
    auto* part = new Part(parent);
    // Hidden before it gets a parent, so no step of its set-up paints the grid.
    part->SetVisible(false);
    part->SetParent(parent);
    return part;
}

}  // namespace

// Shared by every tile: true makes a click on the photo open it full size, and false makes it
// toggle the selection.
bool ThumbnailImage::openOnClick_ = true;
// One press at a time across all tiles: the tile, its pressed button (null for the photo itself)
// and the hook.
ThumbnailImage* ThumbnailImage::hookedTile_ = nullptr;
Image* ThumbnailImage::pressedButton_ = nullptr;
HHOOK ThumbnailImage::pressHook_ = nullptr;

ThumbnailImage::ThumbnailImage(Photo* photo, gui::TWinControl* parent, bool visible, bool showShadows,
                               const std::wstring& thumbnailPath, bool videoMark)
    : photo_(photo), visible_(visible), shadowsShown_(showShadows), selected_(photo && photo->selected) {
    // The first tile loads the shared shadows and button faces.
    if (tiles++ == 0) {
        tilePictures = new TilePictures;
        for (int i = 0; i < 7; ++i)
            tilePictures->shadows[i] = controls::loadSkinPicture(gui::HInstance(), shadowIds[i]);
        for (int row = 0; row < buttonRows; ++row)
            for (int face = 0; face < 3; ++face)
                tilePictures->pictures[row][face] =
                    controls::loadSkinPicture(gui::HInstance(), buttonIds[row][face]);
    }

    // Each part is brought to the front as it is made, so buttons lie over the photo, the photo
    // over the borders, and the borders over the shadows.
    for (size_t i = 0; i < shadows_.size(); ++i) {
        Image* shadow = makeHiddenPart<Image>(parent);
        shadow->setTransparent(true);
        shadow->setImageBitmap(tilePictures->shadows[i].get());
        shadow->SetVisible(visible_ && shadowsShown_);
        shadow->BringToFront();
        shadows_[i] = shadow;
    }
    const TileBorder border = tileBorder(selected_, hovered_);
    for (gui::TShape*& side : borders_) {
        side = makeHiddenPart<gui::TShape>(parent);
        side->SetShape(gui::stRectangle);
        side->Brush()->SetColor(static_cast<gui::TColor>(border.colour));
        side->Pen()->SetColor(static_cast<gui::TColor>(border.colour));
        side->SetVisible(visible_);
        side->BringToFront();
    }
    photoImage_ = makeHiddenPart<PhotoImage>(parent);
    // Bounds that hold until setBounds; placeParts at the end of the constructor places the other
    // parts from them.
    photoImage_->SetBounds(40, 40, 306, 306);
    photoImage_->SetVisible(visible_);
    photoImage_->BringToFront();
    openFullSizeButton_ = makeHiddenPart<Image>(parent);
    openPageButton_ = makeHiddenPart<Image>(parent);
    selectionMark_ = makeHiddenPart<Image>(parent);
    for (Image* button : {openFullSizeButton_, openPageButton_, selectionMark_}) {
        button->setTransparent(true);
        button->BringToFront();
    }
    setButtonPicture(Button::OpenFullSize, normalFace);
    setButtonPicture(Button::OpenPage, normalFace);
    setButtonPicture(Button::SelectionMark, normalFace);
    selectionMark_->SetVisible(visible_ && selected_);

    photoImage_->setVideoMark(videoMark);
    photoImage_->loadPhoto(thumbnailPath);
    // selected_ already comes from the photo, so updateSelectionLook changes nothing here;
    // setPhoto only sets the tooltip.
    setPhoto(photo);

    photoImage_->onMouseEntered = [this](gui::TObject*) { updateHoverLook(true); };
    // Moving from the photo onto one of its buttons keeps the hover look.
    photoImage_->onMouseLeft = [this](gui::TObject*) {
        if (!pointerOverButtons())
            updateHoverLook(false);
    };
    photoImage_->OnMouseDown = [this](gui::TObject*, gui::TMouseButton button, gui::TShiftState, int, int) {
        if (button == gui::mbLeft)
            press(nullptr);
    };
    photoImage_->OnMouseUp = [this](gui::TObject*, gui::TMouseButton button, gui::TShiftState, int, int) {
        if (button == gui::mbLeft)
            photoMouseUp();
    };
    for (Button which : {Button::OpenFullSize, Button::OpenPage, Button::SelectionMark}) {
        Image* image = buttonImage(which);
        image->OnMouseEnter = [this, which](gui::TObject*) { buttonEntered(which); };
        image->OnMouseLeave = [this, which](gui::TObject*) { buttonLeft(which); };
        // The image is captured so that press can tell which button went down.
        image->OnMouseDown = [this, image](gui::TObject*, gui::TMouseButton button, gui::TShiftState, int,
                                           int) {
            if (button == gui::mbLeft)
                press(image);
        };
        image->OnMouseUp = [this, which](gui::TObject*, gui::TMouseButton button, gui::TShiftState, int,
                                         int) {
            if (button == gui::mbLeft)
                buttonMouseUp(which);
        };
    }
    placeParts();
}

ThumbnailImage::~ThumbnailImage() {
    // A tile that holds the press removes the hook, so the hook never reaches a deleted tile.
    if (hookedTile_ == this)
        endPress();
    // The photo's link is cleared only if it still points at this tile.
    if (photo_ && photo_->tile == this)
        photo_->tile = nullptr;
    // Parts are deleted in the reverse of their creation order.
    for (Image* button : {selectionMark_, openPageButton_, openFullSizeButton_})
        delete button;
    delete photoImage_;
    for (gui::TShape* side : borders_)
        delete side;
    for (Image* shadow : shadows_)
        delete shadow;
    // The last tile frees the shared pictures.
    if (--tiles == 0) {
        delete tilePictures;
        tilePictures = nullptr;
    }
}

void ThumbnailImage::setPhoto(Photo* photo) {
    photo_ = photo;
    // A tile without a photo shows the unselected look and no tooltip.
    if (!photo) {
        updateSelectionLook(false);
        photoImage_->setTooltipText(L"");
        return;
    }
    updateSelectionLook(photo->selected != 0);
    photoImage_->setTooltipText(tileTooltipText(photo->dateText, photo->caption));
}

void ThumbnailImage::setBounds(int left, int top, int width, int height) {
    // Bounds that have not changed skip placing the parts again.
    if (photoImage_->Left() == left && photoImage_->Top() == top && photoImage_->Width() == width &&
        photoImage_->Height() == height)
        return;
    photoImage_->SetBounds(left, top, width, height);
    placeParts();
}

RECT ThumbnailImage::getOuterRect() const {
    // The outer rectangle grows by the border width on each side: a border 2 wide around a
    // 150-pixel photo at (40, 40) gives (38, 38) to (192, 192).
    const int b = tileBorder(selected_, hovered_).width;
    return RECT{Left() - b, Top() - b, Left() + Width() + b, Top() + Height() + b};
}

void ThumbnailImage::placeParts() {
    const TileBorder border = tileBorder(selected_, hovered_);
    // The selection mark is measured by its unselected row's normal face.
    const ButtonSizes sizes{pictureSize(openFullSizeRow), pictureSize(openPageRow),
                            pictureSize(markUnselectedRow)};
    // placeTileParts gives bounds per part: the shadows follow each other from shadowTopLeft and
    // the borders from borderLeft, in the order of shadows_ and borders_.
    const auto parts = placeTileParts(TileBounds{Left(), Top(), Width(), Height()}, border.width, sizes);
    for (size_t i = 0; i < shadows_.size(); ++i)
        shadows_[i]->SetBounds(parts[shadowTopLeft + i].left, parts[shadowTopLeft + i].top,
                               parts[shadowTopLeft + i].width, parts[shadowTopLeft + i].height);
    for (size_t i = 0; i < borders_.size(); ++i)
        borders_[i]->SetBounds(parts[borderLeft + i].left, parts[borderLeft + i].top,
                               parts[borderLeft + i].width, parts[borderLeft + i].height);
    const std::pair<Image*, TilePart> buttons[] = {{openFullSizeButton_, TilePart::openFullSizeButton},
                                                   {openPageButton_, TilePart::openPageButton},
                                                   {selectionMark_, TilePart::selectionMark}};
    for (const auto& [image, part] : buttons)
        image->SetBounds(parts[part].left, parts[part].top, parts[part].width, parts[part].height);
}

void ThumbnailImage::applyBorder() {
    // The selected or hovered look may change the border's width as well as its colour, so the
    // parts are placed again.
    const TileBorder border = tileBorder(selected_, hovered_);
    for (gui::TShape* side : borders_) {
        side->Brush()->SetColor(static_cast<gui::TColor>(border.colour));
        side->Pen()->SetColor(static_cast<gui::TColor>(border.colour));
    }
    placeParts();
}

void ThumbnailImage::showButtons() {
    // The open buttons show only while the tile is hovered; the selection mark shows while it is
    // selected or hovered, and nothing shows on a hidden tile.
    openFullSizeButton_->SetVisible(visible_ && hovered_);
    openPageButton_->SetVisible(visible_ && hovered_);
    selectionMark_->SetVisible(visible_ && (selected_ || hovered_));
}

void ThumbnailImage::setTileVisible(bool on) {
    if (visible_ == on)
        return;
    visible_ = on;
    for (Image* shadow : shadows_)
        shadow->SetVisible(visible_ && shadowsShown_);
    for (gui::TShape* side : borders_)
        side->SetVisible(visible_);
    photoImage_->SetVisible(visible_);
    showButtons();
}

void ThumbnailImage::setShowShadows(bool on) {
    if (shadowsShown_ == on)
        return;
    shadowsShown_ = on;
    for (Image* shadow : shadows_)
        shadow->SetVisible(visible_ && shadowsShown_);
}

void ThumbnailImage::updateSelectionLook(bool selected) {
    if (selected_ == selected)
        return;
    selected_ = selected;
    applyBorder();
    // The mark's row follows selected_ inside setButtonPicture, so the face is set again for the
    // new state, with the over face when the pointer is on the mark now.
    const bool over = inVisibleRect(selectionMark_, cursor());
    setButtonPicture(Button::SelectionMark, over ? overFace : normalFace);
    selectionMark_->SetVisible(visible_ && (selected_ || hovered_));
    // Repainted at once rather than left to a later paint.
    selectionMark_->Repaint();
}

void ThumbnailImage::updateHoverLook(bool hovered) {
    // Whoever clears the look clears the photo's own flag too, so the next move over it counts
    // as an arrival again.
    if (!hovered)
        photoImage_->forgetHover();
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    // A press turns the tooltip off, and a new hover allows it again.
    if (hovered)
        photoImage_->setTooltipAllowed(true);
    applyBorder();
    showButtons();
}

Image* ThumbnailImage::buttonImage(Button button) const {
    switch (button) {
    case Button::OpenFullSize:
        return openFullSizeButton_;
    case Button::OpenPage:
        return openPageButton_;
    case Button::SelectionMark:
        // SelectionMark leaves the switch and takes the return below.
        break;
    }
    return selectionMark_;
}

void ThumbnailImage::setButtonPicture(Button button, int face) {
    // Before the first tile's pictures exist there is nothing to set.
    if (!tilePictures)
        return;
    const int row = button == Button::OpenFullSize ? openFullSizeRow
                    : button == Button::OpenPage   ? openPageRow
                    : selected_                    ? markSelectedRow
                                                   : markUnselectedRow;
    buttonImage(button)->setImageBitmap(tilePictures->pictures[row][face].get());
}

bool ThumbnailImage::pointerIn(const gui::TControl* control, POINT p) const {
    // A hidden button never counts as under the pointer.
    return control->Visible() && inVisibleRect(control, p);
}

bool ThumbnailImage::pointerOverButtons() const {
    const POINT p = cursor();
    return pointerIn(openFullSizeButton_, p) || pointerIn(openPageButton_, p) || pointerIn(selectionMark_, p);
}

void ThumbnailImage::buttonEntered(Button button) {
    // Coming back onto the pressed button shows the pressed face again.
    setButtonPicture(button, pressedButton_ == buttonImage(button) ? pressedFace : overFace);
    // Only the selection mark can show without the hover look (when the tile is selected), so only
    // entering it starts that look.
    if (button == Button::SelectionMark)
        updateHoverLook(true);
}

void ThumbnailImage::buttonLeft(Button button) {
    setButtonPicture(button, normalFace);
    const POINT p = cursor();
    gui::TWinControl* parent = photoImage_->Parent();
    // Leaving a button keeps the hover look only when the window under the pointer is the grid
    // itself and the point lies on the photo.
    const bool overPhoto = parent && parent->HandleAllocated() && WindowFromPoint(p) == parent->Handle() &&
                           inVisibleRect(photoImage_, p);
    if (!overPhoto)
        updateHoverLook(false);
}

void ThumbnailImage::press(Image* pressed) {
    photoImage_->setTooltipAllowed(false);
    if (pressed == openFullSizeButton_)
        setButtonPicture(Button::OpenFullSize, pressedFace);
    else if (pressed == openPageButton_)
        setButtonPicture(Button::OpenPage, pressedFace);
    else if (pressed == selectionMark_)
        setButtonPicture(Button::SelectionMark, pressedFace);
    hookedTile_ = this;
    pressedButton_ = pressed;
    // The hook is installed once and only for the GUI thread; it watches mouse messages wherever
    // they go until the release.
    if (!pressHook_)
        pressHook_ = SetWindowsHookExW(WH_MOUSE, pressHookProc, gui::HInstance(), GetCurrentThreadId());
    if (onMouseDown)
        onMouseDown(this);
}

void ThumbnailImage::endPress() {
    hookedTile_ = nullptr;
    pressedButton_ = nullptr;
    if (pressHook_) {
        UnhookWindowsHookEx(pressHook_);
        pressHook_ = nullptr;
    }
}

LRESULT CALLBACK ThumbnailImage::pressHookProc(int code, WPARAM message, LPARAM record) {
    if (code == HC_ACTION) {
        try {
            if (message == WM_MOUSEMOVE && hookedTile_) {
                ThumbnailImage* tile = hookedTile_;
                const POINT p = reinterpret_cast<const MOUSEHOOKSTRUCT*>(record)->pt;
                // During a press, the hover look follows the pointer over the photo or a visible
                // open button, even when another control takes the mouse messages. The selection
                // mark is not counted.
                tile->updateHoverLook(
                    inVisibleRect(tile->photoImage_, p) ||
                    (tile->openFullSizeButton_->Visible() && inVisibleRect(tile->openFullSizeButton_, p)) ||
                    (tile->openPageButton_->Visible() && inVisibleRect(tile->openPageButton_, p)));
            } else if (message == WM_LBUTTONUP) {
                // The press is cleared before the release passes on, so the controls' own mouse-up
                // handlers find no press. The saved handle is unhooked afterwards.
                HHOOK hook = pressHook_;
                hookedTile_ = nullptr;
                pressedButton_ = nullptr;
                pressHook_ = nullptr;
                const LRESULT result = CallNextHookEx(hook, code, message, record);
                if (hook)
                    UnhookWindowsHookEx(hook);
                return result;
            }
        } catch (...) {
            // An exception must not leave the hook procedure, so it is handed to the application's
            // handler.
            gui::Application->HandleException(nullptr, std::current_exception());
        }
    }
    // Other messages pass on unchanged; the hook never swallows one.
    return CallNextHookEx(pressHook_, code, message, record);
}

void ThumbnailImage::toggleSelection() {
    // The look changes first, then the photo's flag, then the listener is told.
    updateSelectionLook(!selected_);
    if (photo_)
        photo_->selected = selected_ ? 1 : 0;
    if (onSelectionChanged)
        onSelectionChanged(this);
}

void ThumbnailImage::photoMouseUp() {
    // Judged where the button was let go: the hover look follows the pointer, which may have moved
    // on before a busy window takes the release.
    const POINT p = releasePoint();
    // A release off the photo does nothing.
    if (!inVisibleRect(photoImage_, p))
        return;
    // In open-on-click mode, a release opens the photo full size unless it lands on the selection
    // mark or the page button. Otherwise it toggles the selection unless it lands on either open
    // button.
    if (openOnClick_) {
        if (!pointerIn(selectionMark_, p) && !pointerIn(openPageButton_, p) && onOpenFullSize)
            onOpenFullSize(this);
    } else if (!pointerIn(openFullSizeButton_, p) && !pointerIn(openPageButton_, p)) {
        toggleSelection();
    }
}

void ThumbnailImage::buttonMouseUp(Button button) {
    Image* image = buttonImage(button);
    const POINT p = releasePoint();
    // The button showed when it was pressed; the hover look may have hidden it since.
    const bool inside = inVisibleRect(image, p);
    switch (button) {
    case Button::OpenFullSize:
        if (inside)
            setButtonPicture(button, overFace);
        // In open-on-click mode, a release anywhere but on the selection mark opens the photo,
        // even off the button; otherwise only a release on the button opens it.
        if ((openOnClick_ ? !pointerIn(selectionMark_, p) : inside) && onOpenFullSize)
            onOpenFullSize(this);
        break;
    case Button::OpenPage:
        if (inside) {
            setButtonPicture(button, overFace);
            if (onOpenPage)
                onOpenPage(this);
        }
        break;
    case Button::SelectionMark:
        setButtonPicture(button, inside ? overFace : normalFace);
        // A release off both the mark and the photo does nothing more.
        if (!inside && !inVisibleRect(photoImage_, p))
            break;
        // In open-on-click mode only a release on the mark toggles; otherwise any release on the
        // photo or the mark toggles, except one on an open button.
        if (openOnClick_ ? inside : (!pointerIn(openFullSizeButton_, p) && !pointerIn(openPageButton_, p)))
            toggleSelection();
        break;
    }
}
