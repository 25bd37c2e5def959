#include "forms/UnitRemoveUsernames.h"

#include "common/StringKeyCollection.h"
#include "gui/MessageBoxes.h"

#include <windowsx.h>

#include <algorithm>
#include <set>

using namespace gui;

TFormRemoveUsernames* FormRemoveUsernames = nullptr;

namespace {

// A list that neither repaints nor sets its scroll bar while rows leave it, and is drawn once
// after: a shown list redrawn for each removed row took seconds for a few thousand rows.
class RedrawPause {
public:
    explicit RedrawPause(HWND list) : list_(list) { SendMessageW(list_, WM_SETREDRAW, FALSE, 0); }
    ~RedrawPause() {
        SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list_, nullptr, TRUE);
    }
    RedrawPause(const RedrawPause&) = delete;
    RedrawPause& operator=(const RedrawPause&) = delete;

private:
    HWND list_;
};

}  // namespace

TFormRemoveUsernames::TFormRemoveUsernames(TComponent* owner) : TForm(owner) {
    FormRemoveUsernames = this;
    SetBorderStyle(bsToolWindow);
    SetCaption(L"Remove Usernames");
    Font()->SetName(L"Tahoma");
    // The frame's size is known once the window exists.
    HandleNeeded();
    SetClientSize(414, 200);

    userNamesListBox = new TListBox(this);
    userNamesListBox->SetParent(this);
    userNamesListBox->SetBounds(8, 8, 398, 152);
    userNamesListBox->SetMultiSelect(true);
    userNamesListBox->SetExtendedSelect(true);
    userNamesListBox->SetIntegralHeight(true);
    userNamesListBox->SetItemHeight(15);
    userNamesListBox->SetTabWidth(2);
    userNamesListBox->Font()->SetName(L"Arial");
    userNamesListBox->Font()->SetStyle(fsBold);

    removeButton = new TButton(this);
    removeButton->SetParent(this);
    removeButton->SetBounds(250, 167, 75, 25);
    removeButton->SetCaption(L"Remove");
    removeButton->SetDefault(true);
    removeButton->OnClick = [this](TObject* sender) { removeButtonClick(sender); };

    closeButton = new TButton(this);
    closeButton->SetParent(this);
    closeButton->SetBounds(331, 167, 75, 25);
    closeButton->SetCaption(L"&Close");
    closeButton->SetModalResult(mrCancel);
    closeButton->SetCancel(true);

    applicationEvents = new TApplicationEvents(this);
    applicationEvents->OnMessage = [this](MSG& msg, bool& handled) {
        applicationEventsMessage(msg, handled);
    };

    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
}

TFormRemoveUsernames::~TFormRemoveUsernames() {
    if (FormRemoveUsernames == this)
        FormRemoveUsernames = nullptr;
}

void TFormRemoveUsernames::FormCreate(TObject*) {
    userNamesListBox->Font()->SetColor(0x303335);
}

void TFormRemoveUsernames::FormClose(TObject*, TCloseAction& action) {
    action = caHide;
}

void TFormRemoveUsernames::setHistory(TListBox* historyList, StringKeyCollection* folders) {
    historyList_ = historyList;
    folders_ = folders;
    TListBoxItems* rows = userNamesListBox->Items();
    rows->Clear();
    if (!historyList)
        return;
    for (int i = 0, count = historyList->Items()->Count(); i < count; ++i)
        rows->Add(historyList->Items()->Strings(i));
}

void TFormRemoveUsernames::applicationEventsMessage(MSG& msg, bool& handled) {
    if (msg.message != WM_MOUSEWHEEL || !Active() || !userNamesListBox->HandleAllocated())
        return;
    HWND list = userNamesListBox->Handle();
    RECT bounds{};
    if (!GetWindowRect(list, &bounds))
        return;
    const POINT pointer{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    if (!PtInRect(&bounds, pointer))
        return;
    SendMessageW(list, WM_MOUSEWHEEL, msg.wParam, msg.lParam);
    // The list has scrolled; dispatching the message as well would scroll a focused list twice.
    handled = true;
}

void TFormRemoveUsernames::removeButtonClick(TObject*) {
    TListBoxItems* rows = userNamesListBox->Items();
    int count = rows->Count();
    if (count == 0) {
        gui::ShowMessageBox(Handle(), L"There are no usernames to remove.", L"Pixhaul",
                            MB_OK | MB_ICONINFORMATION);
        return;
    }
    std::set<std::wstring> removed;
    {
        const RedrawPause pause(userNamesListBox->Handle());
        int i = 0;
        while (i < count) {
            if (!userNamesListBox->Selected(i)) {
                ++i;
                continue;
            }
            const std::wstring row = rows->Strings(i);
            rows->Delete(i);
            --count;
            forgetFolder(row);
            removed.insert(row);
        }
    }
    // Rows gone from above the top row may leave it past the end of the list, showing none.
    if (count > 0)
        userNamesListBox->SetTopIndex(std::min(userNamesListBox->TopIndex(), count - 1));
    if (removed.empty())
        gui::ShowMessageBox(Handle(), L"Please select username(s) you want to remove.", L"Pixhaul",
                            MB_OK | MB_ICONWARNING);
    else
        removeFromHistory(std::move(removed));
}

void TFormRemoveUsernames::forgetFolder(const std::wstring& row) {
    if (!folders_ || row.size() <= 1)
        return;
    const std::wstring name = row.substr(1);
    StringKey found;
    if (folders_->find(name, found)) {
        folders_->erase(name);
        delete found.text;
        delete static_cast<std::wstring*>(found.value);
    }
}

void TFormRemoveUsernames::removeFromHistory(std::set<std::wstring> rows) {
    // The main list is found by text, its order need not match this window's, and read once for
    // all the rows: a reading from its top for each made removing many names grow with the square.
    if (!historyList_)
        return;
    TListBoxItems* history = historyList_->Items();
    for (int i = 0, count = history->Count(); i < count && !rows.empty();) {
        if (rows.erase(history->Strings(i)) != 0) {
            history->Delete(i);
            --count;
        } else {
            ++i;
        }
    }
}
