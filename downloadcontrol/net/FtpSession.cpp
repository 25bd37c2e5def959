/*
 * Runs an FTP control connection: each command goes out as one UTF-8 line ended by CRLF, and each
 * reply is read whole, line by line, into replyLines_ and lastReply_ for the accessors to hand
 * back. open drives a session in a fixed order: it quits any earlier session, connects, logs on,
 * sends PBSZ and PROT when TLS is on, then applies the three transfer settings. Around the
 * connect, startTls reads the greeting, and for explicit TLS negotiateTls first requests AUTH in
 * the clear. The command texts are stored in scrambled form and turned back into text by
 * UnscrambleString at each use. pendingReplies_ counts replies still owed, which
 * drainPendingReplies reads off before a new exchange.
 */
#include "downloadcontrol/net/FtpSession.h"

#include <algorithm>
#include <cstring>

#include "downloadcontrol/ControlUtilities.h"
#include "downloadcontrol/ScrambledText.h"
#include "downloadcontrol/net/FtpReplyParsing.h"
#include "downloadcontrol/net/NetResult.h"

namespace {

// Templates for the logon commands: withValue puts the user, password or account where %ls stands.
constexpr auto kUser = scrambleText(L"USER %ls");
constexpr auto kPassword = scrambleText(L"PASS %ls");
constexpr auto kAccount = scrambleText(L"ACCT %ls");
constexpr auto kAuthTls = scrambleText(L"AUTH TLS");
constexpr auto kAuthSsl = scrambleText(L"AUTH SSL");
constexpr auto kProtectionBuffer = scrambleText(L"PBSZ 0");
constexpr auto kProtectData = scrambleText(L"PROT P");
constexpr auto kNoop = scrambleText(L"NOOP");
constexpr auto kQuit = scrambleText(L"QUIT");

// The transfer settings: representation type, transfer mode and file structure, by value.
constexpr auto kTypeAscii = scrambleText(L"TYPE A");
constexpr auto kTypeImage = scrambleText(L"TYPE I");
constexpr auto kModeStream = scrambleText(L"MODE S");
constexpr auto kModeBlock = scrambleText(L"MODE B");
constexpr auto kModeCompressed = scrambleText(L"MODE C");
constexpr auto kStructureFile = scrambleText(L"STRU F");
constexpr auto kStructureRecord = scrambleText(L"STRU R");
constexpr auto kStructurePage = scrambleText(L"STRU P");

// After AUTH TLS: TLS 1.0 up to 1.2, the newest the server offers. After AUTH SSL (servers that only
// know the older word): SSL 3.0 as well.
constexpr DWORD kTlsProtocols = SP_PROT_TLS1_CLIENT | SP_PROT_TLS1_1_CLIENT | SP_PROT_TLS1_2_CLIENT;
// Used only on the AUTH SSL path, after AUTH TLS was not accepted.
constexpr DWORD kSslProtocols = SP_PROT_SSL3_CLIENT | kTlsProtocols;

// How long replies owed by an earlier transfer may take before the session is given up for a new one.
constexpr int kDrainWaitSeconds = 5;
// A reply line longer than this, buffer included, ends the session.
constexpr std::size_t kMaximumLineLength = 64 * 1024;

// Unscrambles the template and fills in the value, so kUser with "guest" gives "USER guest".
std::wstring withValue(const wchar_t* stored, const std::wstring& value) {
    return formatText(UnscrambleString(stored).c_str(), value.c_str());
}

}  // namespace

// The data connection is bound to this session.
FtpSession::FtpSession() : data_(*this) {}

FtpSession::~FtpSession() {
    // Sends QUIT (if still connected) and closes both connections, so no session outlives its
    // object.
    quit();
}

void FtpSession::setConnectWait(int seconds) {
    // Zero or negative values are ignored, so the wait keeps its earlier value (5 seconds at
    // first).
    if (seconds > 0) {
        connectWait_ = seconds;
    }
}

void FtpSession::onTlsFailure(int) {
    // Either TLS session failing marks the whole session as aborted.
    aborted_ = true;
}

bool FtpSession::sendCommand(const std::wstring& text) {
    // Servers take names in UTF-8; the code page would turn the characters it lacks into "?".
    return sendCommand(wideToMultiByte(text, CP_UTF8));
}

bool FtpSession::sendCommand(const std::string& text) {
    // An empty text, a text holding CR or LF, or a closed connection sends nothing.
    if (text.empty() || text.find_first_of("\r\n") != std::string::npos || !isConnected()) {
        return false;
    }
    const std::string line = text + "\r\n";
    // A partial send counts as failure, because the server would see only part of a command.
    return send(line.data(), static_cast<int>(line.size())) == static_cast<int>(line.size());
}

int FtpSession::command(const std::wstring& text, std::string* replyText) {
    // Cleared first, so that a failed send leaves no stale reply text behind.
    if (replyText) {
        replyText->clear();
    }
    if (!sendCommand(text)) {
        return 0;
    }
    return readReply(replyText);
}

bool FtpSession::readReplyLine(std::string& line, int waitSeconds) {
    char buffer[kReplyLineCapacity];
    int count = readLine(buffer, kReplyLineCapacity, waitSeconds);
    // No bytes, or a read that did not end in a line break, is either a cut line or a line longer
    // than the buffer.
    if (count <= 0 || buffer[count - 1] != '\n') {
        // A short read without a line end means the stream ended or the wait ran out; a read of at
        // least kReplyLineCapacity - 1 bytes is taken as a full buffer.
        if (count < kReplyLineCapacity - 1) {
            return false;  // the stream ended, or the wait ran out, inside the line
        }
        // Longer than the buffer: keep the start and read past the rest, so that the next reply is
        // read from its own first byte.
        line.assign(buffer, static_cast<std::size_t>(count));
        std::size_t skipped = 0;
        char rest[kReplyLineCapacity];
        do {
            count = readLine(rest, kReplyLineCapacity, waitSeconds);
            if (count <= 0) {
                return false;
            }
            skipped += static_cast<std::size_t>(count);
            // Past 64 KiB of skipped bytes the line is given up, and the caller's read fails.
            if (skipped > kMaximumLineLength) {
                return false;
            }
        } while (rest[count - 1] != '\n');
        line = std::string(withoutLineEnd(line));
        return true;
    }
    line = std::string(withoutLineEnd(std::string_view(buffer, static_cast<std::size_t>(count))));
    return true;
}

int FtpSession::readReply(std::string* text, int waitSeconds) {
    if (text) {
        text->clear();
    }
    replyLines_.clear();
    // A wait of 0 falls back to the receive time-out, which is in milliseconds: 30000 gives 30
    // seconds.
    const int wait = waitSeconds > 0 ? waitSeconds : receiveTimeout_ / 1000;
    std::string line;
    if (!readReplyLine(line, wait)) {
        return 0;
    }
    const int code = ftpReplyCode(line);
    // A first line that carries no reply code yields 0, and replyLines_ stays empty.
    if (code == 0) {
        return 0;  // not a reply
    }
    replyLines_.push_back(line);
    // "220-" opens a multi-line reply that runs until ftpEndsReply sees its closing line for the
    // same code.
    if (line.size() > 3 && line[3] == '-') {
        do {
            // More than kMaximumReplyLines lines, or a missing line, discards the partial reply so
            // it cannot be read as a whole one.
            if (replyLines_.size() >= kMaximumReplyLines || !readReplyLine(line, wait)) {
                replyLines_.clear();
                return 0;
            }
            replyLines_.push_back(line);
        } while (!ftpEndsReply(line, code));
    }
    // Only the closing line is kept here, cut to 259 characters.
    lastReply_ = line.substr(0, kLastReplyLength);
    if (text) {
        *text = ftpReplyText(lastReply_);
    }
    return code;
}

std::string FtpSession::replyLine(int index) const {
    if (index < 0 || index >= replyLineCount()) {
        return {};
    }
    return replyLines_[static_cast<std::size_t>(index)];
}

int FtpSession::lastReplyText(char* buffer, int* length) const {
    if (!buffer || !length) {
        return NetMissingArgument;
    }
    if (lastReply_.empty()) {
        *length = 0;
        return NetNoText;
    }
    const int needed = static_cast<int>(lastReply_.size());
    // The terminator needs room too: a 10-character reply with *length 10 gives NetBufferTooSmall
    // and 11, while *length 11 copies it and sets 10.
    if (needed >= *length) {
        *length = needed + 1;
        return NetBufferTooSmall;
    }
    std::memcpy(buffer, lastReply_.c_str(), lastReply_.size() + 1);
    *length = needed;
    return NetOk;
}

int FtpSession::lastReplyText(wchar_t* buffer, int* length) const {
    if (!buffer || !length) {
        return NetMissingArgument;
    }
    std::string narrow;
    try {
        // The narrow buffer gets the caller's size (at least 1 byte), so the narrow call reports
        // too-small replies the same way.
        narrow.assign(static_cast<std::size_t>(std::max(*length, 1)), '\0');
    } catch (const std::bad_alloc&) {
        return NetOutOfMemory;
    }
    int count = *length;
    const int result = lastReplyText(&narrow[0], &count);
    if (result != NetOk) {
        *length = count;
        return result;
    }
    // At most *length - 1 wide characters are written, so the terminator always fits.
    const int converted = MultiByteToWideChar(CP_ACP, 0, narrow.data(), count, buffer, *length - 1);
    if (converted <= 0 && count > 0) {
        *length = count + 1;
        return NetBufferTooSmall;
    }
    buffer[converted] = L'\0';
    *length = converted;
    return NetOk;
}

int FtpSession::startTls(SOCKET socket, const char* host) {
    // Without TLS the session only reads the greeting.
    if (!isTlsEnabled()) {
        const int code = readReply(nullptr);
        if (code == 0) {
            return FtpNoReply;
        }
        return isFtpAccepted(code) ? FtpOk : FtpUserRefused;
    }
    // Implicit TLS has no negotiation: the handshake starts on the first byte.
    if (!implicitTls_) {
        const int negotiated = negotiateTls();
        if (negotiated != FtpOk) {
            return negotiated;
        }
    }
    const int started = ProtocolClient::startTls(socket, host);
    if (started != NetOk) {
        return started;
    }
    // The data connection speaks TLS the same way, with the same server.
    tlsServerName_ = host ? host : "";
    // The data connection offers the protocols that the control connection just negotiated.
    data_.setEnabledProtocols(enabledProtocols_);
    if (implicitTls_) {
        // The greeting comes inside the session.
        const int code = readReply(nullptr);
        if (code == 0) {
            return FtpNoReply;
        }
        return isFtpAccepted(code) ? FtpOk : FtpGreetingRefused;
    }
    return FtpOk;
}

int FtpSession::negotiateTls() {
    // The greeting and the security request are in the clear.
    setTlsEnabled(false);
    int result = FtpOk;
    int code = readReply(nullptr);
    if (code == 0) {
        result = FtpNoReply;
    } else if (!isFtpAccepted(code)) {
        result = FtpGreetingRefused;
    } else if (isFtpAccepted(command(UnscrambleString(kAuthTls.chars)))) {
        setEnabledProtocols(kTlsProtocols);
    } else {
        code = command(UnscrambleString(kAuthSsl.chars));
        if (code == 0) {
            result = FtpNoReply;
        } else if (!isFtpAccepted(code)) {
            result = FtpTlsRefused;
        } else {
            setEnabledProtocols(kSslProtocols);
        }
    }
    setTlsEnabled(true);
    return result;
}

int FtpSession::logon(const std::wstring& user, const std::wstring& password, const std::wstring& account) {
    int code = command(withValue(kUser.chars, user));
    if (code == 0) {
        return FtpNoReply;
    }
    // USER may be enough (230); a 331 asks for PASS, and a 332 after PASS asks for ACCT.
    if (isFtpSuccess(code)) {
        return FtpOk;
    }
    if (!isFtpIntermediate(code)) {
        return FtpUserRefused;
    }
    code = command(withValue(kPassword.chars, password));
    if (code == 0) {
        return FtpNoReply;
    }
    if (isFtpSuccess(code)) {
        return FtpOk;
    }
    if (!isFtpIntermediate(code)) {
        return FtpPasswordRefused;
    }
    code = command(withValue(kAccount.chars, account));
    if (code == 0) {
        return FtpNoReply;
    }
    return isFtpAccepted(code) ? FtpOk : FtpAccountRefused;
}

int FtpSession::open(const std::wstring& host, const std::wstring& user, const std::wstring& password,
                     const std::wstring& account, int firstSetting, int secondSetting, int thirdSetting) {
    // Ends any earlier session and forgets its replies before the new connect.
    quit();
    replyLines_.clear();
    lastReply_.clear();

    const std::string narrowHost = toAnsi(host);
    int result = connect(controlPort_, narrowHost.c_str(), connectWait_, AF_INET, SOCK_STREAM);
    if (result != NetOk) {
        return result;
    }
    result = logon(user, password, account);
    if (result != FtpOk) {
        return result;
    }
    // Replies to PBSZ and PROT are ignored.
    if (isTlsEnabled()) {
        // Servers differ in what they answer here; a data connection they do not protect fails later.
        command(UnscrambleString(kProtectionBuffer.chars));
        command(UnscrambleString(kProtectData.chars));
    }
    // Applied in order (representation, mode, structure); the first failure ends open with
    // loggedOn_ still false.
    const int settings[3] = {firstSetting, secondSetting, thirdSetting};
    for (int index = 0; index < 3; ++index) {
        result = applySetting(index, settings[index]);
        if (result != FtpOk) {
            return result;
        }
    }
    loggedOn_ = true;
    return FtpOk;
}

int FtpSession::open(const char* host, const char* user, const char* password, const char* account,
                     int firstSetting, int secondSetting, int thirdSetting) {
    // Null texts become empty ones, converted from the ANSI code page.
    const auto wide = [](const char* text) { return multiByteToWide(text ? text : "", CP_ACP); };
    return open(wide(host), wide(user), wide(password), wide(account), firstSetting, secondSetting,
                thirdSetting);
}

int FtpSession::applySetting(int index, int value) {
    static const wchar_t* const kCommands[3][3] = {
        {kTypeAscii.chars, kTypeImage.chars, nullptr},
        {kModeStream.chars, kModeBlock.chars, kModeCompressed.chars},
        {kStructureFile.chars, kStructureRecord.chars, kStructurePage.chars},
    };
    // Index 0 has no third value: representation 2 finds nullptr and is refused, while 1 sends
    // TYPE I.
    if (index < 0 || index > 2 || value < 0 || value > 2 || !kCommands[index][value]) {
        return FtpSettingOutOfRange;
    }
    const int code = command(UnscrambleString(kCommands[index][value]));
    if (code == 0) {
        return FtpNoReply;
    }
    if (!isFtpSuccess(code)) {
        return FtpSettingRefused;
    }
    // settings_ changes only when the server took the command; it starts as image, stream, file.
    settings_[index] = value;
    return FtpOk;
}

void FtpSession::quit() {
    if (isConnected()) {
        // QUIT's reply is not read, so quitting never waits on the server.
        sendCommand(UnscrambleString(kQuit.chars));
    }
    disconnect();
    data_.disconnect();
    loggedOn_ = false;
    // Replies owed to the closed connection no longer count.
    pendingReplies_ = 0;
}

int FtpSession::checkAlive() {
    // NOOP: a reply with no code, or a failed send, gives FtpNoReply.
    const int code = command(UnscrambleString(kNoop.chars));
    if (code == 0) {
        return FtpNoReply;
    }
    return isFtpSuccess(code) ? FtpOk : FtpSettingRefused;
}

bool FtpSession::drainPendingReplies() {
    while (pendingReplies_ > 0) {
        const int code = readReply(nullptr, kDrainWaitSeconds);
        if (code == 0) {
            return false;
        }
        // Each final reply settles one owed reply: with 2 owed, the replies 150, 226, 226 take
        // three reads and end with the count at 0.
        if (code >= 200) {
            --pendingReplies_;  // a preliminary reply comes before the one owed
        }
    }
    // Anything more is an answer to nothing the session knows of: the count is lost.
    return !hasPendingData(socket_);
}
