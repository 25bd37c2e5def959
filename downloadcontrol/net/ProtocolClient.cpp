/*
 * Connects one TCP socket to the target, or to the proxy when one is set, and then carries that
 * connection's sends, receives and line reads. A host name that is not a dotted address is looked
 * up through the shared cache or a lookup of its own, and a non-blocking connect is awaited in
 * slices of at most 200 ms. Once connected the socket is left non-blocking, so receiveFromSocket
 * and sendToSocket retry on WSAEWOULDBLOCK after sliced waits that check isTransferAborted() and
 * stop at the stored time-outs. Proxy, TLS deferral and shared lookups must be set before connect.
 * disconnect closes both handles and resets the connection state.
 */
#include "downloadcontrol/net/ProtocolClient.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "downloadcontrol/ControlUtilities.h"
#include "downloadcontrol/net/HostLookupCache.h"
#include "downloadcontrol/net/NetResult.h"

namespace {

// Longest single wait between two looks at the stop request.
constexpr DWORD kWaitSliceMilliseconds = 200;

// The slice is the remaining time capped at 200 ms and split into seconds and microseconds: 1500
// ms gives {0, 200000}, 50 ms gives {0, 50000}, and 0 gives a zero timeval, so select only polls.
timeval sliceOf(ULONGLONG milliseconds) {
    const ULONGLONG slice = std::min<ULONGLONG>(milliseconds, kWaitSliceMilliseconds);
    return timeval{static_cast<long>(slice / 1000), static_cast<long>((slice % 1000) * 1000)};
}

}  // namespace

ProtocolClient::ProtocolClient() = default;

ProtocolClient::~ProtocolClient() {
    disconnect();
}

std::string ProtocolClient::toAnsi(const std::wstring& text) {
    return wideToMultiByte(text, CP_ACP);
}

void ProtocolClient::setTarget(const char* host, int port) {
    targetHost_ = host ? host : "";
    targetPort_ = port;
}

void ProtocolClient::setProxy(const char* host, int port) {
    proxyHost_ = host ? host : "";
    proxyPort_ = port;
}

int ProtocolClient::connectWaitSeconds(int32_t connectionTimeoutMs) {
    // For example, 2400 ms is 2.4 and becomes 2, 1500 ms becomes 2, and 0 becomes 0 before being
    // raised to 1. The cap of INT32_MAX / 1000 seconds keeps the seconds times 1000 within int
    // range.
    const int64_t seconds = roundHalfUp(static_cast<double>(connectionTimeoutMs) * 0.001);
    return static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(seconds, INT32_MAX / 1000)));
}

int ProtocolClient::connect(int port, const wchar_t* host, int waitSeconds, int family, int type) {
    // A null host becomes an empty text, which the narrow overload reports as NetHostNotResolved
    // unless a proxy is set.
    const std::string narrow = toAnsi(host ? host : L"");
    return connect(port, narrow.c_str(), waitSeconds, family, type);
}

int ProtocolClient::connect(int port, const char* host, int waitSeconds, int family, int type) {
    family_ = family;
    type_ = type;
    // The target is stored before any check, so it changes even when this connect then fails. TLS
    // is later given the target's name, even when the socket goes to the proxy.
    setTarget(host, port);
    const bool viaProxy = !proxyHost_.empty();
    const std::string address = viaProxy ? proxyHost_ : targetHost_;
    const int addressPort = viaProxy ? proxyPort_ : targetPort_;

    if (socket_ != INVALID_SOCKET) {
        return passResult(NetAlreadyConnected);
    }
    if (address.empty()) {
        return passResult(NetHostNotResolved);
    }

    in_addr resolved{};
    // inet_addr takes only a dotted IPv4 literal. For any other text it yields INADDR_NONE, and
    // the name is looked up instead.
    resolved.s_addr = ::inet_addr(address.c_str());
    if (resolved.s_addr == INADDR_NONE) {
        const int looked = lookUpHost(address, resolved);
        if (looked != NetOk) {
            return passResult(looked);
        }
    }
    remoteAddress_ = ::inet_ntoa(resolved);
    peerAddress_ = sockaddr_in{};
    peerAddress_.sin_family = static_cast<short>(family);
    peerAddress_.sin_port = ::htons(static_cast<u_short>(addressPort));
    peerAddress_.sin_addr = resolved;

    socket_ = ::socket(family, type, 0);
    if (socket_ == INVALID_SOCKET) {
        return passResult(NetSocketNotCreated);
    }
    // A negative waitSeconds leaves the socket blocking during the connect, so the system's own
    // connect wait applies.
    if (waitSeconds >= 0) {
        u_long on = 1;
        if (::ioctlsocket(socket_, FIONBIO, &on) == 0) {
            nonBlocking_ = true;
        }
    }

    if (::connect(socket_, reinterpret_cast<const sockaddr*>(&peerAddress_), sizeof(peerAddress_)) != 0) {
        int result = NetConnectFailed;
        // Only a pending non-blocking connect is awaited. Any other error from connect ends as
        // NetConnectFailed.
        if (::WSAGetLastError() == WSAEWOULDBLOCK && nonBlocking_) {
            result = waitConnected(waitSeconds);
        }
        if (result != NetOk) {
            // closeQuietly also clears nonBlocking_, so the next connect starts from a blocking
            // socket.
            closeQuietly(socket_);
            return passResult(result);
        }
    }

    // Connected, at once or after the wait: the same steps follow either way. The socket stays
    // non-blocking: reads and writes wait for it themselves, in slices, up to the time-outs (see
    // receiveFromSocket). Only a socket left blocking needs the system's time-outs. (Every socket call
    // is a round trip to the system under some hosts, so none is made without need.)
    if (!nonBlocking_) {
        u_long on = 1;
        // A socket that blocked during the connect is switched to non-blocking now. This is
        // skipped when the earlier switch succeeded.
        nonBlocking_ = ::ioctlsocket(socket_, FIONBIO, &on) == 0;
    }
    if (!nonBlocking_) {
        // The system time-outs are set only when the switch failed, because the slice loops cannot
        // run on a blocking socket.
        const DWORD receiveTimeout = static_cast<DWORD>(receiveTimeout_);
        const DWORD sendTimeout = static_cast<DWORD>(sendTimeout_);
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&receiveTimeout),
                     sizeof(receiveTimeout));
        ::setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&sendTimeout),
                     sizeof(sendTimeout));
    }
    remotePort_ = ::ntohs(peerAddress_.sin_port);
    // -1 makes localPort() ask the socket once, on first use, and cache the answer.
    localPort_ = -1;  // read from the socket when asked for

    if (!deferTls_) {
        const int started = startTls(socket_, targetHost_.c_str());
        if (started != NetOk) {
            closeQuietly(socket_);
            return passResult(started);
        }
    }
    return passResult(NetOk);
}

int ProtocolClient::lookUpHost(const std::string& name, in_addr& address) {
    // With a shared cache the lookup may be one already running for the same name. A null result
    // means no lookup thread could be started, so the resolver runs inline.
    const HostLookup::Resolver resolver = hostResolver();
    const std::shared_ptr<HostLookup> lookup =
        hostLookups_ ? hostLookups_->lookUp(name, resolver) : HostLookup::start(name, resolver);
    if (!lookup) {
        // Without a thread of its own the lookup runs here; a stop then waits for it.
        return resolver(name.c_str(), address) ? NetOk : NetHostNotResolved;
    }
    // The loop has no time limit of its own. It ends when the lookup finishes or, checked every
    // 200 ms, when a stop is requested.
    while (!lookup->wait(kWaitSliceMilliseconds)) {
        if (isTransferAborted()) {
            return NetConnectStopped;
        }
    }
    if (!lookup->resolved()) {
        return NetHostNotResolved;
    }
    address = lookup->address();
    return NetOk;
}

int ProtocolClient::waitConnected(int waitSeconds) {
    // For example, 3 seconds gives a limit of 3000 ms. With 0, the limit check never fires: one
    // select polls once, and if nothing is ready the 0 branch below returns NetConnectTimedOut.
    const ULONGLONG limit = static_cast<ULONGLONG>(waitSeconds) * 1000;
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (isTransferAborted()) {
            return NetConnectStopped;
        }
        const ULONGLONG elapsed = GetTickCount64() - start;
        if (elapsed >= limit && limit > 0) {
            return NetConnectTimedOut;
        }
        fd_set writable;
        fd_set failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(socket_, &writable);
        FD_SET(socket_, &failed);
        // min keeps the unsigned subtraction from wrapping once the elapsed time passes the limit.
        timeval wait = sliceOf(limit - std::min(elapsed, limit));
        const int ready = ::select(0, nullptr, &writable, &failed, &wait);
        if (ready < 0) {
            return NetConnectFailed;
        }
        if (ready > 0) {
            // A failed connect shows in the error set (and may be writable as well); writable alone
            // means connected. (No further question to the socket: each is a trip to the system.)
            return FD_ISSET(socket_, &failed) ? NetConnectFailed : NetOk;
        }
        // A zero limit allows only the single poll made above.
        if (limit == 0) {
            return NetConnectTimedOut;
        }
    }
}

void ProtocolClient::closeQuietly(SOCKET& socket) {
    if (socket != INVALID_SOCKET) {
        closeSocket(socket);
        socket = INVALID_SOCKET;
    }
    nonBlocking_ = false;
}

int ProtocolClient::createSocket(SOCKET& created, int family, int type, int protocol) {
    created = ::socket(family, type, protocol);
    // 1 on failure, 0 on success. No Winsock error code is returned.
    return created == INVALID_SOCKET ? 1 : 0;
}

int ProtocolClient::disconnect() {
    int failed = 0;
    for (SOCKET* socket : {&socket_, &secondSocket_}) {
        if (*socket == INVALID_SOCKET) {
            continue;
        }
        // Only stream sockets are shut down before closing. A failed shutdown still lets the close
        // go ahead.
        if (type_ == SOCK_STREAM && shutdownSocket(*socket, SD_BOTH) != 0) {
            failed = 1;
        }
        if (closeSocket(*socket) != 0) {
            failed = 1;
        }
        *socket = INVALID_SOCKET;
    }
    // localPort_ of 0, rather than -1, stops localPort() from querying a closed socket.
    remotePort_ = 0;
    localPort_ = 0;
    remoteAddress_.clear();
    nonBlocking_ = false;
    return passResult(failed);
}

int ProtocolClient::localPort() const {
    // getsockname runs at most once per connection. A failure is cached as 0, and max turns a -1
    // left on a closed socket into 0.
    if (localPort_ < 0 && socket_ != INVALID_SOCKET) {
        sockaddr_in local{};
        int localLength = sizeof(local);
        localPort_ = ::getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &localLength) == 0
                         ? ::ntohs(local.sin_port)
                         : 0;
    }
    return std::max(localPort_, 0);
}

int ProtocolClient::sendText(const wchar_t* text) {
    const std::string narrow = toAnsi(text ? text : L"");
    // An empty or null text sends nothing and returns 0.
    return narrow.empty() ? 0 : send(narrow.data(), static_cast<int>(narrow.size()));
}

int ProtocolClient::send(const char* text, int length) {
    if (!text) {
        return 0;
    }
    if (length <= 0) {
        length = static_cast<int>(std::strlen(text));
    }
    if (length == 0) {
        return 0;
    }
    const int sent = sendRaw(socket_, text, length, 0);
    // A failed send (SOCKET_ERROR) is folded into 0, so callers cannot tell it apart from an empty
    // send.
    return sent > 0 ? sent : 0;
}

int ProtocolClient::sendInChunks(const wchar_t* text, int chunkSize) {
    const std::string narrow = toAnsi(text ? text : L"");
    return sendInChunks(narrow.data(), static_cast<int>(narrow.size()), chunkSize);
}

int ProtocolClient::sendInChunks(const char* data, int length, int chunkSize) {
    static const char kSeparator[] = "\r\n";
    if (!data || length <= 0 || chunkSize <= 0) {
        return 0;
    }
    int total = 0;
    // continueSending() is asked before each piece. For example, length 10 with chunkSize 4 sends
    // 4, 4 and 2 bytes, each followed by CRLF. A partial send makes the next piece start where it
    // ended. The separator bytes are not counted in total.
    while (total < length && continueSending()) {
        const int part = std::min(chunkSize, length - total);
        const int sent = sendRaw(socket_, data + total, part, 0);
        if (sent < 1) {
            break;
        }
        total += sent;
        if (sendRaw(socket_, kSeparator, 2, 0) < 1) {
            break;
        }
    }
    return total;
}

int ProtocolClient::waitWritable(int seconds) {
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(socket_, &writable);
    // This is one plain select with no slices and no stop check. It returns 0 only when select
    // reports exactly one ready socket.
    timeval wait{seconds, 0};
    return ::select(0, nullptr, &writable, nullptr, &wait) == 1 ? 0 : 1;
}

int ProtocolClient::waitForSocket(SOCKET socket, bool forOutput, ULONGLONG milliseconds, bool sessionCounts) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        // When sessionCounts is set and the TLS session already holds decrypted input, the wait
        // succeeds at once, because select cannot see bytes the session has read.
        if (sessionCounts && hasBufferedInput()) {
            return 0;
        }
        if (isTransferAborted()) {
            ::WSASetLastError(WSAEINTR);
            return -1;
        }
        const ULONGLONG elapsed = GetTickCount64() - start;
        // With milliseconds of 0 this fails before any select, which is how the retry loops end
        // once their time-out is used up.
        if (elapsed >= milliseconds) {
            ::WSASetLastError(WSAETIMEDOUT);
            return -1;
        }
        fd_set ready;
        fd_set failed;
        FD_ZERO(&ready);
        FD_ZERO(&failed);
        FD_SET(socket, &ready);
        FD_SET(socket, &failed);
        timeval wait = sliceOf(milliseconds - elapsed);
        const int count = forOutput ? ::select(0, nullptr, &ready, &failed, &wait)
                                    : ::select(0, &ready, nullptr, &failed, &wait);
        if (count != 0) {
            // A socket in the error set also returns 0, so the following recv or send reports the
            // actual error.
            return count > 0 ? 0 : -1;  // ready, closed or reset: the next call tells which
        }
    }
}

int ProtocolClient::waitForInput(SOCKET socket, ULONGLONG milliseconds, bool sessionCounts) {
    return waitForSocket(socket, false, milliseconds, sessionCounts);
}

int ProtocolClient::waitForOutput(SOCKET socket, ULONGLONG milliseconds) {
    return waitForSocket(socket, true, milliseconds, false);
}

int ProtocolClient::receiveFromSocket(SOCKET socket, char* buffer, int size, int flags) {
    // Called for the socket's own bytes, also from inside a TLS read: what the session holds is no
    // reason to skip the wait.
    const ULONGLONG start = GetTickCount64();
    // The stored time-out is read as an unsigned millisecond count (30000 by default) and bounds
    // the whole call, across every retry.
    const ULONGLONG limit = static_cast<ULONGLONG>(static_cast<DWORD>(receiveTimeout_));
    for (;;) {
        const int received = ::recv(socket, buffer, size, flags);
        // The call returns on data, on 0 for a peer close, or on any error other than would-block.
        if (received >= 0 || ::WSAGetLastError() != WSAEWOULDBLOCK) {
            return received;
        }
        const ULONGLONG elapsed = GetTickCount64() - start;
        if (waitForInput(socket, elapsed >= limit ? 0 : limit - elapsed, false) != 0) {
            return -1;
        }
    }
}

int ProtocolClient::sendToSocket(SOCKET socket, const char* data, int length, int flags) {
    const ULONGLONG start = GetTickCount64();
    const ULONGLONG limit = static_cast<ULONGLONG>(static_cast<DWORD>(sendTimeout_));
    for (;;) {
        const int sent = ::send(socket, data, length, flags);
        if (sent >= 0 || ::WSAGetLastError() != WSAEWOULDBLOCK) {
            return sent;
        }
        const ULONGLONG elapsed = GetTickCount64() - start;
        if (waitForOutput(socket, elapsed >= limit ? 0 : limit - elapsed) != 0) {
            return -1;
        }
    }
}

int ProtocolClient::receive(char* buffer, int size, int waitSeconds) {
    if (!buffer || size <= 0) {
        return -1;
    }
    // The pre-wait lets TLS-held input count as ready. receiveRaw may then wait again, up to the
    // receive time-out, inside receiveFromSocket.
    if (waitSeconds > 0 && waitForInput(socket_, static_cast<ULONGLONG>(waitSeconds) * 1000, true) != 0) {
        return -1;
    }
    return receiveRaw(socket_, buffer, size, 0);
}

int ProtocolClient::readLine(char* buffer, int capacity, int waitSeconds) {
    if (!buffer || capacity <= 0) {
        return 0;
    }
    buffer[0] = '\0';
    int total = 0;
    // One byte of capacity is kept back for the terminator.
    while (total < capacity - 1 && continueReceiving()) {
        if (waitSeconds >= 1 &&
            waitForInput(socket_, static_cast<ULONGLONG>(waitSeconds) * 1000, true) != 0) {
            break;
        }
        char* free = buffer + total;
        // The bytes are peeked first so that only data up to the line feed is consumed. For
        // example, a peek of "AB\nCD" finds the line feed at offset 2, so 3 bytes are read and
        // "CD" stays queued for the next call.
        const int peeked = receiveRaw(socket_, free, capacity - 1 - total, MSG_PEEK);
        if (peeked < 1) {
            break;
        }
        const char* lineFeed =
            static_cast<const char*>(std::memchr(free, '\n', static_cast<std::size_t>(peeked)));
        const int wanted = lineFeed ? static_cast<int>(lineFeed - free) + 1 : peeked;
        const int got = receiveRaw(socket_, free, wanted, 0);
        if (got < 1) {
            break;
        }
        total += got;
        buffer[total] = '\0';
        // A short read leaves part of the line unread, so the loop goes on to fetch the rest.
        if (lineFeed && got == wanted) {
            break;
        }
    }
    // This terminates the buffer again for the paths that broke out before any byte was added.
    buffer[total] = '\0';
    return total;
}

int ProtocolClient::drainInput() {
    char line[256];
    // Each line is read with no pre-wait. Lines longer than 255 bytes are dropped in several
    // pieces.
    while (hasPendingData(socket_)) {
        if (readLine(line, sizeof(line), 0) <= 0) {
            break;
        }
    }
    return passResult(0);
}

int ProtocolClient::waitReadable(long seconds, long microseconds) {
    // 1 when the socket did not become readable in the given time, else 0.
    return passResult(isNotReadable(socket_, seconds, microseconds) ? 1 : 0);
}

bool ProtocolClient::setReceiveTimeout(int milliseconds) {
    // The socket must be open. The value is stored only after setsockopt accepts it, and on a
    // non-blocking socket the stored value is what limits the slice loops.
    const DWORD value = static_cast<DWORD>(milliseconds);
    if (socket_ == INVALID_SOCKET ||
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&value),
                     sizeof(value)) != 0) {
        return false;
    }
    receiveTimeout_ = milliseconds;
    return true;
}

bool ProtocolClient::setSendTimeout(int milliseconds) {
    const DWORD value = static_cast<DWORD>(milliseconds);
    if (socket_ == INVALID_SOCKET ||
        ::setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&value),
                     sizeof(value)) != 0) {
        return false;
    }
    sendTimeout_ = milliseconds;
    return true;
}
