/*
 * Test helpers for running under Wine. They map environment-given Unix roots to drive Z: paths,
 * create unique temporary folders that are removed recursively, read and write whole files through
 * Win32, list files recursively and poll conditions. removeTree and TempFolder both rely on folder
 * paths that end in a backslash.
 */
#include "support/TestSupport.h"

#include <windows.h>

#include <cstdlib>
#include <cwchar>

namespace testsupport {
namespace {

std::wstring treePath(const char* variable, const std::wstring& relative) {
    const char* root = std::getenv(variable);
    // With the variable set to "/src" and relative "tests/x", the result is "Z:\src\tests\x";
    // without it, paths are relative to the current folder.
    std::wstring result = root ? windowsPath(root) : L".\\";
    // Appends a separator only when the root lacks one, so roots with or without a trailing slash
    // give the same result.
    if (result.back() != L'\\')
        result += L'\\';
    for (wchar_t c : relative) {
        result += (c == L'/') ? L'\\' : c;
    }
    return result;
}

// Expects folder to end in a backslash, since names are appended directly; entries are removed
// depth-first before the folder itself.
void removeTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            std::wstring full = folder + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(full + L"\\");
            } else {
                // Read-only files cannot be deleted until their attribute is cleared.
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(full.c_str());
            }
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

TempFolder::TempFolder() {
    wchar_t base[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, base);
    // A length of zero means failure, and one above MAX_PATH means the buffer was too small;
    // either way the current folder is used.
    std::wstring root = (length > 0 && length <= MAX_PATH) ? std::wstring(base, length) : L".\\";
    static LONG counter = 0;
    // Process id, a shared counter and the tick count make the name unique; if creation still
    // fails, the loop tries the next counter value.
    for (;;) {
        wchar_t name[64];
        swprintf(name, 64, L"pxtest-%lu-%ld-%lu\\", GetCurrentProcessId(), InterlockedIncrement(&counter),
                 GetTickCount());
        path_ = root + name;
        if (CreateDirectoryW(path_.c_str(), nullptr)) {
            break;
        }
    }
}

TempFolder::~TempFolder() {
    removeTree(path_);
}

std::wstring sourcePath(const std::wstring& relative) {
    return treePath("PIXHAUL_SOURCE_DIR", relative);
}

// Each byte becomes one wide character, so only ASCII text comes out right.
std::wstring widen(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

std::wstring windowsPath(const std::string& unixPath) {
    // Under Wine, drive Z: is the Unix root, so "/tmp/a" becomes "Z:\tmp\a".
    std::wstring result = L"Z:" + widen(unixPath);
    for (wchar_t& c : result)
        c = c == L'/' ? L'\\' : c;
    return result;
}

std::wstring binaryPath(const std::wstring& relative) {
    return treePath("PIXHAUL_BINARY_DIR", relative);
}

bool writeFileBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    // Empty input skips WriteFile, and written stays 0, which matches size 0 and gives success
    // with an empty file.
    BOOL ok =
        bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

std::string readFileBytes(const std::wstring& path) {
    // Sharing write access lets the file be read while another process still holds it open for
    // writing, as the check scripts' result files are.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {};
    }
    std::string result;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        result.append(buffer, got);
    }
    CloseHandle(file);
    return result;
}

bool pathExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::wstring> filesUnder(const std::wstring& folder) {
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    for (bool more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileW(find, &data)) {
        const std::wstring name = data.cFileName, path = folder + L"\\" + name;
        // The "." and ".." entries carry the directory attribute, so they never reach the file
        // list and are skipped before recursing.
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.push_back(path);
        else if (name != L"." && name != L"..") {
            const std::vector<std::wstring> under = filesUnder(path);
            files.insert(files.end(), under.begin(), under.end());
        }
    }
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
    return files;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        // Unsigned subtraction stays correct across tick-count wraparound; the condition gets one
        // last check at the deadline.
        if (static_cast<int>(GetTickCount() - start) > timeoutMs)
            return condition();
        Sleep(10);
    }
    return true;
}

}  // namespace testsupport
