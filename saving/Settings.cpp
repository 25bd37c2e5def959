/*
 * Reads and writes the settings set under a registry key, converts the user-name history to and
 * from its stored strings, finds a user's folder, and places a restored window rectangle. Each
 * value is read through a helper that first checks the stored type and size, so a value of the
 * wrong shape leaves the default-made member as it was. Loading and saving only open the key and
 * hand it to readSettings or writeSettings. The history travels as one REG_MULTI_SZ of
 * "name\nfolder" strings. The rectangle helpers are pure functions over RECTs.
 */
#include "saving/Settings.h"

#include "common/RegistryKey.h"
#include "common/RegistryValues.h"
#include "common/StringKeyCollection.h"
#include "common/TextFunctions.h"

#include <algorithm>
#include <set>

namespace {

// Empty when the value is absent or not a 4-byte REG_DWORD, so the caller keeps its default.
std::optional<int> readNumber(HKEY key, const wchar_t* name) {
    if (!regValueStoredAs(key, name, REG_DWORD, sizeof(DWORD))) {
        return std::nullopt;
    }
    return regReadDword(key, name);
}

// Takes the flag by reference and writes it only when a DWORD is stored, so the member's
// default-made value survives a missing or mistyped value.
void readFlag(HKEY key, const wchar_t* name, bool& flag) {
    if (regValueStoredAs(key, name, REG_DWORD, sizeof(DWORD))) {
        flag = regReadBool(key, name);
    }
}

std::optional<std::wstring> readText(HKEY key, const wchar_t* name) {
    if (!regValueStoredAs(key, name, REG_SZ, 0)) {
        return std::nullopt;
    }
    return regReadString(key, name);
}

// All five values must be present, so a partly stored placement is never applied with zeros in its
// gaps.
std::optional<SavedWindowRect> readWindowRect(HKEY key) {
    const std::optional<int> left = readNumber(key, L"left");
    const std::optional<int> top = readNumber(key, L"top");
    const std::optional<int> width = readNumber(key, L"width");
    const std::optional<int> height = readNumber(key, L"height");
    const std::optional<int> maximized = readNumber(key, L"maximized");
    if (!left || !top || !width || !height || !maximized) {
        return std::nullopt;
    }
    // Any nonzero number counts as maximized, e.g. a stored 2 as much as a 1.
    return SavedWindowRect{*left, *top, *width, *height, *maximized != 0};
}

}  // namespace

Settings readSettings(HKEY key) {
    Settings settings;
    settings.window = readWindowRect(key);
    if (regValueStoredAs(key, L"usernames", REG_MULTI_SZ, 0)) {
        settings.usernames = parseHistoryEntries(regReadMultiString(key, L"usernames"));
    }
    // Example: a stored 100 becomes 150 and a stored 400 becomes 306, while an absent width leaves
    // the member empty.
    if (const std::optional<int> width = readNumber(key, L"thumbnailImageWidth")) {
        settings.thumbnailImageWidth = std::clamp(*width, kMinThumbnailWidth, kMaxThumbnailWidth);
    }
    settings.lastSavedPhotosFolderPath = readText(key, L"lastSavedPhotosFolderPath");
    settings.lastSavedPhotosZipFolderPath = readText(key, L"lastSavedPhotosZipFolderPath");
    readFlag(key, L"showTagsAsThumbnailTooltips", settings.showTagsAsThumbnailTooltips);
    readFlag(key, L"showThumbnailShadows", settings.showThumbnailShadows);
    readFlag(key, L"showFullSizeWhenThumbnailClicking", settings.showFullSizeWhenThumbnailClicking);
    readFlag(key, L"anyTagCanMatch", settings.anyTagCanMatch);
    readFlag(key, L"clearSearchWhenChangingUsername", settings.clearSearchWhenChangingUsername);
    // A stored 5 selects kFastSlideshow (2) and a stored -1 selects kSlowSlideshow (0).
    if (const std::optional<int> speed = readNumber(key, L"slideshow")) {
        settings.slideshow = std::clamp(*speed, kSlowSlideshow, kFastSlideshow);
    }
    if (const std::optional<int> overlay = readNumber(key, L"slideshowOverlay")) {
        settings.slideshowOverlay = std::clamp(*overlay, 0, kBlackOverlay);
    }
    return settings;
}

void writeSettings(HKEY key, const Settings& settings) {
    if (settings.window) {
        // A negative coordinate, such as a window on a monitor left of the primary one, is stored
        // as its 32-bit two's-complement pattern, e.g. -1920 as 0xFFFFF880.
        regWriteDword(key, L"left", static_cast<DWORD>(settings.window->left));
        regWriteDword(key, L"top", static_cast<DWORD>(settings.window->top));
        regWriteDword(key, L"width", static_cast<DWORD>(settings.window->width));
        regWriteDword(key, L"height", static_cast<DWORD>(settings.window->height));
        regWriteBool(key, L"maximized", settings.window->maximized);
    }
    regWriteMultiString(key, L"usernames", formatHistoryEntries(settings.usernames));
    // An empty width writes nothing, so any earlier stored width stays in the key.
    if (settings.thumbnailImageWidth) {
        regWriteDword(key, L"thumbnailImageWidth", static_cast<DWORD>(*settings.thumbnailImageWidth));
    }
    // An empty path is written as an empty string, so the next read yields a present but empty
    // path rather than an empty optional.
    regWriteString(key, L"lastSavedPhotosFolderPath", settings.lastSavedPhotosFolderPath.value_or(L""));
    regWriteString(key, L"lastSavedPhotosZipFolderPath", settings.lastSavedPhotosZipFolderPath.value_or(L""));
    regWriteBool(key, L"showTagsAsThumbnailTooltips", settings.showTagsAsThumbnailTooltips);
    regWriteBool(key, L"showThumbnailShadows", settings.showThumbnailShadows);
    regWriteBool(key, L"showFullSizeWhenThumbnailClicking", settings.showFullSizeWhenThumbnailClicking);
    regWriteBool(key, L"anyTagCanMatch", settings.anyTagCanMatch);
    regWriteBool(key, L"clearSearchWhenChangingUsername", settings.clearSearchWhenChangingUsername);
    regWriteDword(key, L"slideshow", static_cast<DWORD>(settings.slideshow));
    regWriteDword(key, L"slideshowOverlay", static_cast<DWORD>(settings.slideshowOverlay));
}

Settings loadSettingsFromKey(HKEY root, const wchar_t* path) {
    RegistryKey key;
    // Any failure to open, a missing key on first start included, yields a default-made set.
    if (RegOpenKeyExW(root, path, 0, KEY_READ, key.out()) != ERROR_SUCCESS) {
        return Settings();
    }
    return readSettings(key.get());
}

bool saveSettingsToKey(HKEY root, const wchar_t* path, const Settings& settings) {
    RegistryKey key;
    if (RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.out(), nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    // The results of the single writes are not checked, so true means only that the key was opened
    // or created.
    writeSettings(key.get(), settings);
    return true;
}

std::vector<HistoryEntry> parseHistoryEntries(const std::vector<std::wstring>& texts) {
    std::vector<HistoryEntry> entries;
    std::set<std::wstring, CaselessOrder> known;
    // Each name is trimmed before the empty test and the duplicate test. " Ann\nC:\a", "ann\nC:\b"
    // and "  \nX" therefore give one entry, Ann with C:\a. The blank name never enters known.
    for (const std::wstring& text : texts) {
        const size_t lineFeed = text.find(L'\n');
        HistoryEntry entry;
        entry.name = trimString(text.substr(0, lineFeed));
        // Without a line feed the folder stays empty. After the first line feed, the rest of the
        // text, further line feeds included, becomes the trimmed folder.
        if (lineFeed != std::wstring::npos) {
            entry.folder = trimString(text.substr(lineFeed + 1));
        }
        if (entry.name.empty()) {
            continue;
        }
        if (known.insert(entry.name).second) {
            entries.push_back(entry);
        }
    }
    return entries;
}

std::vector<std::wstring> formatHistoryEntries(const std::vector<HistoryEntry>& entries) {
    std::vector<std::wstring> texts;
    texts.reserve(entries.size());
    for (const HistoryEntry& entry : entries) {
        // The line feed is written even for an empty folder, and parseHistoryEntries trims the
        // empty tail back to an empty folder.
        texts.push_back(entry.name + L"\n" + entry.folder);
    }
    return texts;
}

std::wstring findUserFolder(StringKeyCollection& folders, const std::wstring& name) {
    StringKey found;
    // An exact lookup first, then a scan that stops at the first key compareStrings reports equal.
    if (!folders.find(name, found)) {
        for (bool more = folders.first(found); more; more = folders.next(found)) {
            if (compareStrings(*found.text, name, false) == 0) {
                break;
            }
        }
    }
    // The value is read as a std::wstring only after both pointers are checked, so the
    // collection's values must be std::wstring objects.
    if (found.text == nullptr || found.value == nullptr) {
        return std::wstring();
    }
    return *static_cast<const std::wstring*>(found.value);
}

bool rectMeetsAnyMonitor(const RECT& rect, const std::vector<RECT>& monitors) {
    for (const RECT& monitor : monitors) {
        RECT common;
        // IntersectRect reports no intersection for an empty rectangle, so an empty rect meets no
        // monitor.
        if (IntersectRect(&common, &rect, &monitor)) {
            return true;
        }
    }
    return false;
}

RECT fitIntoWorkArea(const RECT& rect, const RECT& workArea) {
    // Shrinking first keeps the clamp bounds ordered, which std::clamp needs. Example: left 1800
    // and width 400 in an area from 0 to 1920 gives width 400 and left clamp(1800, 0, 1520) =
    // 1520.
    const LONG width = std::min(rect.right - rect.left, workArea.right - workArea.left);
    const LONG height = std::min(rect.bottom - rect.top, workArea.bottom - workArea.top);
    const LONG left = std::clamp(rect.left, workArea.left, workArea.right - width);
    const LONG top = std::clamp(rect.top, workArea.top, workArea.bottom - height);
    return RECT{left, top, left + width, top + height};
}

RECT workspaceToScreen(const RECT& workspaceRect, const RECT& monitorRect, const RECT& workArea) {
    RECT screen = workspaceRect;
    // Example: with a 40-pixel taskbar at the top, workArea.top minus monitorRect.top is 40, so a
    // workspace top of 0 becomes a screen top of 40.
    OffsetRect(&screen, workArea.left - monitorRect.left, workArea.top - monitorRect.top);
    return screen;
}
