/*
 * Turns a settings value and the system's temporary folder into a work folder, lays out the fixed
 * paths inside it, and keeps running copies of the program apart through lock files opened without
 * sharing. chooseWorkFolder only decides: creating a candidate's folders is left to its
 * makeFolders callback, such as makeWorkFolders. WorkFolderClaim holds one lock handle for its
 * lifetime, either Running.lock in the work folder or "Copies\<name>.lock" beside a folder of its
 * own. Its destructor deletes work files before letting the lock go. removeEndedCopies clears the
 * Copies folders whose lock opens or is missing.
 */
#include "mainwindow/WorkFolder.h"
#include "common/PathFunctions.h"
#include "common/RegistryValues.h"
#include "mainwindow/Photo.h"
#include <windows.h>
#include <utility>
#include <vector>

// "D:\Temp" and "D:\Temp\" both give "D:\Temp\", so a single backslash is added only when it is
// missing.
std::wstring customWorkBase(const std::wstring& value) {
    if (value.empty() || value.back() == L'\\')
        return value;
    return value + L'\\';
}

bool isFullPath(const std::wstring& path) {
    // Only the drive letter, colon and backslash form passes here: the drive-relative "C:foo" and
    // a bare "C:" fail.
    if (path.size() >= 3 && iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\')
        return true;
    // Exactly two leading backslashes, then a name: "\\server\share" passes, while "\dir" and
    // "\\\x" fail.
    return path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\\';
}

std::wstring workFolderUnder(const std::wstring& base) {
    // No separator is inserted, so "D:\Temp" without its backslash would give "D:\TempPixhaul".
    return base + L"Pixhaul";
}

WorkPaths workPathsFor(const std::wstring& folder) {
    WorkPaths paths;
    paths.folder = folder;
    // Every path adds its own backslash, so folder must not end in one; workFolderUnder's result
    // never does.
    paths.thumbnailsFolder = folder + L"\\Thumbnails";
    paths.pageFilePath = folder + L"\\d9ff535a99e44cd28c270fbc83bc4215.txt";
    paths.secondWorkFilePath = folder + L"\\c1ff643818a94953906e449778f1791a.txt";
    paths.viewerFolder = folder + L"\\Viewer";
    paths.versionFilePath = folder + L"\\CurrentVersion.txt";
    return paths;
}

WorkFolderChoice chooseWorkFolder(const std::wstring& customValue, const std::wstring& systemTempFolder,
                                  const std::function<bool(const std::wstring& folder)>& makeFolders) {
    WorkFolderChoice choice;
    std::wstring custom = customWorkBase(customValue);
    // A relative setting, such as "Work\Temp", is skipped without setting refusedCustom. Only a
    // full path that makeFolders rejects is reported.
    if (!custom.empty() && isFullPath(custom)) {
        choice.folder = workFolderUnder(custom);
        if (makeFolders(choice.folder)) {
            choice.usable = true;
            return choice;
        }
        choice.refusedCustom = choice.folder;
    }
    // The system folder also goes through customWorkBase, so a value without its trailing
    // backslash still yields "...\Temp\Pixhaul".
    choice.folder = workFolderUnder(customWorkBase(systemTempFolder));
    // When this fails, folder keeps the system candidate, which is the one the warning names.
    choice.usable = makeFolders(choice.folder);
    return choice;
}

std::wstring unusableWorkFolderText(const std::wstring& folder) {
    return L"Pixhaul cannot create its temporary folder \"" + folder +
           L"\".\r\n\r\nPhotos cannot be loaded until another temporary folder is chosen "
           L"(Temporary Folder... in the info menu).";
}

std::wstring systemTemporaryFolder() {
    // With no buffer, the call returns the size needed including the terminating null. The second
    // call returns the length without it.
    DWORD size = GetTempPathW(0, nullptr);
    if (size == 0)
        return std::wstring();
    std::vector<wchar_t> buffer(size + 1);
    DWORD length = GetTempPathW(size + 1, buffer.data());
    // A length above size means the path grew between the two calls; an empty result is returned
    // rather than a cut path.
    if (length == 0 || length > size)
        return std::wstring();
    return std::wstring(buffer.data(), length);
}

namespace {

bool folderExists(const std::wstring& folder) {
    DWORD attributes = GetFileAttributesW(makeLongPath(folder).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

bool makeWorkFolders(const std::wstring& folder) {
    WorkPaths paths = workPathsFor(folder);
    // The results of createDirectoryTree are not checked. Success is judged by what exists
    // afterwards, so folders that were already there count as made.
    createDirectoryTree(paths.thumbnailsFolder);
    createDirectoryTree(paths.viewerFolder);
    return folderExists(paths.thumbnailsFolder) && folderExists(paths.viewerFolder);
}

void deleteWorkFiles(const WorkPaths& paths) {
    for (const std::wstring* file :
         {&paths.pageFilePath, &paths.secondWorkFilePath, &paths.versionFilePath}) {
        DeleteFileW(makeLongPath(*file).c_str());
        DeleteFileW(makeLongPath(*file + L".tmp").c_str());
    }
    deleteFolderFiles(paths.thumbnailsFolder);
    deleteFolderFiles(paths.viewerFolder);
}

namespace {

const wchar_t kRunningLock[] = L"\\Running.lock";
const wchar_t kCopiesFolder[] = L"\\Copies";

HANDLE openLock(const std::wstring& path, DWORD disposition, DWORD flags) {
    // Share mode 0 makes every other open fail with a sharing violation while this handle is held.
    // DELETE access is needed for FILE_FLAG_DELETE_ON_CLOSE.
    return CreateFileW(makeLongPath(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                       disposition, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

// A copy's own folder: its work files, its two sub-folders and itself (each only once empty).
void removeWorkFolder(const std::wstring& folder) {
    const WorkPaths paths = workPathsFor(folder);
    deleteWorkFiles(paths);
    // Sub-folders go before their parent, because RemoveDirectoryW fails on a folder that is not
    // empty.
    for (const std::wstring* emptied : {&paths.thumbnailsFolder, &paths.viewerFolder, &paths.folder})
        RemoveDirectoryW(makeLongPath(*emptied).c_str());
}

}  // namespace

WorkFolderClaim::WorkFolderClaim(const std::wstring& workFolder) : folder_(workFolder) {
    // OPEN_ALWAYS also opens a lock left behind by an ended copy, so a leftover file does not
    // block the first copy.
    lock_ = openLock(workFolder + kRunningLock, OPEN_ALWAYS, 0);
    // A lock that cannot be made at all tells no copies apart: the work folder is this copy's, as
    // with a single copy.
    exclusive_ = lock_ != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION;
    // exclusive_ can be true with lock_ invalid. The copy then keeps the shared folder, and its
    // destructor still deletes that folder's work files.
    if (exclusive_)
        return;
    // The lock first: a folder without one is an ended copy's. It goes when its handle closes,
    // also when the system ends the copy.
    const std::wstring copies = workFolder + kCopiesFolder;
    createDirectoryTree(copies);
    const std::wstring own = copies + L"\\" + makeGuidFileName();
    lock_ = openLock(own + L".lock", CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE);
    // On failure exclusive_ stays false and folder_ stays the shared folder, so the destructor
    // deletes nothing.
    if (lock_ == INVALID_HANDLE_VALUE)
        return;
    if (!makeWorkFolders(own)) {
        // The half-made folder is removed while the lock is still held. Closing the lock
        // afterwards deletes it.
        removeWorkFolder(own);
        CloseHandle(std::exchange(lock_, INVALID_HANDLE_VALUE));
        return;
    }
    folder_ = own;
    exclusive_ = ownFolder_ = true;
}

WorkFolderClaim::~WorkFolderClaim() {
    // The lock goes last: no other copy takes the folder while its files are deleted here.
    if (ownFolder_)
        removeWorkFolder(folder_);
    else if (exclusive_)
        deleteWorkFiles(workPathsFor(folder_));
    // Covers the exclusive case in which the lock could not be made.
    if (lock_ != INVALID_HANDLE_VALUE)
        CloseHandle(lock_);
}

void removeEndedCopies(const std::wstring& workFolder) {
    const std::wstring copies = workFolder + kCopiesFolder;
    for (const std::wstring& name : subFolderNames(copies)) {
        const std::wstring folder = copies + L"\\" + name;
        // Success means no copy holds the lock. Holding the lock through the removal, then closing
        // it, deletes the lock file last.
        HANDLE lock = openLock(folder + L".lock", OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE);
        // Any failure other than a missing lock, such as a sharing violation or denied access,
        // leaves the folder alone.
        if (lock == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND)
            continue;  // its copy runs
        removeWorkFolder(folder);
        if (lock != INVALID_HANDLE_VALUE)
            CloseHandle(lock);
    }
}
