#pragma once
// An address's path and query as a request carries them: every character that the request could not
// carry as it stands goes out as percent-encoded UTF-8, so that none is lost or changed on the way.
#include <string>
#include <string_view>

// Control characters and every character beyond ASCII as percent-encoded UTF-8 ("/字.jpg" gives
// "/%E5%AD%97.jpg"); everything else as it stands, a "%" and what is already percent-encoded included.
std::wstring percentEncodeBeyondAscii(std::wstring_view text);
// The same for a reply header's value, each of whose characters stands for one byte that came: those
// bytes are encoded as they came, whatever character set the server meant.
std::wstring percentEncodeHeaderBytes(std::wstring_view value);
