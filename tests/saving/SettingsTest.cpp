/*
 * Tests for the settings kept in the registry. Each fixture test gets a key of its own under
 * HKEY_CURRENT_USER, writes values either raw or through saveSettingsToKey, then reads them back
 * with loadSettingsFromKey, readSettings or the update-check readers. The tests cover round trips,
 * values of the wrong registry type or size reading as absent, out-of-range numbers, how history
 * rows are parsed and looked up, and how a stored window rectangle is fitted into a work area.
 */
#include "saving/Settings.h"

#include "common/RegistryValues.h"
#include "common/StringKeyCollection.h"
#include "saving/UpdateCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const wchar_t testRoot[] = L"Software\\PixhaulTests";

// A fresh settings key under HKEY_CURRENT_USER for each test, removed afterwards.
class SettingsTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and tick count keep test processes running at the same time from sharing
        // one key.
        path = std::wstring(testRoot) + L"\\settings-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(GetTickCount());
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &key, nullptr));
    }

    void TearDown() override {
        RegCloseKey(key);
        // RegDeleteTreeW also removes subkeys, such as the settings subkey made under this key by
        // the check-time test.
        RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, testRoot);  // only when no other test key is left
    }

    void writeRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) {
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size));
    }

    std::wstring path;
    HKEY key = nullptr;
};

TEST_F(SettingsTest, EverySettingRoundTrips) {
    // The missing subkey is never created, so this read shows the defaults that apply when nothing
    // has been stored.
    Settings first = loadSettingsFromKey(HKEY_CURRENT_USER, (path + L"\\missing").c_str());
    EXPECT_FALSE(first.window || first.thumbnailImageWidth || first.lastSavedPhotosFolderPath);
    EXPECT_TRUE(first.showTagsAsThumbnailTooltips && first.anyTagCanMatch && first.usernames.empty());
    EXPECT_EQ(kDarkOverlay, first.slideshowOverlay);

    Settings saved;
    // A negative left stands for a window on a monitor to the left of the primary one.
    saved.window = SavedWindowRect{-1200, 40, 1100, 700, true};
    saved.usernames = {{L"alice", L"C:\\Saved\\alice"}, {L"bob", L""}};
    saved.thumbnailImageWidth = 222;
    saved.lastSavedPhotosZipFolderPath = L"D:\\Zips \u00E9";
    saved.showThumbnailShadows = false;
    saved.clearSearchWhenChangingUsername = false;
    saved.slideshow = kFastSlideshow;
    saved.slideshowOverlay = 0;
    ASSERT_TRUE(saveSettingsToKey(HKEY_CURRENT_USER, path.c_str(), saved));
    // A history row without a folder is stored as the name and a line feed.
    EXPECT_EQ((std::vector<std::wstring>{L"alice\nC:\\Saved\\alice", L"bob\n"}),
              regReadMultiString(key, L"usernames"));

    const Settings loaded = loadSettingsFromKey(HKEY_CURRENT_USER, path.c_str());
    ASSERT_TRUE(loaded.window);
    EXPECT_EQ(-1200, loaded.window->left);
    EXPECT_EQ(700, loaded.window->height);
    EXPECT_TRUE(loaded.window->maximized);
    ASSERT_EQ(2u, loaded.usernames.size());
    EXPECT_EQ(L"C:\\Saved\\alice", loaded.usernames[0].folder);
    EXPECT_EQ(L"bob", loaded.usernames[1].name);
    EXPECT_EQ(222, loaded.thumbnailImageWidth.value_or(0));
    // No value was set here, yet the result is an empty string rather than the "?" fallback, so a
    // save must store an unset path as empty text.
    EXPECT_EQ(L"", loaded.lastSavedPhotosFolderPath.value_or(L"?"));
    EXPECT_EQ(L"D:\\Zips \u00E9", loaded.lastSavedPhotosZipFolderPath.value_or(L""));
    EXPECT_FALSE(loaded.showThumbnailShadows || loaded.clearSearchWhenChangingUsername);
    EXPECT_TRUE(loaded.showFullSizeWhenThumbnailClicking);
    EXPECT_EQ(kFastSlideshow, loaded.slideshow);
    EXPECT_EQ(0, loaded.slideshowOverlay);
}

TEST_F(SettingsTest, ValuesOfAnotherTypeOrSizeCountAsAbsent) {
    writeRaw(L"thumbnailImageWidth", REG_SZ, L"2", 4);  // four bytes, but text
    writeRaw(L"lastSavedPhotosFolderPath", REG_EXPAND_SZ, L"%TEMP%", 14);
    writeRaw(L"usernames", REG_SZ, L"alice", 12);
    // The value is 0 and four bytes long, the right size for a DWORD, so only its REG_BINARY type
    // can make it read as absent.
    const DWORD two = 0;
    writeRaw(L"showThumbnailShadows", REG_BINARY, &two, sizeof two);
    // This is the right type with only two bytes, so slideshow falls back to kModerateSlideshow.
    writeRaw(L"slideshow", REG_DWORD, &two, 2);
    // These four fields are valid DWORDs, so whether a window is read depends on left alone: eight
    // bytes under REG_DWORD, then REG_QWORD, both fail, and a proper DWORD succeeds.
    for (const wchar_t* name : {L"top", L"width", L"height", L"maximized"}) {
        regWriteDword(key, name, 600);
    }
    const unsigned long long left = 10;
    writeRaw(L"left", REG_DWORD, &left, sizeof left);

    const Settings loaded = readSettings(key);
    EXPECT_FALSE(loaded.thumbnailImageWidth);
    EXPECT_FALSE(loaded.lastSavedPhotosFolderPath);
    EXPECT_TRUE(loaded.usernames.empty());
    EXPECT_TRUE(loaded.showThumbnailShadows);
    EXPECT_EQ(kModerateSlideshow, loaded.slideshow);
    EXPECT_FALSE(loaded.window);

    writeRaw(L"left", REG_QWORD, &left, sizeof left);
    EXPECT_FALSE(readSettings(key).window);
    regWriteDword(key, L"left", 10);
    EXPECT_TRUE(readSettings(key).window);
    // Once height is gone the window is absent again, so every field must be present and valid.
    RegDeleteValueW(key, L"height");
    EXPECT_FALSE(readSettings(key).window);
}

// The update check's time and the temporary folder follow the same rule, read under this key.
TEST_F(SettingsTest, CheckTimeAndTemporaryFolderOfAnotherTypeCountAsAbsent) {
    HKEY settings = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(key, settingsKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &settings, nullptr));
    // Each half of the check time is stored as an eight-byte QWORD, which is not the type the
    // reader accepts, so the time reads as 0.
    const unsigned long long one = 1;
    for (const wchar_t* name : {L"lastCheckUpdateLow", L"lastCheckUpdateHigh"})
        RegSetValueExW(settings, name, 0, REG_QWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegSetValueExW(settings, L"customTemporaryFolder", 0, REG_BINARY, reinterpret_cast<const BYTE*>(L"C:\\x"),
                   8);
    RegCloseKey(settings);
    EXPECT_EQ(readLastCheckTime(key), 0u);
    EXPECT_EQ(readCustomTemporaryFolder(key), L"");
}

TEST_F(SettingsTest, NumbersOutsideTheirRangeSelectTheNearestEnd) {
    regWriteDword(key, L"thumbnailImageWidth", 100);
    // The cast stores 4294967291, far outside the valid range.
    regWriteDword(key, L"slideshow", static_cast<DWORD>(-5));
    regWriteDword(key, L"slideshowOverlay", 42);
    // A stored 7 still reads as true.
    regWriteDword(key, L"anyTagCanMatch", 7);
    Settings loaded = readSettings(key);
    EXPECT_EQ(150, loaded.thumbnailImageWidth.value_or(0));
    EXPECT_EQ(kSlowSlideshow, loaded.slideshow);
    EXPECT_EQ(kBlackOverlay, loaded.slideshowOverlay);
    EXPECT_TRUE(loaded.anyTagCanMatch);
}

TEST(HistoryEntries, FirstSpellingWinsWithItsFolder) {
    // Six rows give four entries: padded names and folders are trimmed, "ALICE" repeats "alice"
    // regardless of case and is dropped, and a row with an empty name is dropped.
    const std::vector<HistoryEntry> entries =
        parseHistoryEntries({L"alice\nC:\\first", L"bob\n", L"  carol  ", L"ALICE\nC:\\second",
                             L"\nC:\\orphan", L"dave\n  D:\\x  "});
    ASSERT_EQ(4u, entries.size());
    // Joining the entries into one text puts all four names and folders into a single failure
    // message.
    EXPECT_EQ(L"alice|C:\\first bob| carol| dave|D:\\x",
              entries[0].name + L"|" + entries[0].folder + L" " + entries[1].name + L"|" + entries[1].folder +
                  L" " + entries[2].name + L"|" + entries[2].folder + L" " + entries[3].name + L"|" +
                  entries[3].folder);
}

TEST(StoredWindowRect, IsFittedIntoTheWorkAreaWholeAndAsLittleMovedAsCanBe) {
    auto fitted = [](RECT rect, RECT area) {
        const RECT f = fitIntoWorkArea(rect, area);
        return std::vector<LONG>{f.left, f.top, f.right, f.bottom};
    };
    EXPECT_EQ(fitted({0, 0, 100000, 100000}, {0, 0, 1280, 1024}), (std::vector<LONG>{0, 0, 1280, 1024}));
    EXPECT_EQ(fitted({40, 30, 1140, 790}, {0, 0, 1280, 1024}), (std::vector<LONG>{40, 30, 1140, 790}));
    // A monitor left of the primary one, its taskbar along the top.
    EXPECT_EQ(fitted({-300, 0, 1500, 1200}, {-1920, 40, 0, 1080}), (std::vector<LONG>{-1800, 40, 0, 1080}));
}

TEST(HistoryEntries, FolderFoundRegardlessOfCase) {
    std::wstring anna = L"Anna", annaFolder = L"C:\\anna", bert = L"bert", bertFolder = L"C:\\bert";
    StringKeyCollection folders;
    folders.insert(StringKey(&anna, &annaFolder));
    folders.insert(StringKey(&bert, &bertFolder));
    // "anna" finds the folder stored under "Anna", and a name with no entry, such as "carl", gives
    // an empty string.
    EXPECT_EQ(L"C:\\anna", findUserFolder(folders, L"anna"));
    EXPECT_EQ(L"C:\\bert", findUserFolder(folders, L"bert"));
    EXPECT_EQ(L"", findUserFolder(folders, L"carl"));
}

}  // namespace
