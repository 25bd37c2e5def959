/*
 * Runs the program's message loop and the application-wide behaviour that doesn't belong to one
 * window. Each message is first offered to every TApplicationEvents OnMessage handler. It then
 * cancels a shown hint on a click or key press, lets the focused form take Tab, Enter and Escape,
 * and is dispatched. After mouse messages, it updates the control under the pointer. Hover changes
 * send CM_MOUSELEAVE and CM_MOUSEENTER and start hint timers on a hidden window. The same window
 * receives CM_RELEASE, which deletes forms queued by ReleaseForm; idle time deletes them too.
 */
#include "gui/Application.h"
#include "gui/ApplicationEvents.h"
#include "gui/Exception.h"
#include "gui/Form.h"
#include "gui/HintPlacement.h"
#include "gui/HintWindow.h"
#include "gui/MessageBoxes.h"
#include "gui/Screen.h"
#include "gui/WinControl.h"
#include <algorithm>
#include <commctrl.h>

namespace gui {

// Set by the constructor, read by WindowProcedure, and cleared by the destructor only if it still
// points to that instance.
TApplication* Application = nullptr;

namespace {

const wchar_t* const kApplicationClassName = L"PixhaulApplication";
// Both timers live on window_. startHintTimer stops both before starting one, so at most one of
// them runs.
constexpr UINT_PTR kShowHintTimer = 1;
constexpr UINT_PTR kHideHintTimer = 2;

// Messages that hide a visible hint: presses, double clicks and the wheel, but not button
// releases.
bool isMouseButtonMessage(UINT msg) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

// Calls every living TApplicationEvents; handlers may create or destroy instances meanwhile.
template <class Call>
void forEachEvents(Call call) {
    const std::vector<TApplicationEvents*> snapshot = TApplicationEvents::All();
    for (TApplicationEvents* events : snapshot) {
        // Instances destroyed by an earlier handler in this pass are skipped. Instances created
        // during the pass aren't in the snapshot, so they are first called on the next pass.
        if (TApplicationEvents::Alive(events))
            call(events);
    }
}

}  // namespace

TApplication::TApplication() : TComponent(nullptr) {
    Application = this;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WindowProcedure;
    wc.hInstance = HInstance();
    wc.lpszClassName = kApplicationClassName;
    RegisterClassExW(&wc);
    // A zero-sized popup that no code here shows; it only receives the hint timers and CM_RELEASE.
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kApplicationClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                              nullptr, HInstance(), nullptr);
    HWND foreground = GetForegroundWindow();
    DWORD process = 0;
    if (foreground)
        GetWindowThreadProcessId(foreground, &process);
    // active_ starts true only when the foreground window belongs to this process. ActivateApp
    // then reacts only to changes from that state.
    active_ = process == GetCurrentProcessId();
}

TApplication::~TApplication() {
    // Marked first so that UpdateMouseControl returns early during teardown. Timers are stopped
    // before the components and the window go, so no hint timer fires into a half-destroyed
    // object.
    MarkDestroying();
    stopHintTimers();
    DestroyComponents();
    hintWindow_.reset();
    if (window_)
        DestroyWindow(window_);
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize() {
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&init);
}

void TApplication::formCreated(TForm* form) {
    // Only the first form created becomes the main form. WS_EX_APPWINDOW gives it a taskbar button
    // when its window already exists.
    if (!mainForm_) {
        mainForm_ = form;
        if (form->HandleAllocated()) {
            HWND window = form->Handle();
            SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_APPWINDOW);
        }
    }
    form->AfterConstruction();
}

void TApplication::SetTitle(const std::wstring& title) {
    title_ = title;
    if (window_)
        SetWindowTextW(window_, title_.c_str());
}

// ---- the loop

void TApplication::Run() {
    // Exceptions from showing the main form or from any message go to HandleException and the loop
    // keeps running. Only terminated_, set by Terminate or WM_QUIT, ends it.
    if (mainForm_ && !mainForm_->Visible()) {
        try {
            mainForm_->Show();
        } catch (...) {
            HandleException(this, std::current_exception());
        }
    }
    while (!terminated_) {
        try {
            HandleMessage();
        } catch (...) {
            HandleException(this, std::current_exception());
        }
    }
}

void TApplication::Terminate() {
    // WM_QUIT is posted only on the first call.
    if (!terminated_)
        PostQuitMessage(0);
    terminated_ = true;
}

void TApplication::HandleMessage() {
    MSG msg{};
    // When the queue is empty, idle work runs and the loop then blocks in WaitMessage, unless the
    // idle work terminated it.
    if (!processMessage(msg)) {
        idle();
        if (!terminated_)
            WaitMessage();
    }
}

void TApplication::ProcessMessages() {
    MSG msg{};
    // Empties the queue without idle work or waiting.
    while (processMessage(msg)) {
    }
}

bool TApplication::processMessage(MSG& msg) {
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    // WM_QUIT is never dispatched. It still returns true so that ProcessMessages drains the rest
    // of the queue.
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return true;
    }
    bool handled = false;
    // The first handler that sets handled stops the others. The message then skips hint
    // cancelling, dialog keys and dispatch.
    forEachEvents([&](TApplicationEvents* events) {
        if (events->OnMessage && !handled)
            events->OnMessage(msg, handled);
    });
    if (handled)
        return true;
    beforeDispatch(msg);
    // A key taken by the form is consumed and is neither translated nor dispatched.
    if (isDialogKey(msg))
        return true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    afterDispatch(msg);
    return true;
}

void TApplication::idle() {
    releasePendingForms();
    UpdateMouseControl();
}

bool TApplication::isDialogKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN)
        return false;
    const WORD key = static_cast<WORD>(msg.wParam);
    if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE)
        return false;
    TWinControl* target = TWinControl::FindControlOrAncestor(msg.hwnd);
    if (!target)
        return false;
    TForm* form = GetParentForm(target);
    if (!form)
        return false;
    MSG copy = msg;
    // The focused window gets a copy of the message, so that what it does with it can't change
    // msg. An edit that answers DLGC_WANTTAB keeps Tab, but its Enter still reaches the form.
    const LRESULT code = SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&copy));
    if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
        return false;
    if (key == VK_TAB && (code & DLGC_WANTTAB))
        return false;
    return form->DialogKey(key, TShiftState::FromKeyboard());
}

void TApplication::beforeDispatch(const MSG& msg) {
    // A click or a key hides a shown hint.
    const bool keyMessage = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    if ((keyMessage || isMouseButtonMessage(msg.message)) && hintWindow_ && hintWindow_->Visible())
        CancelHint();
}

void TApplication::afterDispatch(const MSG& msg) {
    switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        trackLeave(msg.hwnd);
        // Runs after the handler, so the hover state reflects any layout change the handler made.
        UpdateMouseControl();
        break;
    case WM_MOUSELEAVE:
        // Windows cancels leave tracking after WM_MOUSELEAVE. Clearing the window lets the next
        // move over it request tracking again.
        if (msg.hwnd == trackedWindow_)
            trackedWindow_ = nullptr;
        UpdateMouseControl();
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        UpdateMouseControl();
        break;
    default:
        break;
    }
}

void TApplication::trackLeave(HWND window) {
    // Tell us when the pointer leaves the window, so that leaving the program is noticed too.
    if (!window || window == trackedWindow_ || !TWinControl::FindControl(window))
        return;
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = window;
    // Recorded only on success, so a failed request is retried on the next move.
    if (TrackMouseEvent(&track))
        trackedWindow_ = window;
}

// ---- the control under the pointer

TControl* TApplication::FindControlAtPoint(POINT screenPoint) {
    HWND window = WindowFromPoint(screenPoint);
    // A window of another thread or process gives no control, so the pointer counts as having left
    // the program.
    if (!window || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())
        return nullptr;
    TWinControl* control = TWinControl::FindControlOrAncestor(window);
    if (!control)
        return nullptr;
    if (TControl* child = control->ControlAtPos(control->ScreenToClient(screenPoint), true))
        return child;
    return control;
}

void TApplication::UpdateMouseControl() {
    // The guard stops nested updates from leave, enter or hint handlers. The flag is reset before
    // an exception is rethrown so that later updates still run.
    if (updatingMouse_ || Destroying())
        return;
    updatingMouse_ = true;
    try {
        POINT p{};
        TControl* under = GetCursorPos(&p) ? FindControlAtPoint(p) : nullptr;
        const HoverTracker::Transition t = hover_.Update(under, CaptureControl());
        if (t.leave)
            t.leave->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(t.leave));
        // The leave handler may have destroyed the control that is entered now.
        if (t.enter && hover_.Current() == t.enter)
            t.enter->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(t.enter));
        hintMouseMove(under);
    } catch (...) {
        updatingMouse_ = false;
        throw;
    }
    updatingMouse_ = false;
}

// ---- hints

void TApplication::SetShowHint(bool showHint) {
    showHint_ = showHint;
    if (!showHint_)
        CancelHint();
}

void TApplication::hintMouseMove(TControl* underPointer) {
    // The hint belongs to the nearest control (the one under the pointer or a parent) whose
    // hints are on.
    TControl* hintControl = underPointer;
    // A control whose ShowHint is false passes the hint to its parent.
    while (hintControl && !hintControl->ShowHint())
        hintControl = hintControl->Parent();
    if (!showHint_ || !hintControl) {
        if (hintControl_)
            CancelHint();
        return;
    }
    // Moving within the same control doesn't restart the timer.
    if (hintControl == hintControl_)
        return;
    const bool wasShowing = hintWindow_ && hintWindow_->Visible();
    hideHint();
    hintControl_ = hintControl;
    // Moving to another control while a hint is shown uses the shorter pause, so the next hint
    // follows quickly.
    startHintTimer(kShowHintTimer, wasShowing ? hintShortPause_ : hintPause_);
}

void TApplication::ActivateHint() {
    stopHintTimers();
    TControl* control = hintControl_;
    if (!control || !showHint_)
        return;
    POINT cursor{};
    GetCursorPos(&cursor);
    THintInfo info;
    info.HintControl = control;
    const int cursorHeight = GetSystemMetrics(SM_CYCURSOR);
    // Places the hint below the pointer. With a 32-pixel cursor at y=100, HintPos.y is
    // 100+16+4=120.
    info.HintPos = POINT{cursor.x, cursor.y + cursorHeight / 2 + 4};
    info.HintMaxWidth = Screen->Width();
    info.HintColor = clInfoBk;
    info.CursorRect = control->ClientRect();
    info.CursorPos = control->ScreenToClient(cursor);
    info.HideTimeout = hintHidePause_;
    // The text comes from the nearest control, or parent, whose hint is not empty.
    for (const TControl* c = control; c && info.HintStr.empty(); c = c->Parent())
        info.HintStr = c->Hint();
    bool canShow = true;
    forEachEvents([&](TApplicationEvents* events) {
        // Handlers may change the text or placement, or cancel. The first handler that cancels
        // stops the rest.
        if (events->OnShowHint && canShow)
            events->OnShowHint(info.HintStr, canShow, info);
    });
    hintActive_ = canShow;
    // A handler may have cancelled or moved the hint to another control; then nothing is shown.
    if (!canShow || info.HintStr.empty() || hintControl_ != control)
        return;
    if (!hintWindow_)
        hintWindow_ = std::make_unique<THintWindow>();
    hintWindow_->SetColor(info.HintColor);
    RECT size =
        hintWindow_->CalcHintRect(info.HintMaxWidth > 0 ? info.HintMaxWidth : Screen->Width(), info.HintStr);
    HMONITOR monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST);
    MONITORINFO monitorInfo{};
    monitorInfo.cbSize = sizeof(monitorInfo);
    RECT workArea = Screen->WorkAreaRect();
    // Uses the work area of the monitor nearest the pointer, or the screen's if the monitor can't
    // be read.
    if (GetMonitorInfoW(monitor, &monitorInfo))
        workArea = monitorInfo.rcWork;
    const RECT placed = PlaceHintRect(SIZE{size.right - size.left, size.bottom - size.top},
                                      POINT{info.HintPos.x, cursor.y}, info.HintPos.y - cursor.y, workArea);
    hintWindow_->ActivateHint(placed, info.HintStr);
    // A timeout of zero or less keeps the hint until it is cancelled.
    if (info.HideTimeout > 0)
        startHintTimer(kHideHintTimer, info.HideTimeout);
}

void TApplication::hideHint() {
    stopHintTimers();
    hintActive_ = false;
    // hintControl_ is kept, so after the hide timeout the same control shows no hint again until
    // the pointer moves to another control.
    if (hintWindow_)
        hintWindow_->Hide();
}

void TApplication::CancelHint() {
    hideHint();
    // Forgetting the control lets the next move over it start the show timer again.
    hintControl_ = nullptr;
}

void TApplication::startHintTimer(UINT_PTR id, int milliseconds) {
    stopHintTimers();
    // A pause of zero or less becomes 1 ms, so the hint still appears through the timer and not at
    // once.
    if (window_)
        SetTimer(window_, id, static_cast<UINT>(milliseconds > 0 ? milliseconds : 1), nullptr);
}

void TApplication::stopHintTimers() {
    if (!window_)
        return;
    KillTimer(window_, kShowHintTimer);
    KillTimer(window_, kHideHintTimer);
}

// ---- activation

void TApplication::Minimize() {
    if (mainForm_ && mainForm_->HandleAllocated())
        ShowWindow(mainForm_->Handle(), SW_MINIMIZE);
}

void TApplication::Restore() {
    if (mainForm_ && mainForm_->HandleAllocated())
        ShowWindow(mainForm_->Handle(), SW_RESTORE);
}

void TApplication::ActivateApp(bool active) {
    // Repeated notices of the same state call no handlers.
    if (active_ == active)
        return;
    active_ = active;
    // The hint is cancelled before OnDeactivate runs.
    if (!active_)
        CancelHint();
    forEachEvents([&](TApplicationEvents* events) {
        TNotifyEvent& event = active ? events->OnActivate : events->OnDeactivate;
        if (event)
            event(this);
    });
}

void TApplication::Restored() {
    forEachEvents([&](TApplicationEvents* events) {
        if (events->OnRestore)
            events->OnRestore(this);
    });
}

// ---- errors

void TApplication::HandleException(TObject* sender, std::exception_ptr error) {
    if (OnException)
        OnException(sender, error);
    else
        ShowException(error);
}

void TApplication::ShowException(std::exception_ptr error) {
    const std::wstring text = ExceptionMessage(error);
    HWND owner = GetActiveWindow();
    // Over a message box, its window: the box may be gone by this one's turn.
    wchar_t className[16] = {};
    // #32770 is the system dialog class, used by message boxes.
    if (owner && GetClassNameW(owner, className, 16) && std::wstring(className) == L"#32770")
        owner = GetWindow(owner, GW_OWNER);
    if (!owner && mainForm_ && mainForm_->HandleAllocated())
        owner = mainForm_->Handle();
    // An empty application title falls back to "Error".
    ShowMessageBox(owner, text, title_.empty() ? L"Error" : title_, MB_OK | MB_ICONSTOP);
}

// ---- bookkeeping

void TApplication::ControlDestroying(TControl* control) {
    hover_.Forget(control);
    // The hint is cancelled when the destroyed control is the hint control or contains it.
    if (hintControl_ && control->Contains(hintControl_))
        CancelHint();
}

void TApplication::FormDestroying(TForm* form) {
    if (mainForm_ == form)
        mainForm_ = nullptr;
    // Removing the form here keeps releasePendingForms from deleting a form that is already gone.
    pendingRelease_.erase(std::remove(pendingRelease_.begin(), pendingRelease_.end(), form),
                          pendingRelease_.end());
}

void TApplication::ReleaseForm(TForm* form) {
    // A form queued twice is deleted only once.
    if (std::find(pendingRelease_.begin(), pendingRelease_.end(), form) == pendingRelease_.end())
        pendingRelease_.push_back(form);
    // Deletion waits until the current handler returns, and happens on CM_RELEASE or in idle time,
    // whichever comes first.
    if (window_)
        PostMessageW(window_, CM_RELEASE, 0, 0);
}

void TApplication::releasePendingForms() {
    while (!pendingRelease_.empty()) {
        TForm* form = pendingRelease_.back();
        // The form is popped before it is deleted, so its destructor sees a list without it.
        pendingRelease_.pop_back();
        delete form;  // its destructor also drops any form it owned from the list
    }
}

LRESULT CALLBACK TApplication::WindowProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    TApplication* app = Application;
    // Only the application's own window is handled here; any other window gets default handling.
    if (!app || app->window_ != window)
        return DefWindowProcW(window, msg, wParam, lParam);
    try {
        switch (msg) {
        case WM_TIMER:
            if (wParam == kShowHintTimer) {
                app->ActivateHint();
                return 0;
            }
            if (wParam == kHideHintTimer) {
                app->hideHint();
                return 0;
            }
            break;
        case CM_RELEASE:
            app->releasePendingForms();
            return 0;
        default:
            break;
        }
    } catch (...) {
        // Exceptions are handed to HandleCallbackException here so that none leaves the window
        // procedure.
        HandleCallbackException(app);
        return 0;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

}  // namespace gui
