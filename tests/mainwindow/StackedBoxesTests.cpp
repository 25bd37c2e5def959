// A second message raised while a box of the window is up waits until the first is closed.
#include "FormTestSupport.h"
#include "gui/Timer.h"
#include "support/ScreenCapture.h"
#include <gtest/gtest.h>

using namespace formtest;

namespace {

TEST(StackedBoxes, TheSecondComesOnceTheFirstIsClosedInFrontOfTheWindowWhichTakesNoInput) {
    WorkFolderSetting setting;
    TForm1* form = openForm();
    // What a person sees of each box before closing it: the boxes up, the window, the box shown.
    MessageBoxWatcher person([&](HWND box) {
        Sleep(400);  // time for another box to come over it
        int up = 0;
        for (const auto& [window, className] : testsupport::visibleWindowsOf(GetCurrentProcessId()))
            up += className == L"#32770";
        RECT r{};
        GetWindowRect(box, &r);
        const testsupport::ScreenCapture shown(r);
        const int face =
            shown.count(RECT{0, 0, shown.width(), shown.height()}, GetSysColor(COLOR_BTNFACE), 8);
        return L" " + std::to_wstring(up) + (IsWindowEnabled(form->Handle()) ? L" enabled" : L" disabled") +
               (face * 2 > shown.width() * shown.height() ? L" shown" : L" hidden");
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
    pumpUntil([&] { return person.texts().size() == 2 && IsWindowEnabled(form->Handle()); }, 15000);
    EXPECT_EQ(person.texts(),
              (std::vector<std::wstring>{L"first 1 disabled shown", L"second 1 disabled shown"}));
    EXPECT_TRUE(IsWindowEnabled(form->Handle()));
    delete form;
}

}  // namespace
