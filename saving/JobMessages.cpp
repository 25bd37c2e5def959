/*
 * Builds the job-end texts. The system's text for a Win32 error is appended after a line break,
 * and that line is dropped when the code is 0 or the system has no text for it.
 */
#include "saving/JobMessages.h"

namespace {

std::wstring withReason(std::wstring text, DWORD error) {
    const std::wstring reason = systemErrorText(error);
    if (!reason.empty())
        text += L"\r\n" + reason;
    return text;
}

std::wstring photoCount(int32_t count) {
    // Only a count of 1 takes the singular; 0 gives "0 photos".
    return count == 1 ? L"1 photo" : std::to_wstring(count) + L" photos";
}

}  // namespace

std::wstring systemErrorText(DWORD error) {
    if (error == 0)
        return std::wstring();
    wchar_t* buffer = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
    // through the pointer passed, which is why &buffer is cast. That memory is released with
    // LocalFree. Language 0 lets the system choose.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (length > 0 && buffer)
        text.assign(buffer, length);
    if (buffer)
        LocalFree(buffer);
    // Trailing CR, LF and spaces are stripped, so withReason never ends a message with an empty
    // line.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    return text;
}

std::wstring notSavedMessage(int32_t count, const std::wstring& folder, DWORD error) {
    return withReason(photoCount(count) + L" could not be saved to \"" + folder + L"\".", error);
}

std::wstring zipNotWrittenMessage(const std::wstring& zipPath, DWORD error) {
    return withReason(L"The zip file \"" + zipPath + L"\" could not be written.", error);
}

std::wstring printerUnusableMessage(const std::wstring& printer, DWORD error) {
    return withReason(L"The printer \"" + printer + L"\" cannot be used.", error);
}

std::wstring notPrintedMessage() {
    return L"The photos could not be printed.";
}

std::wstring notPrintedMessage(int32_t count, DWORD error) {
    return withReason(photoCount(count) + L" could not be printed.", error);
}
