/*
 * Carries out the update check's decisions together with the registry and file work they need. The
 * time of the last successful check is split into two DWORD values under the settings key and
 * joined back on reading. A missing key or value reads as 0, which marks a check as due. The
 * version file is read whole under a size bound and decoded, and its first line is compared with
 * applicationVersion. The outcome functions map download, read and compare results onto
 * UpdateCheckOutcome, which updateCheckBox turns into MessageBoxW text and style.
 */
#include "saving/UpdateCheck.h"

#include "common/PathFunctions.h"
#include "common/PxhlCodes.h"
#include "common/RegistryKey.h"
#include "common/RegistryValues.h"
#include "common/ServiceHosts.h"
#include "common/TextDecoder.h"
#include "common/TextFunctions.h"

#include <vector>

const wchar_t lastCheckUpdateLowValue[] = L"lastCheckUpdateLow";
const wchar_t lastCheckUpdateHighValue[] = L"lastCheckUpdateHigh";

namespace {

// Closes the file on every return path of readVersionFile, and treats both INVALID_HANDLE_VALUE
// and null as no handle.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (valid())
            closeFileHandle(handle_);
    }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace

uint64_t currentUtcFileTime() {
    SYSTEMTIME now;
    GetSystemTime(&now);
    FILETIME time = {};
    if (!SystemTimeToFileTime(&now, &time))
        return 0;
    // High half shifted into the top 32 bits and OR-ed with the low half, the same layout the
    // registry halves use.
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

uint64_t joinStoredTime(int low, int high) {
    // Casting each int to uint32_t first keeps a half with its top bit set from sign-extending: a
    // low of -1 gives 0x00000000FFFFFFFF, not 64 one-bits.
    return (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | static_cast<uint32_t>(low);
}

bool updateCheckDue(uint64_t now, uint64_t last) {
    // Subtracts the smaller value from the larger, so a clock set back an hour gives a difference
    // of one hour rather than an unsigned wrap. A difference exactly equal to the interval is not
    // due.
    const uint64_t difference = now > last ? now - last : last - now;
    return difference > kUpdateCheckInterval;
}

uint64_t readLastCheckTime(HKEY root) {
    RegistryKey key;
    if (RegOpenKeyExW(root, settingsKeyPath, 0, KEY_READ, key.out()) != ERROR_SUCCESS)
        return 0;
    // Both halves must be stored as 4-byte DWORDs, and one missing half gives 0 even when the
    // other is there.
    if (!regValueStoredAs(key.get(), lastCheckUpdateLowValue, REG_DWORD, sizeof(DWORD)) ||
        !regValueStoredAs(key.get(), lastCheckUpdateHighValue, REG_DWORD, sizeof(DWORD)))
        return 0;
    return joinStoredTime(regReadDword(key.get(), lastCheckUpdateLowValue),
                          regReadDword(key.get(), lastCheckUpdateHighValue));
}

void writeLastCheckTime(HKEY root, uint64_t time) {
    RegistryKey key;
    if (RegCreateKeyExW(root, settingsKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.out(), nullptr) !=
        ERROR_SUCCESS)
        return;
    regWriteDword(key.get(), lastCheckUpdateLowValue, static_cast<DWORD>(time & 0xFFFFFFFFu));
    regWriteDword(key.get(), lastCheckUpdateHighValue, static_cast<DWORD>(time >> 32));
}

bool readVersionFile(const std::wstring& path, std::wstring& text) {
    text.clear();
    FileHandle file(openExistingFile(path, GENERIC_READ, FILE_SHARE_READ));
    if (!file.valid())
        return false;
    LARGE_INTEGER size = {};
    // The size is checked before the buffer is allocated, so a negative or oversized file is
    // rejected without allocating.
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
        static_cast<uint64_t>(size.QuadPart) > kMaxVersionFileSize)
        return false;
    std::vector<char> bytes(static_cast<size_t>(size.QuadPart));
    size_t filled = 0;
    // Loops because a read can return fewer bytes than asked. A zero read, for example a file that
    // shrank, fails the whole read instead of decoding part of the file.
    while (filled < bytes.size()) {
        const DWORD read =
            readFileBytes(file.get(), bytes.data() + filled, static_cast<DWORD>(bytes.size() - filled));
        if (read == 0)
            return false;
        filled += read;
    }
    TextEncoding encoding;
    std::unique_ptr<std::wstring> decoded = TextDecoder().decodeText(bytes.data(), bytes.size(), encoding);
    if (!decoded || decoded->empty())
        return false;
    text = std::move(*decoded);
    return true;
}

std::wstring versionLine(const std::wstring& text) {
    // Without a line break, find_first_of returns npos and substr takes the whole text.
    // "1.2\r\nnotes" gives "1.2".
    return trimString(text.substr(0, text.find_first_of(L"\r\n")));
}

UpdateCheckOutcome failedDownloadOutcome(long lastError) {
    // Only the connection-failure code maps to NoConnection, and every other error maps to
    // ServerIssues.
    return lastError == pxhl::ErrConnectFailed ? UpdateCheckOutcome::NoConnection
                                               : UpdateCheckOutcome::ServerIssues;
}

UpdateCheckOutcome unreadableFileOutcome(bool askedByUser) {
    return askedByUser ? UpdateCheckOutcome::ServerIssues : UpdateCheckOutcome::Silent;
}

UpdateCheckOutcome versionOutcome(const std::wstring& version, bool askedByUser) {
    // Any difference from applicationVersion, case included, offers a new version.
    if (version == applicationVersion)
        return askedByUser ? UpdateCheckOutcome::UpToDate : UpdateCheckOutcome::Silent;
    return UpdateCheckOutcome::NewVersionOffered;
}

UpdateCheckBox updateCheckBox(UpdateCheckOutcome outcome) {
    switch (outcome) {
    case UpdateCheckOutcome::Silent:
        return {};
    case UpdateCheckOutcome::NoConnection:
        return {L"Please check your Internet connection.", MB_OK | MB_ICONWARNING};
    case UpdateCheckOutcome::ServerIssues:
        return {L"There are some temporary server issues while checking for update. Please try again.",
                MB_OK | MB_ICONWARNING};
    case UpdateCheckOutcome::UpToDate:
        return {L"Pixhaul is up to date.", MB_OK | MB_ICONINFORMATION};
    case UpdateCheckOutcome::NewVersionOffered:
        return {
            L"New version of Pixhaul is available!\r\n\r\nDo you want to upgrade now?\r\n\r\nIMPORTANT: "
            L"After you "
            L"click \"Yes\" button you MUST close Pixhaul before you run Pixhaul installer.",
            MB_YESNO | MB_ICONWARNING};
    }
    // Reached only for a value outside the enumerators, such as a cast integer, and then shows
    // nothing.
    return {};
}

std::wstring versionFileAddress() {
    return L"http://" + makerHost() + L"/CurrentVersion.txt";
}

std::wstring installerAddress() {
    return L"http://" + makerHost() + L"/downloads/Pixhaul.exe";
}
