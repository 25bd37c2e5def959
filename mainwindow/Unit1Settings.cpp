// The user's settings in the window: read once when the window is made, written once when it
// closes. The values, their types and limits are the settings module's; here they meet the
// window's place, the history, the thumbnail size and the info menu's checks.
#include "common/RegistryValues.h"
#include "gui/Application.h"
#include "mainwindow/ThumbnailGrid.h"
#include "mainwindow/Unit1.h"
#include "saving/Settings.h"

using namespace gui;

namespace {

// Callback for EnumDisplayMonitors: the LPARAM carries the address of the vector, and each
// monitor's rectangle is appended to it. Returning TRUE keeps the enumeration going through every
// monitor.
BOOL CALLBACK addMonitorRect(HMONITOR, HDC, LPRECT rect, LPARAM list) {
    reinterpret_cast<std::vector<RECT>*>(list)->push_back(*rect);
    return TRUE;
}

// With no device context and no clip rectangle, the enumeration visits every display monitor. The
// vector is empty only if none is reported.
std::vector<RECT> monitorRects() {
    std::vector<RECT> monitors;
    EnumDisplayMonitors(nullptr, nullptr, addMonitorRect, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

}  // namespace

// Reads the stored settings once and applies them in order: the window's place, the history with
// its folders, the thumbnail size, the two saved-photo folders, then each menu check followed by
// the apply call that acts on it. A value missing from the stored settings leaves the window's
// current value in place.
void TForm1::loadSettings() {
    const Settings settings = loadSettingsFromKey(HKEY_CURRENT_USER, settingsKeyPath);

    // A place on a monitor that is gone would open the window where nobody sees it. One stored on
    // a larger monitor, once the window's minimum size applied, is fitted into the work area of
    // the nearest, so that every button shows.
    if (settings.window) {
        const SavedWindowRect& saved = *settings.window;
        // The stored place holds a width and a height, but the monitor test needs right and bottom
        // edges. For example, left 100 and width 800 give right 900.
        const RECT rect{saved.left, saved.top, saved.left + saved.width, saved.top + saved.height};
        if (rectMeetsAnyMonitor(rect, monitorRects())) {
            SetBounds(saved.left, saved.top, saved.width, saved.height);
            // The bounds are read back after SetBounds, so the fitting works on the size the
            // window actually took.
            const RECT taken{Left(), Top(), Left() + Width(), Top() + Height()};
            MONITORINFO monitor{};
            monitor.cbSize = sizeof(monitor);
            // MONITOR_DEFAULTTONEAREST always yields a monitor to fit into. If GetMonitorInfoW
            // fails, the window keeps the bounds set just above.
            if (GetMonitorInfoW(MonitorFromRect(&taken, MONITOR_DEFAULTTONEAREST), &monitor)) {
                const RECT fitted = fitIntoWorkArea(taken, monitor.rcWork);
                SetBounds(fitted.left, fitted.top, fitted.right - fitted.left, fitted.bottom - fitted.top);
            }
            // The normal bounds are set before the maximized state is applied.
            if (saved.maximized)
                maximizeToWorkArea();
        }
    }

    std::vector<std::wstring> names;
    for (const HistoryEntry& entry : settings.usernames)
        names.push_back(entry.name);
    // added[i] is true only when names[i] became a new history row. An empty name, or one already
    // present in any letter case, gives false.
    const std::vector<bool> added = addUserNamesToHistory(names);
    for (size_t i = 0; i < names.size(); ++i) {
        const HistoryEntry& entry = settings.usernames[i];
        // A folder is kept only for a name this load added. If the same name is stored twice, only
        // the first entry's folder is recorded.
        if (added[i] && !entry.folder.empty())
            userNameFolders.insert(StringKey(new std::wstring(entry.name), new std::wstring(entry.folder)));
    }

    if (settings.thumbnailImageWidth) {
        // Thumbnails are square, so the stored width also becomes the height. The knob on the
        // resize track is then placed to match that width.
        const int width = *settings.thumbnailImageWidth;
        thumbnailWidth = width;
        thumbnailHeight = width;
        resizeThumbImageButton->SetLeft(thumbnailKnobLeft(width, resizeImage->Left(), resizeImage->Width(),
                                                          resizeThumbImageButton->Width()));
    }
    if (settings.lastSavedPhotosFolderPath)
        lastSavedPhotosFolderPath = *settings.lastSavedPhotosFolderPath;
    if (settings.lastSavedPhotosZipFolderPath)
        lastSavedPhotosZipFolderPath = *settings.lastSavedPhotosZipFolderPath;

    showCaptionsAsThumbnailTooltipsMenuItem->SetChecked(settings.showTagsAsThumbnailTooltips);
    // The tooltip check and the scroll box's hint setting come from one stored flag, so they
    // always agree.
    contentScrollBox->SetShowHint(settings.showTagsAsThumbnailTooltips);
    showThumbnailShadowsMenuItem->SetChecked(settings.showThumbnailShadows);
    showFullSizeWhenThumbnailClickingMenuItem->SetChecked(settings.showFullSizeWhenThumbnailClicking);
    // The two click modes are exclusive menu items driven by one stored flag. applyClickMode reads
    // them after both are set.
    selectWhenThumbnailClickingMenuItem->SetChecked(!settings.showFullSizeWhenThumbnailClicking);
    applyClickMode();
    anyWordCanMatchMenuItem->SetChecked(settings.anyTagCanMatch);
    allWordsMustMatchMenuItem->SetChecked(!settings.anyTagCanMatch);
    clearSearchWhenChangingUsernameMenuItem->SetChecked(settings.clearSearchWhenChangingUsername);

    // Each slideshow item is checked only if the stored value equals its constant. A value
    // matching none leaves all three unchecked, and the next save then stores the fast speed.
    slowSlideshowMenuItem->SetChecked(settings.slideshow == kSlowSlideshow);
    moderateSlideshowMenuItem->SetChecked(settings.slideshow == kModerateSlideshow);
    fastSlideshowMenuItem->SetChecked(settings.slideshow == kFastSlideshow);
    applySlideshowInterval();
    const std::vector<TMenuItem*> overlays = overlayMenuItems();
    for (size_t level = 0; level < overlays.size(); ++level)
        overlays[level]->SetChecked(static_cast<int>(level) == settings.slideshowOverlay);
    applyOverlayLevel();
}

// Builds the settings from the window's current state and writes them in one call. The window
// place is stored only when GetWindowPlacement succeeds.
void TForm1::saveSettings() {
    Settings settings;

    WINDOWPLACEMENT placement{};
    // GetWindowPlacement needs length filled in before the call.
    placement.length = sizeof(placement);
    if (GetWindowPlacement(Handle(), &placement)) {
        // The placement is relative to the work area: stored in screen coordinates, a taskbar at
        // the top or left does not move the window a little on every start.
        RECT screenRect = placement.rcNormalPosition;
        HMONITOR monitor = MonitorFromRect(&placement.rcNormalPosition, MONITOR_DEFAULTTONEAREST);
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        // If no monitor information is available, the workspace rectangle is stored without
        // conversion.
        if (monitor && GetMonitorInfoW(monitor, &info))
            screenRect = workspaceToScreen(placement.rcNormalPosition, info.rcMonitor, info.rcWork);
        const bool minimized =
            IsIconic(Handle()) || (Application->Handle() && IsIconic(Application->Handle()));
        SavedWindowRect saved;
        saved.left = screenRect.left;
        saved.top = screenRect.top;
        saved.width = screenRect.right - screenRect.left;
        saved.height = screenRect.bottom - screenRect.top;
        // A minimized window is never stored as maximized, whether the form or the application
        // window is the one that is minimized.
        saved.maximized = WindowState() == wsMaximized && !minimized;
        settings.window = saved;
    }

    for (int row = 0; row < userNameListBox->Items()->Count(); ++row) {
        // A row is a tab and the name.
        const std::wstring name = userNameListBox->Items()->Strings(row).substr(1);
        settings.usernames.push_back(HistoryEntry{name, findUserFolder(userNameFolders, name)});
    }

    settings.thumbnailImageWidth = thumbnailWidth;
    settings.lastSavedPhotosFolderPath = lastSavedPhotosFolderPath;
    settings.lastSavedPhotosZipFolderPath = lastSavedPhotosZipFolderPath;
    settings.showTagsAsThumbnailTooltips = showCaptionsAsThumbnailTooltipsMenuItem->Checked();
    settings.showThumbnailShadows = showThumbnailShadowsMenuItem->Checked();
    settings.showFullSizeWhenThumbnailClicking = showFullSizeWhenThumbnailClickingMenuItem->Checked();
    settings.anyTagCanMatch = anyWordCanMatchMenuItem->Checked();
    settings.clearSearchWhenChangingUsername = clearSearchWhenChangingUsernameMenuItem->Checked();
    // If neither the slow nor the moderate item is checked, the fast speed is stored.
    settings.slideshow = slowSlideshowMenuItem->Checked()       ? kSlowSlideshow
                         : moderateSlideshowMenuItem->Checked() ? kModerateSlideshow
                                                                : kFastSlideshow;
    // Black when none of the lighter levels is checked.
    const std::vector<TMenuItem*> overlays = overlayMenuItems();
    settings.slideshowOverlay = kBlackOverlay;
    // The last item, black, is never tested because it is the default set just above. The first
    // checked lighter item wins: with the very light item checked, level 3 is stored.
    for (size_t level = 0; level + 1 < overlays.size(); ++level) {
        if (overlays[level]->Checked()) {
            settings.slideshowOverlay = static_cast<int>(level);
            break;
        }
    }
    saveSettingsToKey(HKEY_CURRENT_USER, settingsKeyPath, settings);
}

// The order of this list fixes the stored overlay numbers: 0 is transparent, and each later item
// is one step darker, up to black at 11.
std::vector<TMenuItem*> TForm1::overlayMenuItems() const {
    return {transparentOverlayMenuItem, extraExtraLightOverlayMenuItem, extraLightOverlayMenuItem,
            veryLightOverlayMenuItem,   mediumLightOverlayMenuItem,     lightOverlayMenuItem,
            darkOverlayMenuItem,        mediumDarkOverlayMenuItem,      veryDarkOverlayMenuItem,
            extraDarkOverlayMenuItem,   extraExtraDarkOverlayMenuItem,  blackOverlayMenuItem};
}
