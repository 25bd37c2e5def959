// The user-name box: the edit where a name is typed or a profile link pasted, the start/stop
// button beside it, and the history drop-down that filters to the typed prefix and follows the
// keyboard and the mouse.
#include "common/TextFunctions.h"
#include "mainwindow/FormLayout.h"
#include "mainwindow/HistoryNavigation.h"
#include "mainwindow/Unit1.h"
#include "mainwindow/UserNameRules.h"
#include "resources/SkinIds.h"
#include <algorithm>
#include <set>

using namespace gui;
namespace L = formlayout;

namespace {

// SetFocus is called only when the control exists and can take focus, so a hidden or disabled
// control is left alone.
void focus(TWinControl* control) {
    if (control && control->CanFocus())
        control->SetFocus();
}

// The history's names in list order (each row is a tab, which indents it, then the name).
std::vector<std::wstring> historyNames(TListBox* list) {
    std::vector<std::wstring> names;
    for (int row = 0; row < list->Items()->Count(); ++row) {
        const std::wstring text = list->Items()->Strings(row);
        // An empty row stays an empty entry, so each position in the result still matches its row
        // in the list.
        names.push_back(text.empty() ? text : text.substr(1));
    }
    return names;
}

}  // namespace

// Connects the edit, the panels, the list and both buttons to their member handlers. These
// handlers only run once this has been called.
void TForm1::bindUserNameBox() {
    userNameEditPanel->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        userNameEditPanelMouseDown(s, b, sh, x, y);
    };
    userNameEdit->OnEnter = [this](TObject* s) { userNameEditEnter(s); };
    userNameEdit->OnExit = [this](TObject* s) { userNameEditExit(s); };
    userNameEdit->OnKeyDown = [this](TObject* s, WORD& key, TShiftState sh) {
        userNameEditKeyDown(s, key, sh);
    };
    userNameEdit->OnKeyPress = [this](TObject* s, wchar_t& key) { userNameEditKeyPress(s, key); };
    userNameEdit->OnKeyUp = [this](TObject* s, WORD& key, TShiftState sh) { userNameEditKeyUp(s, key, sh); };
    userNamePanel->OnResize = [this](TObject* s) { userNamePanelResize(s); };
    userNameListBoxPanel->OnResize = [this](TObject* s) { userNameListBoxPanelResize(s); };
    userNameListBox->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) {
        userNameListBoxMouseMove(s, sh, x, y);
    };
    userNameListBox->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        userNameListBoxMouseDown(s, b, sh, x, y);
    };
    userNameListBox->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        userNameListBoxMouseUp(s, b, sh, x, y);
    };
    userNameArrowDownImageButton->OnBtnClick = [this](TObject* s) {
        userNameArrowDownImageButtonBtnClick(s);
    };
    userNameImageButton->OnBtnClick = [this](TObject* s) { userNameImageButtonBtnClick(s); };
}

std::wstring TForm1::extractUserName() {
    return ::extractUserName(userNameEdit->Text());
}

// Returns whether the one name became a new row.
bool TForm1::addUserNameToHistory(const std::wstring& name) {
    return addUserNamesToHistory({name}).front();
}

std::vector<bool> TForm1::addUserNamesToHistory(const std::vector<std::wstring>& names) {
    // The rows are read once and the bar placed once: a long stored history loads in time that
    // grows with its length, not with its square.
    std::set<std::wstring, CaselessOrder> known;
    for (const std::wstring& row : historyNames(userNameListBox))
        known.insert(row);
    std::vector<bool> added;
    added.reserve(names.size());
    for (const std::wstring& name : names) {
        // The caseless set also catches repeats within names. With "bob" already in the history,
        // the names "Amy", "BOB", "amy" and "" give true, false, false and false.
        added.push_back(!name.empty() && known.insert(name).second);
        if (added.back())
            userNameListBox->Items()->Add(L"\t" + name);
    }
    // The scroll bar is placed again only when at least one row was added.
    if (std::find(added.begin(), added.end(), true) != added.end())
        placeUserNameScrollBar();
    return added;
}

int TForm1::findUserNamePrefix(const std::wstring& text) {
    return ::findUserNamePrefix(historyNames(userNameListBox), text);
}

// Does nothing without the bar window, or before the list has a window handle to read scroll data
// from.
void TForm1::placeUserNameScrollBar() {
    if (!userNameScrollBarWindow || !userNameListBox->HandleAllocated())
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    // The list scrolls only when it has more rows than fit on a page. For example, nMin 0, nMax 19
    // (20 rows) and nPage 8 give 8 < 20, so the bar shows.
    const bool scrolls = GetScrollInfo(userNameListBox->Handle(), SB_VERT, &info) && info.nMax > info.nMin &&
                         static_cast<int>(info.nPage) < info.nMax - info.nMin + 1;
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    // The bar window covers the list's right edge over its full height, at the system's vertical
    // scroll bar width, and is shown or hidden in the same call.
    SetWindowPos(userNameScrollBarWindow, HWND_TOP,
                 userNameListBox->Left() + userNameListBox->Width() - barWidth, userNameListBox->Top(),
                 barWidth, userNameListBox->Height(), scrolls ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    if (userNameScrollBar)
        userNameScrollBar->SetScrollInfo(info, true);
}

// Opens the drop-down under the name panel with the list scrolled to topRow. The edit keeps the
// focus, and a negative selectedRow selects nothing.
void TForm1::openHistoryDropDown(int topRow, int selectedRow) {
    focus(userNameEdit);
    // Sized first: a list still too short for the rows would not take the top row asked for.
    const int rows = historyDropDownRows(userNameListBox->Items()->Count(), dropDownMaxRows);
    userNameListBoxPanel->SetBounds(topPanel->Left() + userNamePanel->Left(),
                                    topPanel->Top() + userNamePanel->Top() + userNamePanel->Height(),
                                    userNamePanel->Width(), rows * userNameListBox->ItemHeight() + 2);
    userNameListBox->SetTopIndex(std::max(0, topRow));
    userNameListBox->SetItemIndex(selectedRow >= 0 ? selectedRow : -1);
    if (userNameScrollBar && userNameListBox->HandleAllocated())
        userNameScrollBar->SetScrollPos(GetScrollPos(userNameListBox->Handle(), SB_VERT), true);
    // The pointer's position when the list opens is remembered, so the move handler can ignore the
    // list appearing under a resting pointer.
    GetCursorPos(&dropDownCursorPos);
    userNameListBoxPanel->Show();
    userNameListBoxPanel->BringToFront();
    placeUserNameScrollBar();
    installMouseHook();
}

void TForm1::closeHistoryDropDown() {
    // Returns when the list is already hidden, so endMouseHook is not called for a list that is
    // not open.
    if (!userNameListBoxPanel || !userNameListBoxPanel->Visible())
        return;
    userNameListBoxPanel->Hide();
    endMouseHook();
}

void TForm1::updateUserNameButtonFaces() {
    // Tag 0 gives the start faces and any other tag the stop faces. Each face set is three
    // consecutive resource ids: normal, pointer over, and pressed.
    const int first = userNameImageButton->Tag() == 0 ? skin::startButton : skin::stopButton;
    userNameImageButton->setNormalResourceId(first);
    userNameImageButton->setMouseOverResourceId(first + 1);
    userNameImageButton->setMouseDownResourceId(first + 2);
}

void TForm1::userNameEditPanelMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    focus(userNameEdit);
}

void TForm1::userNameEditEnter(TObject*) {
    // Text already in the typed colour belongs to the user and is left as it is.
    if (userNameEdit->Font()->Color() == static_cast<TColor>(L::kTypedTextColor))
        return;
    // The grey placeholder or status gives way to the name being shown.
    userNameEdit->SetText(currentUserName);
    userNameEdit->Font()->SetColor(static_cast<TColor>(L::kTypedTextColor));
    userNameEdit->SelectAll();
}

void TForm1::userNameEditExit(TObject*) {
    // While the list is open, focus leaving the edit (for example to a click on the list) does not
    // rewrite the text.
    if (!userNameListBoxPanel->Visible())
        updateUserNameEditText();
}

// With the list closed, Enter loads the name, Escape moves focus away and Down opens the list.
// With it open, the arrow and page keys move the selection, and Enter or Escape closes the list.
void TForm1::userNameEditKeyDown(TObject*, WORD& key, TShiftState) {
    const bool open = userNameListBoxPanel->Visible();
    if (!open) {
        if (key == VK_RETURN) {
            key = 0;
            loadUser();
            return;
        }
        if (key == VK_ESCAPE) {
            focus(topPanel);
            return;
        }
    }
    if (open) {
        const bool moves = key == VK_DOWN || key == VK_NEXT || key == VK_UP || key == VK_PRIOR;
        if (moves) {
            // page is the number of visible rows minus one: a height of 160 with rows of 16 gives
            // 9. The max guards against an item height of zero.
            const int page = userNameListBox->Height() / std::max(1, userNameListBox->ItemHeight()) - 1;
            userNameListBox->SetItemIndex(moveHistorySelection(key, userNameListBox->ItemIndex(),
                                                               dropDownSelection,
                                                               userNameListBox->Items()->Count(), page));
        }
        const int selected = userNameListBox->ItemIndex();
        // Each move copies the newly selected name into the edit, selected, so Enter loads what is
        // shown.
        if ((moves || key == VK_RETURN) && selected >= 0) {
            if (userNameScrollBar)
                userNameScrollBar->SetScrollPos(GetScrollPos(userNameListBox->Handle(), SB_VERT), true);
            userNameEdit->SetText(userNameListBox->Items()->Strings(selected).substr(1));
            userNameEdit->Font()->SetColor(static_cast<TColor>(L::kTypedTextColor));
            userNameEdit->SelectAll();
            focus(userNameEdit);
        }
        // Enter loads the name just copied into the edit. Escape closes the list but keeps
        // whatever text the moves put there.
        if (key == VK_RETURN || key == VK_ESCAPE) {
            const bool load = key == VK_RETURN;
            key = 0;
            closeHistoryDropDown();
            if (load)
                loadUser();
            return;
        }
        if (moves) {
            key = 0;
            return;
        }
    }
    if (key == VK_DOWN) {
        dropDownSelection = findUserNamePrefix(userNameEdit->Text());
        // Opens scrolled to the first name that starts with the typed text, or at the top if none
        // does, with no row selected.
        openHistoryDropDown(std::max(0, dropDownSelection), -1);
    }
    // Up and Down are swallowed so the edit itself does nothing with them.
    if (key == VK_DOWN || key == VK_UP) {
        key = 0;
        return;
    }
    // Tab jumps to the search box only while the toolbar is visible. Otherwise the key is not
    // swallowed.
    if (key == VK_TAB && toolbarPanel->Visible()) {
        closeHistoryDropDown();
        focus(searchEdit);
        key = 0;
    }
}

void TForm1::userNameEditKeyPress(TObject*, wchar_t& key) {
    if (key == L'\t' || key == L'\v' || key == L'\r' || key == 0x1B)
        key = 0;
}

void TForm1::userNameEditKeyUp(TObject*, WORD& key, TShiftState shift) {
    // When the key calls for a prefix lookup, a match opens the list scrolled to that row. With no
    // match, an open list goes back to the top, and a closed list stays closed.
    if (!keyUpLooksUpPrefix(key, shift.Contains(ssCtrl)))
        return;
    dropDownSelection = findUserNamePrefix(userNameEdit->Text());
    if (dropDownSelection >= 0)
        openHistoryDropDown(dropDownSelection, -1);
    else if (userNameListBoxPanel->Visible())
        openHistoryDropDown(0, -1);
}

void TForm1::userNamePanelResize(TObject*) {
    placeUserNameBox();
}

void TForm1::userNameListBoxPanelResize(TObject*) {
    TPanel* panel = userNameListBoxPanel;
    // The list sits inside a one-pixel border. The sizes are clamped at zero for a panel narrower
    // or shorter than 2 pixels.
    userNameListBox->SetBounds(1, 1, std::max(0, panel->Width() - 2), std::max(0, panel->Height() - 2));
    placeUserNameScrollBar();
    // The list keeps whole rows: the panel follows its height.
    if (userNameListBox->Height() != panel->Height() - 2)
        panel->SetHeight(userNameListBox->Height() + 2);
}

// The first move event after the list opens selects a row only if the pointer has really moved.
// Every later event then selects the row under the pointer.
void TForm1::userNameListBoxMouseMove(TObject*, TShiftState, int x, int y) {
    POINT now{};
    GetCursorPos(&now);
    // The list appearing under a resting pointer selects nothing until the pointer moves.
    if (now.x != dropDownCursorPos.x || now.y != dropDownCursorPos.y) {
        // The true argument makes ItemAtPos return -1 below the last row, which leaves the
        // selection as it is.
        const int row = userNameListBox->ItemAtPos(POINT{x, y}, true);
        if (row >= 0 && row != userNameListBox->ItemIndex())
            userNameListBox->SetItemIndex(row);
    }
    dropDownCursorPos = POINT{-1, -1};
}

void TForm1::userNameListBoxMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    focus(userNameEdit);
}

// Releasing the button over a selected row loads that name. With nothing selected, focus returns
// to the edit.
void TForm1::userNameListBoxMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    const int selected = userNameListBox->ItemIndex();
    if (selected < 0) {
        focus(userNameEdit);
        return;
    }
    userNameEdit->SetText(userNameListBox->Items()->Strings(selected).substr(1));
    userNameEdit->Font()->SetColor(static_cast<TColor>(L::kTypedTextColor));
    loadUser();
}

// Toggles the list. When the list closes and the edit still shows the current user wholly
// selected, focus leaves the box.
void TForm1::userNameArrowDownImageButtonBtnClick(TObject*) {
    if (!userNameListBoxPanel->Visible()) {
        dropDownSelection = findUserNamePrefix(userNameEdit->Text());
        openHistoryDropDown(std::max(0, dropDownSelection), -1);
        return;
    }
    closeHistoryDropDown();
    const std::wstring text = userNameEdit->Text();
    if (text == currentUserName && userNameEdit->SelStart() == 0 &&
        userNameEdit->SelLength() == static_cast<int>(text.size()))
        focus(topPanel);
}

// With tag 1 the button stops the downloads. If the load was stopped and the edit names the
// current user, it resumes them instead. Otherwise it loads the named user. Focus then leaves the
// box in every case.
void TForm1::userNameImageButtonBtnClick(TObject*) {
    if (userNameImageButton->Tag() == 1) {
        userNameImageButton->SetTag(0);
        updateUserNameButtonFaces();
        stopFeedDownloads();
    } else if (loadStopped(loadState) && compareStrings(extractUserName(), currentUserName, false) == 0) {
        userNameImageButton->SetTag(1);
        updateUserNameButtonFaces();
        resumeFeedDownloads();
    } else {
        updateUserNameButtonFaces();
        loadUser();
    }
    focus(topPanel);
}
