// Runs against nginx and the scripted server: whole files, segments, concurrency, file times and the
// errors of real replies.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>

#include "EngineTestSupport.h"
#include "support/TestSupport.h"
#include "support/Peers.h"
#include "downloadcontrol/net/HttpDownloader.h"

namespace {

using enginetest::Event;
using enginetest::fileHash;
using enginetest::TestEngine;
using testsupport::AccessEntry;
using testsupport::accessLog;
using testsupport::peerUrl;
using testsupport::servedPath;
using testsupport::TempFolder;

// The most files whose requests were served at one moment (segments of one file count once). Requests
// that only touch within a few milliseconds of the log's rounding do not count as overlapping.
int mostFilesAtOnce(const std::vector<AccessEntry>& entries) {
    // For each entry's start moment this counts the distinct URIs of entries already running then,
    // so segments of one file collapse into one set member; the peak over all moments is returned.
    // Example: A from 0.000 to 0.010 and B from 0.008 to 0.020. At B's start, A's end 0.010 is not
    // past 0.008 + 0.003, so only B counts and the result is 1.
    int most = 0;
    for (const AccessEntry& at : entries) {
        std::set<std::string> files;
        for (const AccessEntry& other : entries) {
            // An entry shorter than the 0.003 margin does not count even at its own start moment,
            // because its end is not past start + 0.003.
            if (other.start <= at.start && other.end > at.start + 0.003) {
                files.insert(other.uri);
            }
        }
        most = std::max(most, static_cast<int>(files.size()));
    }
    return most;
}

// The log entries after the first `first`, once there are at least `count` of them (nginx writes an entry
// when it has sent the reply, which may be a moment after the client has read it).
std::vector<AccessEntry> logSince(std::size_t first, std::size_t count = 0) {
    std::vector<AccessEntry> entries;
    // pumpUntil's result is ignored. If the log never reaches `first + count` entries, the caller
    // gets fewer entries and its own size check fails. With `count` 0 the first read is enough.
    enginetest::pumpUntil(
        [&] {
            entries = accessLog();
            return entries.size() >= first + count;
        },
        5000);
    // The erase count is clamped, so a log shorter than `first` gives an empty vector rather than
    // erasing past the end.
    entries.erase(entries.begin(),
                  entries.begin() + static_cast<std::ptrdiff_t>(std::min(first, entries.size())));
    return entries;
}

FILETIME lastWriteTime(const std::wstring& path) {
    // Zero-initialised, so a file whose attributes cannot be read returns a zero time and fails
    // the stamp comparison instead of passing on garbage.
    FILETIME written{};
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        written = data.ftLastWriteTime;
    }
    return written;
}

class ConcurrentFiles : public ::testing::TestWithParam<int> {};

TEST_P(ConcurrentFiles, EveryFileArrivesWholeStampedAndNoMoreFilesRunThanAllowed) {
    // The parameter is the engine's limit on files downloading at once.
    const int limit = GetParam();
    TempFolder folder;
    TestEngine test;
    test.engine->settings().concurrentDownloadFileCount = limit;
    test.engine->settings().minFileSegmentSize = 65536;
    test.engine->settings().autoRemoveCompletedFiles = true;
    const FILETIME stamp{0x12345600u, 0x01D5A000u};
    std::map<int32_t, std::wstring> names;
    for (int i = 0; i < 6; ++i) {
        const std::wstring name = L"file" + std::to_wstring(i) + L".bin";
        // The save path carries the wanted last-write time after '|', as the low and high words in
        // decimal. The checks after the run expect each downloaded file to bear exactly this
        // stamp.
        const std::wstring savePath = folder.file(name) + L"|" + std::to_wstring(stamp.dwLowDateTime) + L"-" +
                                      std::to_wstring(stamp.dwHighDateTime);
        const int32_t id = test.add(peerUrl("nginx_http", L"/files/" + name), savePath, 3);
        ASSERT_GE(id, 0);
        names[id] = name;
    }
    std::map<int32_t, std::string> hashesInEvent;
    // The hash is taken inside the event from the path in file info field 11. With
    // autoRemoveCompletedFiles the file leaves the engine's list, so it could not be looked up
    // after the run.
    test.host.whenFileComplete = [&](int32_t fileId, bool) {
        hashesInEvent[fileId] = fileHash(test.engine->fileInfo(fileId, 11));
    };
    // Taken before the run so that only this run's requests are examined later.
    const std::size_t logStart = accessLog().size();
    ASSERT_TRUE(test.runToEnd());

    EXPECT_TRUE(test.host.last(L"Complete")->result);
    ASSERT_EQ(test.host.count(L"FileComplete"), 6);
    for (const auto& [id, name] : names) {
        const std::string expected = fileHash(servedPath(L"files/" + name));
        // Guards against two empty hashes comparing equal when the served file cannot be read.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(fileHash(folder.file(name)), expected) << "file " << id;
        EXPECT_EQ(hashesInEvent[id], expected) << "file " << id;
        const FILETIME written = lastWriteTime(folder.file(name));
        EXPECT_EQ(written.dwLowDateTime, stamp.dwLowDateTime);
        EXPECT_EQ(written.dwHighDateTime, stamp.dwHighDateTime);
    }
    EXPECT_EQ(test.engine->fileInfo(0, 16), L"0");  // every completed file left the list

    // Each file was added with 3 segments, and each Start event must report all 3.
    for (const Event& start : test.host.named(L"Start")) {
        EXPECT_EQ(start.number, 3) << "file " << start.fileId;
    }
    // Files in flight, as the host saw them and as the server saw them.
    int inFlight = 0;
    int mostInFlight = 0;
    for (const Event& event : test.host.events) {
        if (event.name == L"Start") {
            mostInFlight = std::max(mostInFlight, ++inFlight);
        } else if (event.name == L"FileComplete") {
            --inFlight;
        }
    }
    EXPECT_LE(mostInFlight, limit);
    // 6 files of 3 segments make 18 requests, each logged by nginx.
    const std::vector<AccessEntry> served = logSince(logStart, 18);
    EXPECT_EQ(served.size(), 18u);
    EXPECT_LE(mostFilesAtOnce(served), limit);
}

// With 6 every file may run at once, so that case only bounds the count and does not force
// queueing.
INSTANTIATE_TEST_SUITE_P(Limits, ConcurrentFiles, ::testing::Values(1, 3, 6));

TEST(EngineHttp, SegmentsAskTheirRangesOfTheServer) {
    TempFolder folder;
    TestEngine test;
    const std::size_t logStart = accessLog().size();
    // The first segment asks without a Range header, which the log shows as "-". The others ask
    // for closed ranges. medium.bin, 1,000,000 bytes, splits into three, so the first covers
    // 0-333333. small.bin, 300,000 bytes, gets only two requests, the second starting at 204800.
    test.add(peerUrl("nginx_http", L"/files/medium.bin"), folder.file(L"medium.bin"), 3);
    test.add(peerUrl("nginx_http", L"/files/small.bin"), folder.file(L"small.bin"), 3);
    ASSERT_TRUE(test.runToEnd());
    EXPECT_TRUE(test.host.last(L"Complete")->result);
    std::multiset<std::string> ranges;
    // 3 requests for medium.bin plus 2 for small.bin.
    for (const AccessEntry& entry : logSince(logStart, 5)) {
        ranges.insert(entry.uri + " " + entry.range);
    }
    EXPECT_EQ(ranges,
              (std::multiset<std::string>{"/files/medium.bin -", "/files/medium.bin bytes=333334-666667",
                                          "/files/medium.bin bytes=666668-999999", "/files/small.bin -",
                                          "/files/small.bin bytes=204800-299999"}));
    EXPECT_EQ(fileHash(folder.file(L"medium.bin")), fileHash(servedPath(L"files/medium.bin")));
    EXPECT_EQ(fileHash(folder.file(L"small.bin")), fileHash(servedPath(L"files/small.bin")));
}

TEST(EngineHttp, AServerWithoutRangesGivesOneSegment) {
    TempFolder folder;
    TestEngine test;
    test.add(peerUrl("scripted", L"/noranges/300000/whole.bin"), folder.file(L"whole.bin"), 3);
    ASSERT_TRUE(test.runToEnd());
    // Three segments were asked for, but Start reports one because this server does not take
    // ranges.
    EXPECT_EQ(test.host.last(L"Start")->number, 1);
    EXPECT_TRUE(test.host.last(L"FileComplete")->result);
    EXPECT_EQ(fileHash(folder.file(L"whole.bin")), fileHash(testsupport::scriptedPath(L"whole.bin")));
}

// The control's HTTP client, to which every host name is the loopback address; the lookups are counted.
std::atomic<int> lookups{0};

struct LoopbackNames : HttpDownloader {
    using HttpDownloader::HttpDownloader;
    HostLookup::Resolver hostResolver() const override {
        return [](const char*, in_addr& address) {
            ++lookups;
            address.s_addr = htonl(INADDR_LOOPBACK);
            return true;
        };
    }
};

struct LoopbackNamesFactory final : DownloadClientFactory {
    std::unique_ptr<DownloadClient> makeClient(const DownloadItem& item, int32_t timeout, int32_t bufferSize,
                                               LastErrorHolder& errors,
                                               HostLookupCache* hostLookups) override {
        auto client = std::make_unique<LoopbackNames>(false, item.host, item.port, item.path, L"", L"", L"",
                                                      L"", 0, L"", L"", 0, timeout, bufferSize, errors);
        // The run's lookup cache is shared with every client. This is what lets all files and
        // segments of a run resolve the host once, as the lookup count checks.
        client->shareHostLookups(hostLookups);
        return client;
    }
};

// The files and segments of a run look a host name up once; the next run looks it up again (its address
// may have changed meanwhile).
TEST(EngineHttp, ARunLooksAHostNameUpOnceAndTheNextRunAgain) {
    TempFolder folder;
    TestEngine test;
    test.engine->setClientFactory(std::make_unique<LoopbackNamesFactory>());
    test.engine->settings().autoRemoveCompletedFiles = true;
    const std::wstring files =
        L"http://named.test:" + std::to_wstring(testsupport::peerPort("nginx_http")) + L"/files/";
    // The counter is global to the test binary, so it is reset before the runs are counted.
    lookups = 0;
    for (int run = 1; run <= 2; ++run) {
        // The run number prefixes the output names, so the second run writes new files rather than
        // meeting the first run's output.
        test.add(files + L"medium.bin", folder.file(std::to_wstring(run) + L"medium.bin"), 3);
        test.add(files + L"small.bin", folder.file(std::to_wstring(run) + L"small.bin"), 3);
        ASSERT_TRUE(test.runToEnd());
        EXPECT_TRUE(test.host.last(L"Complete")->result);
        // Two files of up to 3 segments each still cost one lookup per run: 1 after the first run,
        // 2 after the second.
        EXPECT_EQ(lookups, run);
    }
}

struct FailureCase {
    const char* peer;
    const wchar_t* path;
    int32_t error;
    // "-1" leaves the size to the server. A number states the size the host claims.
    const wchar_t* statedSize = L"-1";
    int32_t attempts = 1;
};

TEST(EngineHttp, FailedRepliesAndFoldersGiveTheirErrorAndAFailedFile) {
    const FailureCase cases[] = {
        {"nginx_http", L"/files/missing.bin", 17},
        {"nginx_http", L"/forbidden/secret.bin", 30},
        {"scripted", L"/short/100000/short.bin", 16},
        {"nginx_http", L"/files/empty.bin", 21},
        // Fewer bytes than the host said, from a server that cannot give the rest.
        {"scripted", L"/noranges/1000/stated.bin", 21, L"2000"},
        // Asked for the rest, a server without ranges sends the same file whole: not another version.
        {"scripted", L"/short/100000/again.bin", 17, L"-1", 2},
    };
    for (const FailureCase& failure : cases) {
        TempFolder folder;
        TestEngine test;
        test.engine->settings().attempts = failure.attempts;
        // A short wait keeps the retrying case quick.
        test.engine->settings().retryWait = 10;
        const int32_t id =
            test.add(peerUrl(failure.peer, failure.path), folder.file(L"out.bin"), 1, failure.statedSize);
        ASSERT_TRUE(test.runToEnd());
        EXPECT_FALSE(test.host.last(L"FileComplete")->result);
        EXPECT_FALSE(test.host.last(L"Complete")->result);
        EXPECT_EQ(test.errors.error(), failure.error);
        EXPECT_EQ(test.engine->fileInfo(id, 2), L"1");
        // A failed file must leave nothing at its save path.
        EXPECT_EQ(GetFileAttributesW(folder.file(L"out.bin").c_str()), INVALID_FILE_ATTRIBUTES);
    }

    // A folder that cannot be made, because a file of its name is in the way.
    TempFolder folder;
    // A file named "blocker" makes the folder blocker\sub impossible to create.
    ASSERT_TRUE(testsupport::writeFileBytes(folder.file(L"blocker"), "x"));
    TestEngine test;
    test.add(peerUrl("nginx_http", L"/files/one.bin"), folder.file(L"blocker\\sub\\one.bin"));
    ASSERT_TRUE(test.runToEnd());
    EXPECT_FALSE(test.host.last(L"FileComplete")->result);
    EXPECT_EQ(test.errors.error(), 45);
}

TEST(EngineHttp, RetriesAskAsOftenAsAllowed) {
    for (int32_t retries : {0, 2}) {
        TempFolder folder;
        TestEngine test;
        // Retries come on top of the first attempt: 0 retries give 1 request, 2 give 3.
        test.engine->settings().attempts = retries + 1;
        test.engine->settings().retryWait = 100;
        const std::wstring path = L"/files/missing" + std::to_wstring(retries) + L".bin";
        const std::size_t logStart = accessLog().size();
        test.add(peerUrl("nginx_http", path), folder.file(L"m.bin"));
        ASSERT_TRUE(test.runToEnd());
        EXPECT_FALSE(test.host.last(L"FileComplete")->result);
        // The code first waits for the expected number of requests. It then pumps a while longer
        // and reads the log again, so that a request beyond the allowed number would show up in
        // the count.
        std::vector<AccessEntry> served = logSince(logStart, static_cast<std::size_t>(retries + 1));
        enginetest::pumpFor(100);
        served = logSince(logStart);
        EXPECT_EQ(served.size(), static_cast<std::size_t>(retries + 1));
        for (const AccessEntry& entry : served) {
            EXPECT_EQ(entry.status, 404);
        }
    }
}

// Addresses in any language bring their own file, and so does one already percent-encoded.
TEST(EngineHttp, AddressesBeyondAsciiBringTheirOwnFile) {
    const std::wstring cjk = L"/\u6F22\u5B57/\u5B57.jpg";
    const std::wstring accented = L"/\u00FC/\u00E9.jpg";
    // These cover a query holding a space and non-ASCII text, an accented path, a path already
    // percent-encoded, and the same non-ASCII paths over FTP and FTPS.
    const std::wstring urls[] = {
        peerUrl("nginx_http", cjk + L"?q=\u5B57 \u00E9"), peerUrl("nginx_http", accented),
        peerUrl("nginx_http", L"/%e6%bc%a2%e5%ad%97/%E5%AD%97.jpg"),
        L"ftp://127.0.0.1:" + std::to_wstring(testsupport::peerPort("ftp_plain")) + cjk,
        L"ftps://localhost:" + std::to_wstring(testsupport::peerPort("ftps_explicit")) + accented};
    // Each address is paired with the served file it must reproduce. The percent-encoded address
    // is expected to reach the same file as the raw CJK one.
    const std::wstring served[] = {cjk, accented, cjk, cjk, accented};
    TempFolder folder;
    TestEngine test;
    for (int i = 0; i < 5; ++i) {
        test.add(urls[i], folder.file(std::to_wstring(i)));
    }
    ASSERT_TRUE(test.runToEnd());
    for (int i = 0; i < 5; ++i) {
        // substr(1) drops the leading '/' since servedPath takes a path relative to the served
        // root.
        EXPECT_EQ(fileHash(folder.file(std::to_wstring(i))), fileHash(servedPath(served[i].substr(1)))) << i;
    }
    // A size query on the address with the non-ASCII query must also resolve. Its event's second
    // text is the size.
    test.engine->querySizeAndTime(urls[0], L"", L"", L"", 0);
    ASSERT_TRUE(enginetest::pumpUntil([&] { return test.host.count(L"SizeQuery") > 0; }));
    EXPECT_EQ(test.host.last(L"SizeQuery")->texts[1], L"10240");
}

}  // namespace
