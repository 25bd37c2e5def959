// How long Pixhaul.exe takes from its start to a painted start screen, and from a close request to
// the end of its process: several launches against the fixture site, each with a fresh work
// folder, alternating an empty name history with a long one. Prints figures (aim: a painted start
// screen within 2 s, and within a second of that with the long history).
//
// Needs PIXHAUL_SOURCE_DIR and PIXHAUL_BINARY_DIR (tests/bench/run sets them) and a 1280x1024 screen.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/RegistryValues.h"
#include "support/FixtureSite.h"
#include "support/ProgramUnderTest.h"
#include "support/ScreenCapture.h"
#include "tests/bench/BenchClock.h"

namespace {

constexpr int kLaunches = 5;
// The history of a long-time user, a saved folder for every tenth name.
constexpr int kLongHistory = 5000;

// The settings of earlier launches removed, and a history of this many names stored.
void storeHistory(int names) {
    RegDeleteTreeW(HKEY_CURRENT_USER, settingsKeyPath);
    if (names == 0)
        return;
    std::vector<std::wstring> entries;
    for (int i = 0; i < names; ++i) {
        const std::wstring name = L"user" + std::to_wstring(i * 7919 % names);
        entries.push_back(name + L"\n" + (i % 10 == 0 ? L"C:\\Saved\\" + name : L""));
    }
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, settingsKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    regWriteMultiString(key, L"usernames", entries);
    RegCloseKey(key);
}

struct LifeTimes {
    std::vector<double> toWindow, toPainted, toExit;
};

// The start screen is painted once its frame and the top panel's accent show.
bool startScreenPainted(HWND window) {
    const testsupport::ScreenCapture shot = testsupport::ScreenCapture::ofWindow(window);
    const COLORREF accent = RGB(0x00, 0xAE, 0xEF);
    return shot.height() > 2 && shot.at(1, 1) == RGB(255, 255, 255) &&
           shot.at(1, shot.height() - 2) == accent && shot.at(shot.width() / 2, 10) == accent;
}

void printFigures(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-36s median %7.1f ms   min %7.1f ms   max %7.1f ms\n", what, times[times.size() / 2],
                times.front(), times.back());
}

}  // namespace

int main() {
    testsupport::FixtureSite site;
    if (!site.running()) {
        std::fprintf(stderr, "program life: %s\n", site.failure().c_str());
        return 1;
    }
    if (!testsupport::registerPxhl()) {
        std::fprintf(stderr, "program life: regsvr32 could not register Pxhl.dll\n");
        return 1;
    }
    const int histories[2] = {0, kLongHistory};
    LifeTimes lives[2];
    for (int i = 0; i < 2 * kLaunches; ++i) {
        LifeTimes& times = lives[i % 2];
        storeHistory(histories[i % 2]);
        testsupport::ProgramOptions options;
        options.serviceHost = site.serviceHost();
        options.makerHost = site.makerHost();
        options.clearSettings = false;
        testsupport::ProgramUnderTest program(options);
        const double start = nowMs();
        if (!program.start()) {
            std::fprintf(stderr, "program life: %s\n", program.failure().c_str());
            return 1;
        }
        HWND window = program.waitForMainWindow();
        const double shown = nowMs();
        if (!window || !testsupport::waitUntil([&] { return startScreenPainted(window); }, 20000)) {
            std::fprintf(stderr, "program life: the start screen did not show\n");
            return 1;
        }
        const double painted = nowMs();
        program.requestClose();
        const double closing = nowMs();
        if (!program.waitForExit(20000)) {
            std::fprintf(stderr, "program life: the program did not end after its close request\n");
            return 1;
        }
        times.toExit.push_back(nowMs() - closing);
        times.toWindow.push_back(shown - start);
        times.toPainted.push_back(painted - start);
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, settingsKeyPath);
    std::printf("Pixhaul.exe, %d launches each against the fixture site, alternating:\n", kLaunches);
    for (int h = 0; h < 2; ++h) {
        std::printf("%d stored names:\n", histories[h]);
        printFigures("  start to visible main window", lives[h].toWindow);
        printFigures("  start to painted start screen", lives[h].toPainted);
        printFigures("  close request to process end", lives[h].toExit);
    }
    return 0;
}
