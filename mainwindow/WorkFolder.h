#pragma once
// The work folder: where the program keeps downloaded pages, thumbnails and full-size files
// during a run. It is "Pixhaul" under the folder the settings name (customTemporaryFolder), else
// under the system's temporary folder; a setting that is not a full path or cannot be created
// gives way to the system's folder for this run (the setting itself stays).
#include <windows.h>

#include <functional>
#include <string>

// The folder a customTemporaryFolder value names, ending in a backslash; empty for an empty value.
std::wstring customWorkBase(const std::wstring& value);

// A path that names its drive or server: "C:\..." or "\\server\share...".
bool isFullPath(const std::wstring& path);

// The product folder under a base that ends in a backslash.
std::wstring workFolderUnder(const std::wstring& base);

// The work paths of a run, all under the work folder.
struct WorkPaths {
    std::wstring folder;
    std::wstring thumbnailsFolder;
    std::wstring pageFilePath;
    std::wstring secondWorkFilePath;
    std::wstring viewerFolder;
    std::wstring versionFilePath;
};
WorkPaths workPathsFor(const std::wstring& folder);

// Picks the work folder. makeFolders creates a candidate's sub-folders and tells whether they
// exist afterwards. usable is false when no candidate could be made; folder is then the last one
// tried, which the caller names in its warning. refusedCustom is the chosen custom folder that
// could not be made (the system's folder then stands in for this run), else empty.
struct WorkFolderChoice {
    std::wstring folder;
    bool usable = false;
    std::wstring refusedCustom;
};
WorkFolderChoice chooseWorkFolder(const std::wstring& customValue, const std::wstring& systemTempFolder,
                                  const std::function<bool(const std::wstring& folder)>& makeFolders);

// The warning for a run without a usable work folder, naming the folder that could not be made.
std::wstring unusableWorkFolderText(const std::wstring& folder);

// ---- file-system parts

// The system's temporary folder, ending in a backslash.
std::wstring systemTemporaryFolder();
// Creates the thumbnail and viewer folders of a work folder; true when both exist afterwards.
bool makeWorkFolders(const std::wstring& folder);
// Deletes the six work files of a run and the files in the thumbnail and viewer folders (their
// sub-folders stay). Failures are ignored.
void deleteWorkFiles(const WorkPaths& paths);

// ---- copies of the program sharing the work folder
//
// Every running copy holds a lock file open without sharing, so a lock that opens (or is missing)
// belongs to a copy that has ended, however it ended. The first copy works in the work folder itself
// and holds "Running.lock" there; a further copy works in a folder of its own, "Copies\<name>", made
// after its lock "Copies\<name>.lock" and removed before it.

// Where this copy keeps its work files, held from construction to destruction.
class WorkFolderClaim {
public:
    // Takes the work folder when no other copy holds it, else a folder of this copy's own under it.
    // When no own folder can be made, the copy shares the work folder and deletes nothing of it.
    explicit WorkFolderClaim(const std::wstring& workFolder);
    // Deletes this copy's work files (and its own folder), then lets the lock go.
    ~WorkFolderClaim();
    WorkFolderClaim(const WorkFolderClaim&) = delete;
    WorkFolderClaim& operator=(const WorkFolderClaim&) = delete;

    const std::wstring& folder() const { return folder_; }
    // The files in folder() are this copy's alone: an earlier run's are deleted at start.
    bool exclusive() const { return exclusive_; }

private:
    std::wstring folder_;
    HANDLE lock_ = INVALID_HANDLE_VALUE;
    bool exclusive_ = false;
    bool ownFolder_ = false;
};

// Removes the folders of copies that have ended, with their work files.
void removeEndedCopies(const std::wstring& workFolder);
