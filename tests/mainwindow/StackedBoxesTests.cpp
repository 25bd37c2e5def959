// A second message raised while a box of the window is up: it waits until the first is closed,
// every box comes up in front of the window, and the window takes no input while one is up.
#include "FormTestSupport.h"
#include "gui/Timer.h"
#include "support/ScreenCapture.h"
#include <gtest/gtest.h>

using namespace formtest;

namespace {

// What was seen of one box before it was closed.
struct BoxSeen {
    std::wstring text;
    size_t boxesUp = 0;
    bool windowEnabled = true;
    bool onScreen = false;
};

// Closes the boxes of a thread one by one, each after a look at the boxes up, the owner window and
// the screen: the one in front first (the thread's windows come top first), as a person closes them.
class BoxCloser {
public:
    BoxCloser(DWORD thread, HWND window) : thread_(thread), window_(window), worker_([this] { run(); }) {}
    ~BoxCloser() { worker_.join(); }
    BoxCloser(const BoxCloser&) = delete;
    BoxCloser& operator=(const BoxCloser&) = delete;

    bool done() const { return done_; }
    // Read once done.
    const std::vector<BoxSeen>& seen() const { return seen_; }

private:
    std::vector<HWND> boxesUp() const {
        std::vector<HWND> boxes;
        EnumThreadWindows(
            thread_,
            [](HWND window, LPARAM list) {
                wchar_t name[16] = {};
                GetClassNameW(window, name, 16);
                if (std::wstring(name) == L"#32770" && IsWindowVisible(window))
                    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&boxes));
        return boxes;
    }

    // Most of the box's pixels on the screen are its face colour: no window lies over it.
    static bool shownOnScreen(HWND box) {
        RECT r{};
        GetWindowRect(box, &r);
        const testsupport::ScreenCapture shown(r);
        const int face =
            shown.count(RECT{0, 0, shown.width(), shown.height()}, GetSysColor(COLOR_BTNFACE), 8);
        return face * 2 > shown.width() * shown.height();
    }

    void run() {
        for (int round = 0; round < 4; ++round) {
            if (!testsupport::waitUntil([&] { return !boxesUp().empty(); }, 3000))
                break;
            // Time for a second box to come up over the first.
            Sleep(400);
            std::vector<HWND> boxes = boxesUp();
            if (boxes.empty())
                continue;
            const HWND front = boxes.front();
            BoxSeen box;
            wchar_t text[256] = {};
            GetDlgItemTextW(front, 0xFFFF, text, 256);
            box.text = text;
            box.boxesUp = boxes.size();
            box.windowEnabled = IsWindowEnabled(window_) != FALSE;
            box.onScreen = shownOnScreen(front);
            seen_.push_back(box);
            PostMessageW(front, WM_COMMAND, IDOK, 0);
            testsupport::waitUntil([&] { return !IsWindow(front) || !IsWindowVisible(front); }, 3000);
        }
        done_ = true;
    }

    DWORD thread_;
    HWND window_;
    std::vector<BoxSeen> seen_;
    std::atomic<bool> done_{false};
    std::thread worker_;
};

TEST(StackedBoxes, TheSecondWaitsForTheFirstInFrontOfTheWindowWhichTakesNoInput) {
    WorkFolderSetting setting;
    TForm1* form = openForm();
    {
        BoxCloser closer(GetCurrentThreadId(), form->Handle());
        // The second message comes while the first is up: a job's failure over a page's.
        gui::TTimer second(nullptr);
        second.SetInterval(200);
        second.SetOnTimer([&](gui::TObject*) {
            second.SetEnabled(false);
            form->showJobWarning(L"second");
        });
        second.SetEnabled(true);
        form->showFeedWarning(L"first");
        ASSERT_TRUE(pumpUntil([&] { return closer.done(); }, 15000));

        ASSERT_EQ(closer.seen().size(), 2u);
        EXPECT_EQ(closer.seen()[0].text, L"first");
        EXPECT_EQ(closer.seen()[1].text, L"second");
        for (const BoxSeen& box : closer.seen()) {
            SCOPED_TRACE(testing::PrintToString(std::string(box.text.begin(), box.text.end())));
            EXPECT_EQ(box.boxesUp, 1u);
            EXPECT_FALSE(box.windowEnabled);
            EXPECT_TRUE(box.onScreen);
        }
    }
    EXPECT_TRUE(IsWindowEnabled(form->Handle()));
    delete form;
}

}  // namespace
