/*
 * Converts paths between plain and extended-length form and runs file operations on them.
 * makeLongPath strips any existing prefix, trims, then adds "\\?\" or "\\?\UNC\". The attribute,
 * find, delete, open and create calls all pass their paths through that form, except the raw open.
 * createDirectoryTree needs pathRoot to find the drive or server-and-share part before it creates
 * each level below it. resolveShortcut drives the shell link object and empties its outputs on any
 * failure.
 */
#include "common/PathFunctions.h"

#include "common/StringKeyCollection.h"
#include "common/TextFunctions.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

namespace {

const wchar_t longPrefix[] = L"\\\\?\\";
const wchar_t longUncPrefix[] = L"\\\\?\\UNC\\";
// Character counts of the two prefixes above, each backslash counted once; they must change
// together with the texts.
const size_t longPrefixLength = 4;
const size_t longUncPrefixLength = 8;
// Characters written into the caller's description buffer, which must have room for this many.
const DWORD descriptionSize = 260;

bool startsWith(const std::wstring& text, const wchar_t* prefix, size_t prefixLength) {
    // Compares the first prefixLength characters with the whole prefix, so text shorter than the
    // prefix never matches.
    return text.compare(0, prefixLength, prefix) == 0;
}

bool isNetworkPath(const std::wstring& path) {
    // A prefixed path also starts with two backslashes, so callers strip the prefix before asking.
    return path.size() > 1 && path[0] == L'\\' && path[1] == L'\\';
}

// Extended-length form of a path that is already trimmed and has no prefix.
std::wstring prefixed(const std::wstring& path) {
    if (isNetworkPath(path)) {
        // \\srv\share\a becomes \\?\UNC\srv\share\a: two backslashes are dropped because the UNC
        // prefix ends with one.
        return longUncPrefix + path.substr(2);
    }
    return longPrefix + path;
}

size_t lastSeparator(const std::wstring& path) {
    const size_t backslash = path.rfind(L'\\');
    // A colon counts only when there is no backslash, so D:a.txt splits after "D:" but C:\x:y
    // splits after the backslash.
    return backslash != std::wstring::npos ? backslash : path.rfind(L':');
}

// Owns a find handle from FindFirstFileW and closes it with FindClose, never CloseHandle. Copying
// is deleted, so the handle is closed once.
class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            FindClose(handle_);
        }
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

HANDLE openExisting(const wchar_t* path, DWORD desiredAccess, DWORD shareMode) {
    return CreateFileW(path, desiredAccess, shareMode, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_ARCHIVE, nullptr);
}

}  // namespace

std::wstring stripLongPathPrefix(const std::wstring& path) {
    const std::wstring trimmed = trimString(path);
    // The UNC prefix is tested first because the plain prefix begins it; otherwise
    // \\?\UNC\srv\share would become UNC\srv\share.
    if (startsWith(trimmed, longUncPrefix, longUncPrefixLength)) {
        return L"\\\\" + trimmed.substr(longUncPrefixLength);
    }
    if (startsWith(trimmed, longPrefix, longPrefixLength)) {
        return trimmed.substr(longPrefixLength);
    }
    return trimmed;
}

std::wstring makeLongPath(const std::wstring& path) {
    // The second trim removes blanks that followed a prefix, which the first trim inside
    // stripLongPathPrefix could not reach.
    return prefixed(trimString(stripLongPathPrefix(path)));
}

std::wstring pathRoot(const std::wstring& path) {
    const std::wstring trimmed = trimString(path);
    if (isNetworkPath(trimmed)) {
        // \\srv\share\x gives \\srv\share; \\srv\share gives the whole text; \\srv alone, with no
        // share, gives empty.
        const size_t afterServer = trimmed.find(L'\\', 2);
        if (afterServer == std::wstring::npos) {
            return std::wstring();
        }
        const size_t afterShare = trimmed.find(L'\\', afterServer + 1);
        return afterShare == std::wstring::npos ? trimmed : trimmed.substr(0, afterShare);
    }
    if (trimmed.size() > 1 && trimmed[1] == L':') {
        return trimmed.substr(0, 2);
    }
    return std::wstring();
}

std::wstring extractFilePath(const std::wstring& path) {
    const size_t separator = lastSeparator(path);
    return separator == std::wstring::npos ? path : path.substr(0, separator + 1);
}

std::wstring extractFileName(const std::wstring& path) {
    const size_t separator = lastSeparator(path);
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

std::wstring fileExtension(const std::wstring& path, const StringKeyCollection* extensions) {
    const size_t backslash = path.rfind(L'\\');
    if (extensions == nullptr) {
        const size_t dot = path.rfind(L'.');
        if (dot == std::wstring::npos || (backslash != std::wstring::npos && backslash > dot)) {
            return std::wstring();
        }
        return path.substr(dot);
    }

    std::wstring candidate;
    // The search starts at the last backslash, which is never a dot, so only dots in the file name
    // count.
    size_t dot = path.find(L'.', backslash == std::wstring::npos ? 0 : backslash);
    // Dots are tried left to right, so the first match is the longest extension: x.tar.gz with
    // TAR.GZ and GZ known gives .tar.gz. With no match, candidate keeps the text after the last
    // dot, so x.abc gives .abc; a name ending in a dot gives empty.
    while (dot != std::wstring::npos) {
        candidate = path.substr(dot + 1);
        if (extensions->contains(toUpperCase(candidate))) {
            break;
        }
        dot = path.find(L'.', dot + 1);
    }
    return candidate.empty() ? std::wstring() : L"." + candidate;
}

bool createDirectoryTree(const std::wstring& path) {
    std::wstring folder = trimString(stripLongPathPrefix(path));
    const std::wstring root = pathRoot(folder);
    // A relative path has no root, so the level offsets below cannot be computed and nothing is
    // created.
    if (root.empty()) {
        return false;
    }
    // A trailing separator would make the last call find the folder the loop just made.
    while (folder.size() > root.size() + 1 && folder.back() == L'\\') {
        folder.pop_back();
    }
    const std::wstring longFolder = prefixed(folder);
    // Index just past the root's separator in the long form. For C:\a\b the long form is
    // \\?\C:\a\b, the offset is 2+1+4=7 at "a", and \\?\C:\a is created before the full path.
    const size_t firstLevel = root.size() + 1 + (longFolder.size() - folder.size());
    for (size_t j = firstLevel; j < longFolder.size(); ++j) {
        if (longFolder[j] == L'\\') {
            // Levels that exist already fail here, which is fine.
            CreateDirectoryW(longFolder.substr(0, j).c_str(), nullptr);
        }
    }
    // Only this last call decides the result, so a folder that already existed gives false.
    return CreateDirectoryW(longFolder.c_str(), nullptr) != FALSE;
}

bool isExistingFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(makeLongPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

namespace {

// The names of the entries directly inside the folder: its sub-folders, or else its files.
std::vector<std::wstring> entryNames(const std::wstring& folder, bool subFolders) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    // The folder is joined with a backslash, so a trailing separator on it doubles one.
    FindHandle find(FindFirstFileW(makeLongPath(folder + L"\\*.*").c_str(), &entry));
    if (!find.valid()) {
        return names;
    }
    do {
        const std::wstring name = entry.cFileName;
        // A folder that cannot be listed gives an empty list; "." and ".." are dropped from folder
        // listings.
        if (((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == subFolders && name != L"." &&
            name != L"..") {
            names.push_back(name);
        }
    } while (FindNextFileW(find.get(), &entry));
    return names;
}

}  // namespace

void deleteFolderFiles(const std::wstring& folder) {
    std::wstring prefix = folder;
    // One trailing backslash is removed so the search pattern and each file path get a single
    // separator.
    if (!prefix.empty() && prefix.back() == L'\\') {
        prefix.pop_back();
    }
    for (const std::wstring& name : entryNames(prefix, false)) {
        DeleteFileW(makeLongPath(prefix + L"\\" + name).c_str());
    }
}

std::vector<std::wstring> subFolderNames(const std::wstring& folder) {
    return entryNames(folder, true);
}

HANDLE openExistingFile(const std::wstring& path, DWORD desiredAccess, DWORD shareMode) {
    return openExisting(makeLongPath(path).c_str(), desiredAccess, shareMode);
}

HANDLE openExistingFileRaw(const std::wstring& path, DWORD desiredAccess, DWORD shareMode) {
    // Neither trimmed nor prefixed: the path reaches CreateFileW exactly as given.
    return openExisting(path.c_str(), desiredAccess, shareMode);
}

DWORD readFileBytes(HANDLE file, void* buffer, DWORD count) {
    DWORD read = 0;
    // A synchronous read with no OVERLAPPED; failure and end of file both give 0.
    if (!ReadFile(file, buffer, count, &read, nullptr)) {
        return 0;
    }
    return read;
}

BOOL closeFileHandle(HANDLE file) {
    return CloseHandle(file);
}

bool resolveShortcut(HWND owner, const std::wstring& linkPath, wchar_t* target, int targetSize,
                     wchar_t* description) {
    if (target == nullptr || targetSize < 1) {
        return false;
    }
    // Cleared first, so an early return inside the chain below still leaves empty texts.
    target[0] = L'\0';
    if (description != nullptr) {
        description[0] = L'\0';
    }

    Microsoft::WRL::ComPtr<IShellLinkW> link;
    Microsoft::WRL::ComPtr<IPersistFile> file;
    // Each step runs only when the one before succeeded; both interfaces are released by ComPtr on
    // every path. CoCreateInstance needs COM on this thread.
    bool resolved =
        SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link))) &&
        SUCCEEDED(link.As(&file)) && SUCCEEDED(file->Load(linkPath.c_str(), STGM_READ)) &&
        SUCCEEDED(link->Resolve(owner, SLR_NO_UI | SLR_ANY_MATCH)) &&
        // S_FALSE means the link has no file-system path: not a success for the caller.
        link->GetPath(target, targetSize, nullptr, SLGP_UNCPRIORITY) == S_OK && target[0] != L'\0';
    if (resolved && description != nullptr) {
        // A failing description turns the whole result false, even though target is already
        // filled.
        resolved = SUCCEEDED(link->GetDescription(description, descriptionSize));
    }
    if (!resolved) {
        // Undoes any path GetPath wrote before a later step failed.
        target[0] = L'\0';
        if (description != nullptr) {
            description[0] = L'\0';
        }
    }
    return resolved;
}
