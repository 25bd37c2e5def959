// A second message raised while a box of the window is up waits until the first is closed.
#include "FormTestSupport.h"
#include "gui/Timer.h"
#include "support/ScreenCapture.h"
#include <gtest/gtest.h>

using namespace formtest;

namespace {

// The program's message boxes that are up, the one in front first.
std::vector<HWND> boxesUp() {
    std::vector<HWND> boxes;
    for (const auto& [window, className] : testsupport::visibleWindowsOf(GetCurrentProcessId()))
        if (className == L"#32770")
            boxes.push_back(window);
    return boxes;
}

TEST(StackedBoxes, TheSecondComesOnceTheFirstIsClosedInFrontOfTheWindowWhichTakesNoInput) {
    WorkFolderSetting setting;
    TForm1* form = openForm();
    // What a person sees of each box before closing the one in front: "text boxes-up enabled shown".
    std::vector<std::wstring> seen;
    std::atomic<bool> done{false};
    std::thread person([&] {
        while (testsupport::waitUntil([&] { return !boxesUp().empty(); }, 3000)) {
            Sleep(400);  // time for another box to come over it
            const std::vector<HWND> boxes = boxesUp();
            if (boxes.empty())
                continue;
            RECT r{};
            GetWindowRect(boxes.front(), &r);
            const testsupport::ScreenCapture shown(r);
            const int face =
                shown.count(RECT{0, 0, shown.width(), shown.height()}, GetSysColor(COLOR_BTNFACE), 8);
            wchar_t text[64] = {};
            GetDlgItemTextW(boxes.front(), 0xFFFF, text, 64);
            seen.push_back(std::wstring(text) + L" " + std::to_wstring(boxes.size()) +
                           (IsWindowEnabled(form->Handle()) ? L" enabled" : L" disabled") +
                           (face * 2 > shown.width() * shown.height() ? L" shown" : L" hidden"));
            PostMessageW(boxes.front(), WM_COMMAND, IDOK, 0);
            testsupport::waitUntil([&] { return !IsWindowVisible(boxes.front()); }, 3000);
        }
        done = true;
    });
    // A job's failure comes while a page failure's box is up.
    gui::TTimer second(nullptr);
    second.SetInterval(200);
    second.SetOnTimer([&](gui::TObject*) {
        second.SetEnabled(false);
        form->showJobWarning(L"second");
    });
    second.SetEnabled(true);
    form->showFeedWarning(L"first");
    pumpUntil([&] { return done.load(); }, 15000);
    person.join();
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"first 1 disabled shown", L"second 1 disabled shown"}));
    EXPECT_TRUE(IsWindowEnabled(form->Handle()));
    delete form;
}

}  // namespace
