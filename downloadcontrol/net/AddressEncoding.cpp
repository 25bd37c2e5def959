/*
 * Percent-encodes text for a request: each byte below 0x20 or from 0x7F up becomes "%" and two
 * upper-case hex digits, and every other byte is kept as its character. One entry takes the text
 * as UTF-8 bytes, and the other takes one byte per character through wideToLowBytes.
 */
#include "downloadcontrol/net/AddressEncoding.h"

#include "downloadcontrol/ControlUtilities.h"

namespace {

std::wstring percentEncodeBytes(std::string_view bytes) {
    static const wchar_t kHexDigits[] = L"0123456789ABCDEF";
    std::wstring text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // DEL (0x7F) is encoded too, and "%" (0x25) passes unchanged, so existing escapes stay as
        // they are.
        if (byte < 0x20 || byte >= 0x7F) {
            text += L'%';
            text += kHexDigits[byte >> 4];
            text += kHexDigits[byte & 0x0F];
        } else {
            text += static_cast<wchar_t>(byte);
        }
    }
    return text;
}

}  // namespace

std::wstring percentEncodeBeyondAscii(std::wstring_view text) {
    return percentEncodeBytes(wideToMultiByte(text, CP_UTF8));
}

std::wstring percentEncodeHeaderBytes(std::wstring_view value) {
    return percentEncodeBytes(wideToLowBytes(value));
}
