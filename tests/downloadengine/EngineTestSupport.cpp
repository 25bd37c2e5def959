/*
 * Test doubles and probes for the download engine tests. RecordingHost turns each engine callback
 * into an Event appended to one list, and optional hooks let a test act as callbacks arrive.
 * TestEngine wires that host and an error holder into a DownloadEngine, then pumps messages until
 * a new Complete event comes. ScriptedFactory hands the engine ScriptedClient objects that serve
 * per-path byte bodies set with serve; clients and factory share the file table, the open log and
 * the client count under one lock. HangGuard, thread and handle counts, seeded bytes and SHA-256
 * hex round out the checks a test makes after a run.
 */
#include "EngineTestSupport.h"

#include <bcrypt.h>
#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "downloadcontrol/ControlUtilities.h"
#include "support/TestSupport.h"

namespace enginetest {

// ---- RecordingHost ----

void RecordingHost::onGetFileSizeLastModified(const std::wstring& url, const std::wstring& fileSize,
                                              const std::wstring& lastModified) {
    // Texts keep argument order (url, size, last-modified), so a test reads the size text as
    // texts[1].
    Event event;
    event.name = L"SizeQuery";
    event.texts = {url, fileSize, lastModified};
    events.push_back(event);
}

void RecordingHost::onDownloadComplete(bool result) {
    // The hook runs before the event is appended, so counting Complete inside it does not include
    // this call.
    if (whenComplete) {
        whenComplete(result);
    }
    Event event;
    event.name = L"Complete";
    event.result = result;
    events.push_back(event);
}

void RecordingHost::onFileDownloadComplete(int32_t fileId, bool result) {
    if (whenFileComplete) {
        whenFileComplete(fileId, result);
    }
    Event event;
    event.name = L"FileComplete";
    event.fileId = fileId;
    event.result = result;
    events.push_back(event);
}

void RecordingHost::onFileDownloadProgress(int32_t fileId, const std::wstring& fileSize,
                                           const std::wstring& downloadedSize, int32_t downloadedTime,
                                           const std::wstring& remainSize, int32_t remainTime, double rate) {
    // Texts are fileSize, downloadedSize and remainSize; stopHalfway parses texts[0] and texts[1]
    // as numbers.
    Event event;
    event.name = L"Progress";
    event.fileId = fileId;
    event.number = downloadedTime;
    event.remainTime = remainTime;
    event.rate = rate;
    event.texts = {fileSize, downloadedSize, remainSize};
    events.push_back(event);
    // Recording first lets the hook see this event in the list. The hook gets a reference into
    // events, which is valid only until the next event is appended.
    if (whenProgress) {
        whenProgress(events.back());
    }
}

void RecordingHost::onFileSegmentDownloadProgress(int32_t fileId, int32_t segmentIndex,
                                                  const std::wstring& segmentSize,
                                                  const std::wstring& segmentDownloadedSize,
                                                  const std::wstring& segmentRemainSize) {
    Event event;
    event.name = L"Segment";
    event.fileId = fileId;
    event.number = segmentIndex;
    event.texts = {segmentSize, segmentDownloadedSize, segmentRemainSize};
    events.push_back(event);
    if (whenSegment) {
        whenSegment(events.back());
    }
}

void RecordingHost::onFileDownloadStart(int32_t fileId, const std::wstring& fileSize, int32_t segmentCount) {
    Event event;
    event.name = L"Start";
    event.fileId = fileId;
    event.number = segmentCount;
    event.texts = {fileSize};
    events.push_back(event);
}

void RecordingHost::onFileDownloadResume(const std::wstring& url, int32_t fileId,
                                         const std::wstring& tempDownloadFile) {
    Event event;
    event.name = L"Resume";
    event.fileId = fileId;
    event.texts = {url, tempDownloadFile};
    events.push_back(event);
}

// Matches the whole name exactly and with case, for example L"Complete"; it gives 0 when none
// came.
int RecordingHost::count(const wchar_t* name) const {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.name == name; }));
}

std::vector<Event> RecordingHost::named(const wchar_t* name) const {
    std::vector<Event> result;
    for (const Event& event : events) {
        if (event.name == name) {
            result.push_back(event);
        }
    }
    return result;
}

// Searching from the end makes the most recent event of the name win. The pointer is into events
// and lasts until the vector grows.
const Event* RecordingHost::last(const wchar_t* name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->name == name) {
            return &*it;
        }
    }
    // A missing event fails the test; reading the stand-in is safe, where a crash would end in Wine's
    // debugger and hang until the suite's time-out.
    ADD_FAILURE() << "no " << std::string(name, name + wcslen(name)) << " event came";
    // Eight empty texts and fileId -1 let a test index texts up to 7 and read fields after the
    // failure is logged. The object is shared and const, and it is never put into events.
    static const Event none{L"", -1, false, 0, 0, 0, std::vector<std::wstring>(8)};
    return &none;
}

// ---- TestEngine ----

TestEngine::TestEngine() {
    startWinSock();
    // The same RecordingHost serves as both the events sink and the engine host.
    engine = std::make_unique<DownloadEngine>(errors, host, host);
    engine->create();
    // Tests keep their header files apart; most need none.
    engine->setSessionTempSubfolder(L"");
}

// Defaults to one segment and a size text of L"-1". It returns the engine's file id; stopHalfway
// treats a value below 0 as a refused add.
int32_t TestEngine::add(const std::wstring& url, const std::wstring& savePath, int32_t segmentCount,
                        const std::wstring& fileSize) {
    AddFileRequest request;
    request.url = url;
    request.savePath = savePath;
    request.segmentCount = segmentCount;
    request.fileSize = fileSize;
    return engine->addFile(request);
}

bool TestEngine::runToEnd(DWORD timeoutMs) {
    // Completes already recorded are counted first, so a Complete left over from an earlier run
    // cannot end the wait.
    const int before = host.count(L"Complete");
    if (!engine->download()) {
        return false;
    }
    // Pumps messages until a Complete beyond the earlier count arrives, or until timeoutMs passes.
    return pumpUntil([&] { return host.count(L"Complete") > before; }, timeoutMs);
}

void TestEngine::keepDefaultHeaderFolder() {
    // make_unique runs before the assignment, so the new engine is built while the old one still
    // exists, and the old one is destroyed by the assignment. setSessionTempSubfolder is not
    // called, so the engine keeps its default.
    engine = std::make_unique<DownloadEngine>(errors, host, host);
    engine->create();
}

bool TestEngine::stopHalfway(const std::wstring& url, const std::wstring& savePath) {
    bool halfway = false;
    // Halfway means downloaded*2 has reached the size. With a size text of 1000 and 500
    // downloaded, 1000 >= 1000 holds. A size text of -1 makes the first progress event count.
    host.whenProgress = [&](const Event& event) {
        halfway = halfway || std::stoll(event.texts[1]) * 2 >= std::stoll(event.texts[0]);
    };
    // Short-circuit order: there is no download without an id of 0 or more, and no pumping without
    // a started download. True needs halfway to come before completion and within the pump's
    // time-out.
    const bool stopped = add(url, savePath) >= 0 && engine->download() &&
                         pumpUntil([&] { return halfway || host.completed(); }) && !host.completed();
    // Stop runs on every path. The hook is cleared only after the stop because its lambda refers
    // to the local halfway, which ends when this function returns.
    engine->stopDownload();
    host.whenProgress = nullptr;
    return stopped;
}

// ---- The scripted client ----

class ScriptedClient final : public DownloadClient {
public:
    // A buffer size of 0 or below is raised to 1, so each receive can move at least one byte.
    ScriptedClient(ScriptedFactory& factory, const std::wstring& path, LastErrorHolder& errors,
                   int32_t bufferSize)
        : factory_(factory), path_(path), errors_(errors), bufferSize_(std::max(bufferSize, 1)) {}

    int32_t receiveBufferSize() const override { return bufferSize_; }

    // Opening never hands over body bytes: received stays 0 and the char buffer goes unused, so
    // all data comes through receiveMore.
    bool openSegment(int32_t segmentNumber, int64_t start, int64_t length, int64_t& fileSize, char*,
                     int32_t& received, bool& rangesAccepted, bool& done) override {
        received = 0;
        done = false;
        rangesAccepted = false;
        open_ = false;
        bool failing = false;
        {
            CriticalSectionLock lock(factory_.lock_);
            // Every open is logged, even one for an unserved path or one that then fails, as a
            // text such as "600+400".
            factory_.opens_[path_].push_back(std::to_string(start) + "+" + std::to_string(length));
            auto found = factory_.files_.find(path_);
            if (found == factory_.files_.end()) {
                errors_.setError(17);
                return false;
            }
            // The script is copied into the client, so a later serve for this path leaves an open
            // connection unchanged. failOpens counts down in the shared entry, so it spans every
            // client of the path.
            file_ = found->second;
            if (found->second.failOpens > 0) {
                --found->second.failOpens;
                failing = true;
            }
        }
        if (failing) {
            errors_.setError(file_.openError);
            // concurrentError goes to the second holder only when a test set controlErrors.
            if (file_.concurrentError != 0 && factory_.controlErrors) {
                factory_.controlErrors->setError(file_.concurrentError);
            }
            return false;
        }
        // A pending stop refuses the open with error 34, the same code receiveMore gives on a
        // stop.
        if (errors_.stopRequest()) {
            errors_.setError(34);
            return false;
        }
        const int64_t size = static_cast<int64_t>(file_.body.size());
        // A range counts as requested only when start, length and fileSize are all 0 or more. A
        // nonzero start on a file without ranges is refused, while start 0 falls through to the
        // whole body.
        const bool rangeRequested = start >= 0 && length >= 0 && fileSize >= 0;
        if (rangeRequested && start > 0 && !file_.rangesServed) {
            errors_.setError(17);
            return false;
        }
        if (rangeRequested && file_.rangesServed) {
            position_ = start;
            // The end is clipped to the body: with a body of 1000 bytes, start 600 and length 600
            // give bytes 600 up to 1000.
            end_ = std::min(start + length, size);
        } else {
            position_ = 0;
            end_ = size;
        }
        // Only segment 0 learns the size, and only when the caller passed none and the script
        // tells it.
        if (segmentNumber == 0 && fileSize < 0 && file_.sizeKnown) {
            fileSize = size;
        }
        // With sizeKnown false and no size passed in, rangesAccepted stays false even when ranges
        // are served.
        rangesAccepted = fileSize >= 0 && file_.rangesServed;
        sent_ = 0;
        open_ = true;
        // An empty range, such as from an empty body, is done at once.
        done = position_ >= end_;
        return true;
    }

    bool receiveMore(char* buffer, int32_t& received, bool& done) override {
        received = 0;
        done = false;
        if (!open_) {
            errors_.setError(16);
            return false;
        }
        // The delay is slept in 5 ms steps, with a check for a stop before each step. A
        // blockDelayMs of 12 sleeps three times, 15 ms in all.
        for (DWORD waited = 0; waited < file_.blockDelayMs; waited += 5) {
            if (errors_.stopRequest()) {
                break;
            }
            Sleep(5);
        }
        if (errors_.stopRequest()) {
            open_ = false;
            errors_.setError(34);
            return false;
        }
        // sent_ is reset by each open, so holdAfter counts this connection's bytes only. A held
        // receive returns true with nothing and not done, so the caller keeps reading until a
        // stop.
        if (file_.holdAfter >= 0 && sent_ >= file_.holdAfter) {
            // Nothing yet, the connection still open: the receiver goes on reporting what it has.
            Sleep(5);
            return true;
        }
        int64_t count = std::min<int64_t>(bufferSize_, end_ - position_);
        // failAfter cuts the last block short and fails the next receive. With failAfter 100 and a
        // buffer of 64, receives bring 64 bytes, then 36, then fail with error 16.
        if (file_.failAfter >= 0 && sent_ + count > file_.failAfter) {
            count = file_.failAfter - sent_;
            if (count <= 0) {
                open_ = false;
                errors_.setError(16);
                return false;
            }
        }
        // openSegment set position_ and end_ inside the body, so count never reads past its end.
        std::memcpy(buffer, file_.body.data() + position_, static_cast<std::size_t>(count));
        position_ += count;
        sent_ += count;
        received = static_cast<int32_t>(count);
        done = position_ >= end_;
        return true;
    }

    void close() override { open_ = false; }

private:
    ScriptedFactory& factory_;
    std::wstring path_;
    LastErrorHolder& errors_;
    int32_t bufferSize_;
    ScriptedFile file_;
    bool open_ = false;
    int64_t position_ = 0;
    int64_t end_ = 0;
    int64_t sent_ = 0;
};

std::unique_ptr<DownloadClient> ScriptedFactory::makeClient(const DownloadItem& item, int32_t,
                                                            int32_t receiveBufferSize,
                                                            LastErrorHolder& errors, HostLookupCache*) {
    {
        // The connection timeout and host cache go unused. The count is kept under the same lock
        // that clients take when they open.
        CriticalSectionLock lock(lock_);
        ++clientsMade_;
    }
    return std::make_unique<ScriptedClient>(*this, item.path, errors, receiveBufferSize);
}

void ScriptedFactory::serve(const std::wstring& path, const ScriptedFile& file) {
    CriticalSectionLock lock(lock_);
    // Replaces any earlier script for the path; clients already opened keep their own copy.
    files_[path] = file;
}

std::vector<std::string> ScriptedFactory::opens(const std::wstring& path) {
    CriticalSectionLock lock(lock_);
    // Returns a copy. A path never opened yields an empty list, and operator[] adds an empty entry
    // for it.
    return opens_[path];
}

int32_t ScriptedFactory::clientsMade() {
    CriticalSectionLock lock(lock_);
    return clientsMade_;
}

// ---- Hangs, threads and handles ----

HangGuard::HangGuard(const char* what, DWORD timeoutMs)
    : what_(what), timeoutMs_(timeoutMs), returned_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    // The watcher starts in the body, after every member it reads has been initialised.
    watcher_.reset(CreateThread(nullptr, 0, &HangGuard::watch, this, 0, nullptr));
}

HangGuard::~HangGuard() {
    // Setting the event before the join lets the watcher return at once. The wait keeps the thread
    // from outliving the guard it reads.
    SetEvent(returned_.get());
    WaitForSingleObject(watcher_.get(), INFINITE);
}

DWORD WINAPI HangGuard::watch(void* self) {
    auto* guard = static_cast<HangGuard*>(self);
    // Any result but a time-out, such as the event being set, returns quietly.
    if (WaitForSingleObject(guard->returned_.get(), guard->timeoutMs_) == WAIT_TIMEOUT) {
        std::fprintf(stderr, "HANG: %s did not return within %lu ms\n", guard->what_,
                     static_cast<unsigned long>(guard->timeoutMs_));
        std::fflush(stderr);
        // Exit code 3 ends the whole process, with every test in it, once the message is flushed.
        TerminateProcess(GetCurrentProcess(), 3);
    }
    return 0;
}

int processThreads() {
    // The snapshot lists threads of every process, and the owner id picks this process's. The
    // function gives -1 when no snapshot can be taken.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return -1;
    }
    int count = 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        count += entry.th32OwnerProcessID == GetCurrentProcessId();
    }
    CloseHandle(snapshot);
    return count;
}

int openHandles() {
    int count = 0;
    DWORD flags = 0;
    // Probes each multiple of 4 from 4 up to below 0x40000, counting the values
    // GetHandleInformation accepts; handles above that span are not counted.
    for (uintptr_t value = 4; value < 0x40000; value += 4) {
        count += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) ? 1 : 0;
    }
    return count;
}

// ---- Bytes and hashes ----

std::string someBytes(std::size_t count, unsigned seed) {
    std::string bytes(count, '\0');
    // The seed is mixed once, then each byte takes bits of a fresh multiply-and-add step (value >>
    // 23). The same seed therefore always gives the same bytes.
    unsigned value = seed * 2654435761u + 1;
    for (char& c : bytes) {
        value = value * 1103515245u + 12345u;
        c = static_cast<char>(value >> 23);
    }
    return bytes;
}

std::string bytesHash(const std::string& bytes) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    // The text stays empty when the provider cannot be opened or the hash cannot be made or
    // finished. Otherwise it is 64 lowercase hex digits, with byte 0xa5 written as "a5".
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) {
        return {};
    }
    unsigned char digest[32] = {};
    BCRYPT_HASH_HANDLE hash = nullptr;
    std::string text;
    if (BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0) {
        BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                       static_cast<ULONG>(bytes.size()), 0);
        if (BCryptFinishHash(hash, digest, sizeof(digest), 0) == 0) {
            static const char kHex[] = "0123456789abcdef";
            for (unsigned char byte : digest) {
                text += kHex[byte >> 4];
                text += kHex[byte & 15];
            }
        }
        BCryptDestroyHash(hash);
    }
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return text;
}

std::string fileHash(const std::wstring& path) {
    // The existence check uses the long-path form of the name, so a missing file gives empty text
    // rather than the hash of no bytes.
    if (GetFileAttributesW(toLongPath(path).c_str()) == INVALID_FILE_ATTRIBUTES) {
        return {};
    }
    return bytesHash(testsupport::readFileBytes(path));
}

}  // namespace enginetest
