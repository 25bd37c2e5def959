/*
 * Lets tests running under Wine use the host's Unix tools. Paths are mapped to Unix form through
 * Wine's kernel32 export. runCheckScript starts python3 on a script from the source tree and then
 * polls a result file in a fresh temporary folder. checkArchive and Mount both build their
 * arguments and call runCheckScript. A Mount stores the arguments that undo it, and its destructor
 * runs them only when the mount script answered "OK".
 */
#include "UnixTools.h"

#include "support/TestSupport.h"

#include <windows.h>

#include <cstdlib>
#include <cwctype>

std::string unixPath(const std::wstring& windowsPath) {
    using Converter = char*(CDECL*)(const wchar_t*);
    // Looked up once per process; where kernel32 lacks the export, every call returns an empty
    // string.
    static const auto convert = reinterpret_cast<Converter>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert)
        return std::string();
    char* path = convert(windowsPath.c_str());
    if (!path)
        return std::string();
    std::string result(path);
    // The buffer belongs to the process heap, so it is copied into result before being freed.
    HeapFree(GetProcessHeap(), 0, path);
    return result;
}

std::string quotedUnixPath(const std::wstring& windowsPath) {
    return "\"" + unixPath(windowsPath) + "\"";
}

std::string runCheckScript(const std::string& script, const std::string& arguments) {
    const char* source = std::getenv("PIXHAUL_SOURCE_DIR");
    if (!source)
        return "PIXHAUL_SOURCE_DIR is not set";
    testsupport::TempFolder folder;
    const std::wstring resultFile = folder.file(L"result.txt");
    const std::string command = "/usr/bin/python3 " + std::string(source) + "/tests/saving/" + script +
                                " \"" + unixPath(resultFile) + "\" " + arguments;
    // A UTF-8 byte never yields more than one UTF-16 unit, so size+1 units suffice; the resize
    // trims to the converted count.
    std::wstring wide(command.size() + 1, L'\0');
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, command.data(), static_cast<int>(command.size()), &wide[0],
                                    static_cast<int>(wide.size())));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, &wide[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return "cannot start python3, error " + std::to_string(GetLastError());
    // Both handles are closed at once because completion is detected through the result file,
    // never through the process.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // A Unix child's handle does not always signal under Wine: wait for its result file instead.
    const ULONGLONG deadline = GetTickCount64() + 60000;
    std::string text;
    while (GetTickCount64() < deadline) {
        text = testsupport::readFileBytes(resultFile);
        // The trailing newline marks a complete result; a file still being written keeps the loop
        // polling.
        if (!text.empty() && text.back() == '\n')
            return text.substr(0, text.size() - 1);
        Sleep(50);
    }
    return "the check script wrote no result: " + text;
}

std::string checkArchive(const std::wstring& zipPath, const std::wstring& reference,
                         const std::string& mode) {
    return runCheckScript("zip_check.py",
                          quotedUnixPath(zipPath) + " " + quotedUnixPath(reference) + " " + mode);
}

Mount::Mount(const std::wstring& folder, const std::string& options)
    : undo_("umount " + quotedUnixPath(folder)),
      result_(runCheckScript("mount.py", "mount " + quotedUnixPath(folder) + " " + options)) {}

Mount::Mount(const std::wstring& folder) {
    const DWORD used = GetLogicalDrives();
    // Scans down from Y: for a letter whose bit is clear in the drive mask; with Y: and X: in use,
    // letter_ ends as 'w'.
    for (letter_ = 'y'; letter_ > 'd' && (used & (1u << (letter_ - 'a'))); --letter_) {
    }
    // C:'s Unix path is the prefix's drive list, then "c:/".
    const std::string drive = unixPath(L"C:\\");
    // For a C: path "<list>/c:/" with letter 'w', link is "<list>/w:" in double quotes.
    const std::string link = "\"" + drive.substr(0, drive.rfind("/c:")) + "/" + letter_ + ":\"";
    undo_ = "unlink " + link;
    result_ = runCheckScript("mount.py", "link " + quotedUnixPath(folder) + " " + link);
}

Mount::~Mount() {
    if (mounted())
        runCheckScript("mount.py", undo_);
}

std::wstring Mount::driveRoot() const {
    return letter_ ? std::wstring(1, static_cast<wchar_t>(towupper(letter_))) + L":\\" : std::wstring();
}
