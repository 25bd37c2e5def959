/*
 * Turns server-supplied text into single file names. makeSafeFileName is the base step: it
 * lower-cases, replaces forbidden characters, cuts the length, trims trailing dots and spaces, and
 * prefixes device names. fileNameFromUrl and urlExtension work on the last path segment of an
 * address. workFileName and savedFileName put the safe user name in front. distinctFileName tries
 * idFileName with rising attempt numbers until the caller's taken test reports a free name.
 */
#include "common/SafeFileName.h"

#include "common/TextFunctions.h"

#include <algorithm>

namespace {

// Room for "<user>_" and the folder within the usual 255-character name limit.
constexpr size_t kMaximumNameLength = 200;

// Control characters below 0x20, DEL, and the separators, colon and wildcards.
bool isForbidden(wchar_t c) {
    return c < 0x20 || c == 0x7F || c == L'<' || c == L'>' || c == L':' || c == L'"' || c == L'/' ||
           c == L'\\' || c == L'|' || c == L'?' || c == L'*';
}

void trimTrailingDotsAndSpaces(std::wstring& name) {
    while (!name.empty() && (name.back() == L'.' || name.back() == L' '))
        name.pop_back();
}

// Expects lower-cased text: "con.txt" and "com1 .log" match; "com0" and "console" do not.
bool isDeviceName(const std::wstring& lowerName) {
    // The device rule looks at the part before the first dot, trailing spaces ignored.
    std::wstring base = lowerName.substr(0, lowerName.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    if (base == L"con" || base == L"prn" || base == L"aux" || base == L"nul")
        return true;
    return base.size() == 4 && (base.compare(0, 3, L"com") == 0 || base.compare(0, 3, L"lpt") == 0) &&
           base[3] >= L'1' && base[3] <= L'9';
}

// The path part of an address: after "scheme://authority" when there is one, before "?" or "#".
std::wstring urlPath(const std::wstring& url) {
    std::wstring path = url.substr(0, url.find_first_of(L"?#"));
    const size_t scheme = path.find(L"://");
    if (scheme != std::wstring::npos) {
        const size_t pathStart = path.find(L'/', scheme + 3);
        path = pathStart == std::wstring::npos ? std::wstring() : path.substr(pathStart);
    }
    return path;
}

std::wstring lastSegment(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool isAsciiLetterOrDigit(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
}

}  // namespace

std::wstring makeSafeFileName(const std::wstring& text) {
    // Lower-casing comes first, so the device check compares lower-case names.
    std::wstring name = toLowerCase(text);
    for (wchar_t& c : name) {
        if (isForbidden(c))
            c = L'_';
    }
    if (name.size() > kMaximumNameLength) {
        // The stem is cut; a short extension stays, so the saved file keeps its type.
        const size_t dot = name.rfind(L'.');
        const size_t extensionLength =
            dot != std::wstring::npos && name.size() - dot <= 16 ? name.size() - dot : 0;
        // A 230-character name ending ".jpeg" has extensionLength 5: 30 characters go from index
        // 195, leaving 200 that still end ".jpeg". An extension of more than 16 characters, dot
        // included, is cut with the stem.
        name.erase(kMaximumNameLength - extensionLength, name.size() - kMaximumNameLength);
    }
    // Trimming runs after the cut, which may leave a dot or space at the end, and before the
    // device check, so "con." becomes "_con".
    trimTrailingDotsAndSpaces(name);
    if (isDeviceName(name))
        name.insert(0, 1, L'_');
    return name;
}

std::wstring fileNameFromUrl(const std::wstring& url, const std::wstring& id) {
    std::wstring name = makeSafeFileName(lastSegment(urlPath(url)));
    // Covers an address whose path ends in "/" or has no path at all.
    if (name.empty())
        name = makeSafeFileName(id);
    return name.empty() ? std::wstring(L"_") : name;
}

std::wstring urlExtension(const std::wstring& url) {
    const std::wstring segment = lastSegment(urlPath(url));
    const size_t dot = segment.rfind(L'.');
    if (dot == std::wstring::npos)
        return std::wstring();
    const std::wstring extension = segment.substr(dot + 1);
    // "b.jpeg" gives "jpeg", "a.tar.gz" gives "gz", and a six-character or empty extension gives
    // "".
    if (extension.empty() || extension.size() > 5)
        return std::wstring();
    for (wchar_t c : extension) {
        if (!isAsciiLetterOrDigit(c))
            return std::wstring();
    }
    return toLowerCase(extension);
}

std::wstring workFileName(const std::wstring& userName, const std::wstring& url,
                          const std::wstring& uniqueName) {
    const std::wstring extension = urlExtension(url);
    // uniqueName is appended as given, without makeSafeFileName.
    std::wstring name = makeSafeFileName(userName) + L"_" + uniqueName;
    if (!extension.empty())
        name += L"." + extension;
    return name;
}

std::wstring savedFileName(const std::wstring& userName, const std::wstring& fileName) {
    return makeSafeFileName(userName) + L"_" + fileName;
}

std::wstring idFileName(const std::wstring& name, const std::wstring& id, int attempt) {
    const size_t dot = name.rfind(L'.');
    const size_t extensionLength =
        dot != std::wstring::npos && dot > 0 && name.size() - dot <= 16 ? name.size() - dot : 0;
    const std::wstring extension = name.substr(name.size() - extensionLength);
    const std::wstring mark = makeSafeFileName(id).substr(0, 64);
    std::wstring suffix = L"_" + mark;
    // "photo.jpg" with id "AB12" gives "photo_ab12.jpg" on attempt 1 and "photo_ab12_2.jpg" on
    // attempt 2. With an empty id, attempt 1 gives "photo_1.jpg".
    if (mark.empty() || attempt > 1)
        suffix += (mark.empty() ? L"" : L"_") + std::to_wstring(attempt);
    // The suffix is at most 76 characters (64 id characters plus separators and digits) and the
    // extension at most 16, so room stays well above zero.
    const size_t room = kMaximumNameLength - suffix.size() - extension.size();
    return name.substr(0, std::min(room, name.size() - extensionLength)) + suffix + extension;
}

std::wstring distinctFileName(const std::wstring& name, const std::wstring& id,
                              const std::function<bool(const std::wstring&)>& taken) {
    if (!taken(name))
        return name;
    // attempt has no upper bound; the loop ends only when taken returns false.
    for (int attempt = 1;; ++attempt) {
        std::wstring candidate = idFileName(name, id, attempt);
        if (!taken(candidate))
            return candidate;
    }
}
