/*
 * A borderless window shows a recommendation page in one browser control. Every window the page
 * opens goes to a second, hidden browser, which cancels the navigation, opens the address in the
 * default browser and closes the form. The page starts loading at creation while the form sits off
 * screen. A timer asks the page for its size through hidden elements and resizes the browser and
 * the form to fit. The title strip and image drag the window through a thread mouse hook kept in
 * file-level state. Esc or Alt+F4 close the window from any of its child windows.
 */
#include "forms/UnitRecommend.h"

#include "common/OpenLink.h"
#include "common/ServiceHosts.h"
#include "gui/MessageBoxes.h"
#include "gui/OleValues.h"
#include "gui/Win32Handles.h"
#include "resources/SkinIds.h"

#include <exdisp.h>
#include <mshtml.h>

using namespace gui;
using Microsoft::WRL::ComPtr;

TFormRecommend* FormRecommend = nullptr;

namespace {

// The colour of the title strip and of the border pen.
constexpr TColor stripColor = 0xEFAE00;
constexpr int titleImageTop = 6;

// The drag in progress: the window being dragged (null when none), the pointer's last place on
// the screen, and the hook that follows the pointer while the button is down.
TFormRecommend* draggedForm = nullptr;
POINT lastCursorPos{};
HHOOK dragHook = nullptr;

// Clears the dragged window in every case, and removes the hook only when one is set.
void endDrag() {
    draggedForm = nullptr;
    if (dragHook) {
        UnhookWindowsHookEx(dragHook);
        dragHook = nullptr;
    }
}

// The text of an element's "value" attribute; false when the element is missing.
bool elementValue(IHTMLDocument3* document, const wchar_t* id, std::wstring& text) {
    ComPtr<IHTMLElement> element;
    // A null element returned with a success code counts as missing too.
    if (FAILED(document->getElementById(OleString(id).Get(), element.GetAddressOf())) || !element)
        return false;
    OleVariant value;
    if (FAILED(element->getAttribute(OleString(L"value").Get(), 2, value.Out())))
        return true;  // found, but without a size: the decision treats the empty text as none
    text = value.AsText();
    return true;
}

}  // namespace

std::wstring recommendPageAddress() {
    return L"http://" + makerHost() + L"/Recommend.html";
}

// Delegates with the standard browser class; the second constructor lets a caller pass another
// class.
TFormRecommend::TFormRecommend(TComponent* owner) : TFormRecommend(owner, CLSID_WebBrowser) {}

TFormRecommend::TFormRecommend(TComponent* owner, const CLSID& browserClass) : TForm(owner) {
    FormRecommend = this;
    createComponents(browserClass);
}

TFormRecommend::~TFormRecommend() {
    // The hook and draggedForm are dropped before this window goes away, so later mouse messages
    // no longer move it.
    if (draggedForm == this)
        endDrag();
    resizeTimer->SetEnabled(false);
    if (FormRecommend == this)
        FormRecommend = nullptr;
}

void TFormRecommend::createComponents(const CLSID& browserClass) {
    SetBorderStyle(bsNone);
    SetCaption(L"Recommended by Pixhaul");
    SetClientSize(446, 312);

    topPanel = new controls::TPanelEx(this);
    topPanel->SetParent(this);
    titleImage = new controls::Image(this);
    titleImage->SetParent(topPanel);

    // Both browsers are made with the same class; the hidden one only receives the windows the
    // page opens.
    webBrowser = new TCppWebBrowser(this, browserClass);
    webBrowser->SetParent(this);
    hiddenWebBrowser = new TCppWebBrowser(this, browserClass);
    hiddenWebBrowser->SetParent(this);

    resizeTimer = new TTimer(this);
    resizeTimer->SetEnabled(false);
    resizeTimer->SetOnTimer([this](TObject* sender) { resizeTimerTimer(sender); });

    applicationEvents = new TApplicationEvents(this);
    applicationEvents->OnMessage = [this](MSG& msg, bool& handled) {
        applicationEventsMessage(msg, handled);
    };

    webBrowser->OnNavigateComplete2 = [this](TObject* sender, IDispatch* browser, const std::wstring& url) {
        webBrowserNavigateComplete2(sender, browser, url);
    };
    webBrowser->OnNewWindow2 = [this](TObject* sender, ComPtr<IDispatch>& newBrowser, bool& cancel) {
        webBrowserNewWindow2(sender, newBrowser, cancel);
    };
    hiddenWebBrowser->OnBeforeNavigate2 = [this](TObject* sender, IDispatch* browser, const std::wstring& url,
                                                 bool& cancel) {
        hiddenWebBrowserBeforeNavigate2(sender, browser, url, cancel);
    };
    topPanel->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        topPanelMouseDown(sender, button, shift, x, y);
    };
    titleImage->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        titleImageMouseDown(sender, button, shift, x, y);
    };
    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    OnResize = [this](TObject* sender) { FormResize(sender); };
    // Closing only hides the window, so the instance and its loaded page stay.
    OnClose = [](TObject*, TCloseAction& action) { action = caHide; };
}

void TFormRecommend::FormCreate(TObject*) {
    // The strip spans the client width at the title height, and the image is centred in it.
    topPanel->SetBounds(0, 0, ClientWidth(), kRecommendTitleHeight);
    topPanel->SetColor(stripColor);
    titleImage->setTransparent(true);
    titleImage->setImageResourceId(skin::recommendTitle);
    titleImage->SetBounds((topPanel->Width() - titleImage->BitmapWidth()) / 2, titleImageTop,
                          titleImage->BitmapWidth(), titleImage->BitmapHeight());

    hiddenWebBrowser->SetVisible(false);
    // The browser stays at 100 by 100 until fitToPage learns the page's size.
    webBrowser->SetBounds(kRecommendBorder, kRecommendTitleHeight, 100, 100);

    // The browsers get their windows (and the page starts loading) with nothing shown on screen:
    // the window's handle brings its children's, and a hosted control is activated as soon as it
    // has one. The window is never shown for that, not even for a moment off screen, so nothing
    // takes it for the program's main window while the program starts.
    SetTop(-10000);
    HandleNeeded();

    loadRecommendPage();
}

void TFormRecommend::FormResize(TObject*) {
    topPanel->SetWidth(ClientWidth());
    titleImage->SetLeft((topPanel->Width() - titleImage->Width()) / 2);
}

void TFormRecommend::loadRecommendPage() {
    // After the first completed navigation, later calls do nothing.
    if (!navigated_)
        webBrowser->Navigate(recommendPageAddress());
}

RECT TFormRecommend::workArea() {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    // Uses the work area of the monitor nearest the window. If that fails, it uses the primary
    // screen's size, narrowed to the system work area when that query succeeds.
    HMONITOR monitor = MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST);
    if (monitor && GetMonitorInfoW(monitor, &info))
        return info.rcWork;
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// Clicks the page's checkLoadedAds element, then reads documentWidth and documentHeight. found is
// true only when all three elements exist. decideRecommendFit takes these texts, the browser's
// current size and the work area, and says whether and how to resize. Returns true only when it
// resized.
bool TFormRecommend::fitToPage() {
    bool found = false;
    std::wstring widthText;
    std::wstring heightText;
    ComPtr<IDispatch> page = webBrowser->Document();
    ComPtr<IHTMLDocument3> document;
    if (page && SUCCEEDED(page.As(&document)) && document) {
        ComPtr<IHTMLElement> loaded;
        if (SUCCEEDED(document->getElementById(OleString(L"checkLoadedAds").Get(), loaded.GetAddressOf())) &&
            loaded) {
            loaded->click();
            found = elementValue(document.Get(), L"documentWidth", widthText) &&
                    elementValue(document.Get(), L"documentHeight", heightText);
        }
    }
    const RecommendFit fit = decideRecommendFit(found, widthText, heightText,
                                                SIZE{webBrowser->Width(), webBrowser->Height()}, workArea());
    if (!fit.resize)
        return false;
    applyFit(fit);
    return true;
}

void TFormRecommend::applyFit(const RecommendFit& fit) {
    webBrowser->SetBounds(kRecommendBorder, kRecommendTitleHeight, fit.browserWidth, fit.browserHeight);
    SetClientSize(fit.clientWidth, fit.clientHeight);
}

void TFormRecommend::startResizeTimer() {
    // Each tick calls fitToPage again until stopResizeTimer disables the timer.
    resizeTimer->SetInterval(100);
    resizeTimer->SetEnabled(true);
}

void TFormRecommend::stopResizeTimer() {
    resizeTimer->SetEnabled(false);
}

void TFormRecommend::resizeTimerTimer(TObject*) {
    fitToPage();
}

void TFormRecommend::webBrowserNavigateComplete2(TObject*, IDispatch*, const std::wstring&) {
    // Set on the first completed navigation; loadRecommendPage reads it.
    navigated_ = true;
}

void TFormRecommend::webBrowserNewWindow2(TObject*, ComPtr<IDispatch>& newBrowser, bool& cancel) {
    // Every window the page opens navigates in the hidden browser, which hands the address on.
    newBrowser = hiddenWebBrowser->Application();
    if (!newBrowser)
        cancel = true;
}

void TFormRecommend::hiddenWebBrowserBeforeNavigate2(TObject*, IDispatch*, const std::wstring& url,
                                                     bool& cancel) {
    // The hidden browser never loads a page: every navigation it gets is cancelled, and only its
    // address is used.
    cancel = true;
    // The page loads off screen from the start: a window it opens before the user has seen it is
    // no click of theirs and opens nothing.
    if (!Visible())
        return;
    // about:blank (compared ordinally, ignoring case) opens nothing and shows no warning. Any
    // other address opens only when recommendLinkAction says OpenAndClose, and a failed open shows
    // a warning. While the form is visible, it closes in every case.
    if (CompareStringOrdinal(url.c_str(), -1, L"about:blank", -1, TRUE) != CSTR_EQUAL &&
        recommendLinkAction(url) == RecommendLinkAction::OpenAndClose && !openLink(Handle(), url)) {
        gui::ShowMessageBox(Handle(), L"Error while opening the default Web browser.", L"Pixhaul",
                            MB_OK | MB_ICONWARNING);
    }
    Close();
}

void TFormRecommend::topPanelMouseDown(TObject*, TMouseButton button, TShiftState, int x, int y) {
    // Only the left button starts a drag. The point is turned into screen coordinates so that hook
    // positions can be compared with it.
    if (button == mbLeft)
        startDrag(topPanel->ClientToScreen(POINT{x, y}));
}

void TFormRecommend::titleImageMouseDown(TObject*, TMouseButton button, TShiftState, int x, int y) {
    if (button == mbLeft)
        startDrag(titleImage->ClientToScreen(POINT{x, y}));
}

void TFormRecommend::startDrag(POINT screenPoint) {
    draggedForm = this;
    lastCursorPos = screenPoint;
    // One hook serves a drag; a mouse down while it is set only moves the start point.
    if (!dragHook)
        dragHook = SetWindowsHookExW(WH_MOUSE, &recommendMouseHookProc, GetModuleHandleW(nullptr),
                                     GetCurrentThreadId());
}

LRESULT CALLBACK recommendMouseHookProc(int code, WPARAM message, LPARAM data) {
    if (code == HC_ACTION && draggedForm) {
        const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(data);
        if (message == WM_MOUSEMOVE) {
            // The window moves by the pointer's change since the last message. For example, the
            // pointer going from (100, 50) to (104, 47) moves the window 4 right and 3 up.
            const int dx = mouse->pt.x - lastCursorPos.x;
            const int dy = mouse->pt.y - lastCursorPos.y;
            if (dx != 0)
                draggedForm->SetLeft(draggedForm->Left() + dx);
            if (dy != 0)
                draggedForm->SetTop(draggedForm->Top() + dy);
            lastCursorPos = mouse->pt;
        } else if (message == WM_LBUTTONUP) {
            endDrag();
        }
    }
    // Every message is passed on unchanged; the hook only watches.
    return CallNextHookEx(nullptr, code, message, data);
}

void TFormRecommend::VisibleChanged() {
    TForm::VisibleChanged();
    // A hidden window is not being dragged; its hook must not outlive the drag.
    if (!Visible() && draggedForm == this)
        endDrag();
}

void TFormRecommend::applicationEventsMessage(MSG& msg, bool& handled) {
    // The window has no close button: Esc and Alt+F4 close it, wherever in it the focus is (the
    // browser's own windows included).
    if (!Visible() || !HandleAllocated() || (msg.hwnd != Handle() && !IsChild(Handle(), msg.hwnd)))
        return;
    const bool escape = msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE;
    const bool altF4 = msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F4;
    if (!escape && !altF4)
        return;
    handled = true;
    Close();
}

void TFormRecommend::WndProc(TMessage& message) {
    // The border is drawn while the background is erased. The result 1 reports the background as
    // erased, and the base handler is skipped.
    if (message.Msg == WM_ERASEBKGND) {
        paintBorder(reinterpret_cast<HDC>(message.WParam));
        message.Result = 1;
        return;
    }
    TForm::WndProc(message);
}

void TFormRecommend::paintBorder(HDC dc) {
    const int w = Width();
    const int h = Height();
    // t is the strip's height: the lines start at the strip's bottom edge and run down both sides
    // and along the bottom.
    const int t = topPanel->Height();
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, ColorToRGB(stripColor)));
    // If no pen can be made, nothing is drawn.
    if (!pen)
        return;
    SelectedObject selected(dc, pen.get());
    // Two nested one-pixel outlines give a two-pixel frame. For example, a window 446 wide gets
    // its lines at x = 0 and 445, then at 1 and 444.
    const POINT outer[4] = {{0, t}, {0, h - 1}, {w - 1, h - 1}, {w - 1, t - 1}};
    const POINT inner[4] = {{1, t}, {1, h - 2}, {w - 2, h - 2}, {w - 2, t - 1}};
    Polyline(dc, outer, 4);
    Polyline(dc, inner, 4);
}
