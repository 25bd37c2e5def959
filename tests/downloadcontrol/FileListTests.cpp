/*
 * Tests URL parsing into DownloadUrl and DownloadItem, covering schemes, default and explicit
 * ports, IDN hosts and percent-encoding, then the FileList that holds download items. Items enter
 * through addFile with an AddFileRequest or through append, each gets a rising id, and a URL
 * already listed is refused case-blind. Items are found by id, removed by id or index, and read
 * back as text through fileInfo and segmentInfo. Failures are recorded in the LastErrorHolder
 * passed to each call. The fixture gives the list its CriticalSection, and tests that write engine
 * fields directly hold list.lock() as the engine would.
 */
#include <gtest/gtest.h>

#include "downloadcontrol/net/AddressEncoding.h"
#include "downloadcontrol/net/DownloadUrl.h"
#include "downloadcontrol/engine/FileList.h"

namespace {

TEST(DownloadUrl, SchemesPortsAndParts) {
    DownloadUrl url;
    // The host keeps its case, the port defaults from the scheme, the path keeps its query, the
    // folder runs up to and including the last '/', and nameFromUrl is what follows it.
    ASSERT_TRUE(parseDownloadUrl(L"HTTP://Example.com/photos/a b.jpg?x=1", false, url));
    EXPECT_EQ(url.protocol, ProtocolHttp);
    EXPECT_EQ(url.host, L"Example.com");
    EXPECT_EQ(url.port, 80);
    EXPECT_EQ(url.path, L"/photos/a b.jpg?x=1");
    EXPECT_EQ(url.folder, L"HTTP://Example.com/photos/");
    EXPECT_EQ(url.nameFromUrl, L"a b.jpg?x=1");

    ASSERT_TRUE(parseDownloadUrl(L"https://127.0.0.1:8443/f", false, url));
    EXPECT_EQ(url.protocol, ProtocolHttps);
    EXPECT_EQ(url.host, L"127.0.0.1");
    EXPECT_EQ(url.port, 8443);
    EXPECT_EQ(url.path, L"/f");

    ASSERT_TRUE(parseDownloadUrl(L"ftp://h/dir/file.bin", false, url));
    EXPECT_EQ(url.protocol, ProtocolFtp);
    EXPECT_EQ(url.port, 21);
    // The second argument makes ftps use implicit TLS on 990; without it ftps uses port 21 and no
    // implicit TLS.
    ASSERT_TRUE(parseDownloadUrl(L"ftps://h/file.bin", true, url));
    EXPECT_EQ(url.protocol, ProtocolFtps);
    EXPECT_EQ(url.port, 990);
    EXPECT_TRUE(url.implicitTls);
    ASSERT_TRUE(parseDownloadUrl(L"FTPS://h/file.bin", false, url));
    EXPECT_EQ(url.port, 21);
    EXPECT_FALSE(url.implicitTls);

    // No path: the default path; the last "/" is the one of "://".
    ASSERT_TRUE(parseDownloadUrl(L"http://127.0.0.1", false, url));
    EXPECT_EQ(url.host, L"127.0.0.1");
    EXPECT_EQ(url.path, L"/");
    // With no path, the name from the URL is the host itself.
    EXPECT_EQ(url.nameFromUrl, L"127.0.0.1");
    ASSERT_TRUE(parseDownloadUrl(L"http://h:8080", false, url));
    EXPECT_EQ(url.port, 8080);
    EXPECT_EQ(url.path, L"/");
    ASSERT_TRUE(parseDownloadUrl(L"http://h:1/", false, url));
    EXPECT_EQ(url.port, 1);
    ASSERT_TRUE(parseDownloadUrl(L"http://h:65535/", false, url));
    EXPECT_EQ(url.port, 65535);
}

TEST(DownloadUrl, RefusedUrls) {
    DownloadUrl url;
    url.host = L"unchanged";
    // The scheme must be one of the four, "://" and a host are required, and a port must be bare
    // digits from 1 to 65535.
    for (const wchar_t* text : {L"", L"no-separator", L"gopher://h/", L"http:/h/x", L"//h/x", L"http:///x",
                                L"http://h:x/", L"http://h:/x", L"http://h:0/", L"http://h:65536/",
                                L"http://h:99999/", L"http://h:-80/", L"http://h: 80/", L"htt p://h/"}) {
        EXPECT_FALSE(parseDownloadUrl(text, false, url)) << text;
    }
    // A refused URL leaves the output structure as it was.
    EXPECT_EQ(url.host, L"unchanged");
}

TEST(DownloadUrl, HostsAndPathsBeyondAscii) {
    DownloadUrl url;
    ASSERT_TRUE(parseDownloadUrl(L"http://b\u00FCcher.example:8080/\u5B57.jpg", false, url));
    // A host beyond ASCII is converted to its "xn--" ASCII form, and the port and path still
    // parse.
    EXPECT_EQ(url.host, L"xn--bcher-kva.example");
    // A host label of 71 characters is refused.
    EXPECT_FALSE(parseDownloadUrl(L"http://\u00FC" + std::wstring(70, L'a') + L".example/x", false, url));
    // Non-ASCII characters become uppercase UTF-8 escapes, CR and LF are escaped too, and ASCII,
    // spaces and existing or broken escapes are left alone; the emoji's surrogate pair becomes one
    // 4-byte sequence.
    EXPECT_EQ(percentEncodeBeyondAscii(L"/\u6F22/\u00E9.jpg?q=\u5B57\r\n\U0001F600&r=%e6%bc% /"),
              L"/%E6%BC%A2/%C3%A9.jpg?q=%E5%AD%97%0D%0A%F0%9F%98%80&r=%e6%bc% /");
    // Each character below 256 is taken as one byte, not as UTF-8, so U+00E9 becomes %E9.
    EXPECT_EQ(percentEncodeHeaderBytes(L"/\u00E6\u00BC\u00A2\u00E9"), L"/%E6%BC%A2%E9");
}

class FileListTest : public ::testing::Test {
protected:
    // Builds a request with an unknown size, no save path and segment count 0, and returns the new
    // id or -1.
    int32_t add(const std::wstring& url, const std::wstring& fileSize = L"-1",
                const std::wstring& savePath = L"", int32_t segmentCount = 0) {
        AddFileRequest request;
        request.url = url;
        request.fileSize = fileSize;
        request.savePath = savePath;
        request.segmentCount = segmentCount;
        return list.addFile(request, errors);
    }
    std::wstring info(int32_t fileId, int32_t field) { return list.fileInfo(fileId, field, errors); }

    CriticalSection controlLock;
    // The list keeps a reference to controlLock, which is why controlLock is declared first and so
    // built first.
    FileList list{controlLock};
    // Failing calls set an error code here; tests reset it to 0 where an earlier failure would
    // hide the next check.
    LastErrorHolder errors;
};

TEST_F(FileListTest, AddFileStoresTheRequest) {
    AddFileRequest request;
    request.url = L"http://h/a/photo.jpg";
    request.fileSize = L"1048576";
    request.displayFileName = L"  Photo 1.jpg \t";
    request.savePath = L" C:\\out\\photo.jpg ";
    request.segmentCount = 5;
    request.referer = L" http://h/ ";
    request.userName = L"user";
    request.password = L" secret ";
    std::size_t index = 99;
    // The new item's list index is written through the optional third argument.
    ASSERT_EQ(list.addFile(request, errors, &index), 0);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(errors.error(), 0);

    const DownloadItem& item = *list.at(0);
    EXPECT_EQ(item.state, DownloadStateNew);
    EXPECT_EQ(item.size, 1048576);
    EXPECT_EQ(item.remaining, 1048576);
    EXPECT_EQ(item.requestedSegmentCount, 5);
    // The display name and save path are trimmed, but the referer and password are kept exactly as
    // given.
    EXPECT_EQ(item.displayFileName, L"Photo 1.jpg");
    EXPECT_EQ(item.savePath, L"C:\\out\\photo.jpg");
    EXPECT_EQ(item.referer, L" http://h/ ");
    EXPECT_EQ(item.password, L" secret ");
    // With no time suffix on the save path, the file time stays zero.
    EXPECT_EQ(item.fileTime.dwLowDateTime, 0u);
    EXPECT_EQ(item.fileTime.dwHighDateTime, 0u);
    EXPECT_EQ(item.dataPath, L"");

    EXPECT_EQ(info(0, FileInfoUrl), L"http://h/a/photo.jpg");
    EXPECT_EQ(info(0, FileInfoState), L"0");
    EXPECT_EQ(info(0, FileInfoSize), L"1048576");
    EXPECT_EQ(info(0, FileInfoDownloaded), L"0");
    EXPECT_EQ(info(0, FileInfoRemaining), L"1048576");
    // Remaining seconds and segment count are -1 until a run provides them; the rate always has
    // two decimals.
    EXPECT_EQ(info(0, FileInfoRemainingSeconds), L"-1");
    EXPECT_EQ(info(0, FileInfoRate), L"0.00");
    EXPECT_EQ(info(0, FileInfoSegmentCount), L"-1");
    EXPECT_EQ(info(0, FileInfoRequestedSegmentCount), L"5");
    EXPECT_EQ(info(0, FileInfoFinalPath), L"");  // no data path before the first run
    EXPECT_EQ(info(0, FileInfoReferer), L" http://h/ ");
    EXPECT_EQ(info(0, FileInfoUserName), L"user");
    EXPECT_EQ(info(0, FileInfoPassword), L" secret ");
    EXPECT_EQ(info(0, FileInfoDisplayFileName), L"Photo 1.jpg");
    EXPECT_EQ(info(0, FileInfoNameFromUrl), L"photo.jpg");
    EXPECT_EQ(info(0, FileInfoReplyText), L"");
    EXPECT_EQ(errors.error(), 0);
}

TEST_F(FileListTest, FileSizeTexts) {
    // The size must be a canonical non-negative integer; anything else, including a negative
    // number, means unknown (-1).
    ASSERT_EQ(add(L"http://h/1", L"-1"), 0);
    ASSERT_EQ(add(L"http://h/2", L"abc"), 1);
    ASSERT_EQ(add(L"http://h/3", L""), 2);
    ASSERT_EQ(add(L"http://h/4", L" 5"), 3);
    ASSERT_EQ(add(L"http://h/5", L"-20"), 4);
    ASSERT_EQ(add(L"http://h/6", L"1048576"), 5);
    ASSERT_EQ(add(L"http://h/7", L"8589934592"), 6);
    const int64_t expected[] = {-1, -1, -1, -1, -1, 1048576, 8589934592LL};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(list.at(i)->size, expected[i]) << i;
        EXPECT_EQ(list.at(i)->remaining, expected[i]) << i;
    }
    // A requested segment count of 0 takes kDefaultSegmentCount.
    EXPECT_EQ(list.at(0)->requestedSegmentCount, kDefaultSegmentCount);
}

TEST_F(FileListTest, SavePathTimeSuffix) {
    // A final "|low-high" sets the two halves of the file time; only the last '|' splits, so "x|y"
    // stays in the path, and the space before the suffix is trimmed.
    ASSERT_EQ(add(L"http://h/1", L"-1", L"C:\\x\\a.jpg|123-456"), 0);
    EXPECT_EQ(list.at(0)->savePath, L"C:\\x\\a.jpg");
    EXPECT_EQ(list.at(0)->fileTime.dwLowDateTime, 123u);
    EXPECT_EQ(list.at(0)->fileTime.dwHighDateTime, 456u);

    ASSERT_EQ(add(L"http://h/2", L"-1", L"C:\\x|y\\b.jpg |4294967295-30000000"), 1);
    EXPECT_EQ(list.at(1)->savePath, L"C:\\x|y\\b.jpg");
    EXPECT_EQ(list.at(1)->fileTime.dwLowDateTime, 4294967295u);
    EXPECT_EQ(list.at(1)->fileTime.dwHighDateTime, 30000000u);

    // An empty suffix is removed and leaves the time at zero.
    ASSERT_EQ(add(L"http://h/3", L"-1", L"\\sub\\c.jpg|"), 2);
    EXPECT_EQ(list.at(2)->savePath, L"\\sub\\c.jpg");
    EXPECT_EQ(list.at(2)->fileTime.dwLowDateTime, 0u);
}

TEST_F(FileListTest, RefusedUrlsAndDuplicates) {
    // An unparsable URL fails with ErrUrlParse and uses up no id.
    EXPECT_EQ(add(L"gopher://h/x"), -1);
    EXPECT_EQ(errors.error(), ErrUrlParse);
    EXPECT_EQ(add(L"http://h:70000/x"), -1);
    EXPECT_EQ(errors.error(), ErrUrlParse);
    EXPECT_EQ(list.size(), 0u);

    // A URL that did not parse uses no id; a refused duplicate does.
    EXPECT_EQ(add(L"http://h/Photo.JPG"), 0);
    // The duplicate check ignores case in both host and path.
    EXPECT_EQ(add(L"HTTP://H/photo.jpg"), -1);
    EXPECT_EQ(errors.error(), ErrDuplicateUrl);
    EXPECT_EQ(list.size(), 1u);
    // Id 1 went to the refused duplicate, so this item gets 2.
    EXPECT_EQ(add(L"http://h/other.jpg"), 2);
    // The file count ignores the id it is given.
    EXPECT_EQ(info(99, FileInfoFileCount), L"2");
}

TEST_F(FileListTest, IdsCountOnAfterRemoveAndRestartAfterClear) {
    EXPECT_EQ(add(L"http://h/0"), 0);
    EXPECT_EQ(add(L"http://h/1"), 1);
    EXPECT_EQ(add(L"http://h/2"), 2);
    // removeFile returns the index the item had, or -1 when the id is not listed.
    EXPECT_EQ(list.removeFile(1), 1);
    EXPECT_EQ(list.removeFile(1), -1);  // already gone
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at(1)->fileId, 2);  // later items move up
    EXPECT_EQ(add(L"http://h/1"), 3);  // the removed URL may come back, with a new id
    // clear also starts ids again from 0.
    list.clear();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(add(L"http://h/0"), 0);
}

TEST_F(FileListTest, FileInfoErrorsAndFileCount) {
    // The file count works without any item and sets no error; other fields need an existing id.
    EXPECT_EQ(info(5, FileInfoFileCount), L"0");
    EXPECT_EQ(errors.error(), 0);
    EXPECT_EQ(info(5, FileInfoUrl), L"");
    EXPECT_EQ(errors.error(), ErrNoSuchFile);

    ASSERT_EQ(add(L"http://h/0"), 0);
    EXPECT_EQ(info(7, FileInfoFileCount), L"1");
    // Field numbers below 0 and from 18 up are refused with ErrFileInfoField.
    for (int32_t field : {-1, 18, 1000}) {
        errors.setError(0);
        EXPECT_EQ(info(0, field), L"");
        EXPECT_EQ(errors.error(), ErrFileInfoField) << field;
    }
    errors.setError(0);
    // segmentInfo checks the id first, then the segment index.
    EXPECT_EQ(list.segmentInfo(3, 0, 0, errors), L"");
    EXPECT_EQ(errors.error(), ErrNoSuchFile);
    EXPECT_EQ(list.segmentInfo(0, 0, 0, errors), L"");
    EXPECT_EQ(errors.error(), ErrSegmentIndex);
}

TEST_F(FileListTest, EngineFieldsReadBack) {
    ASSERT_EQ(add(L"http://h/big.bin", L"1000000"), 0);
    {
        CriticalSectionLock lock(list.lock());
        DownloadItem& item = *list.at(0);
        item.state = DownloadStateTransferring;
        item.dataPath = L"C:\\out\\big.bin" + dataFileSuffix();
        item.downloaded = 400000;
        item.remaining = 600000;
        // Times are in 100-nanosecond units.
        item.elapsed = 25000000;        // 2.5 s
        item.remainingTime = 37500000;  // 3.75 s
        item.rate = 156.25;
        // Three segments covering 333334 + 333334 + 333332 = 1,000,000 bytes.
        for (int64_t start : {0, 333334, 666668}) {
            auto segment = std::make_unique<FileSegment>();
            segment->owner = &item;
            segment->start = start;
            segment->size = start == 666668 ? 333332 : 333334;
            segment->downloaded = start == 0 ? 333334 : 33333;
            item.segments.push_back(std::move(segment));
        }
    }
    EXPECT_EQ(info(0, FileInfoState), L"2");
    // Seconds are truncated: 25,000,000 gives 2 and 37,500,000 gives 3.
    EXPECT_EQ(info(0, FileInfoElapsedSeconds), L"2");
    EXPECT_EQ(info(0, FileInfoRemainingSeconds), L"3");
    EXPECT_EQ(info(0, FileInfoRate), L"156.25");
    EXPECT_EQ(info(0, FileInfoSegmentCount), L"3");
    // The final path is the data path without the data file suffix.
    EXPECT_EQ(info(0, FileInfoFinalPath), L"C:\\out\\big.bin");
    EXPECT_EQ(list.segmentInfo(0, 2, SegmentInfoStart, errors), L"666668");
    EXPECT_EQ(list.segmentInfo(0, 2, SegmentInfoSize, errors), L"333332");
    EXPECT_EQ(list.segmentInfo(0, 0, SegmentInfoDownloaded, errors), L"333334");
    EXPECT_EQ(errors.error(), 0);
    EXPECT_EQ(list.segmentInfo(0, 3, SegmentInfoStart, errors), L"");
    EXPECT_EQ(errors.error(), ErrSegmentIndex);
    EXPECT_EQ(list.segmentInfo(0, -1, SegmentInfoStart, errors), L"");
    EXPECT_EQ(errors.error(), ErrSegmentIndex);
    EXPECT_EQ(list.segmentInfo(0, 1, 3, errors), L"");
    EXPECT_EQ(errors.error(), ErrSegmentInfoField);

    // Under a second of transfer there is no estimate yet, unless the file is complete.
    {
        CriticalSectionLock lock(list.lock());
        // 9,999,999 is just under one second.
        list.at(0)->elapsed = 9999999;
    }
    EXPECT_EQ(info(0, FileInfoRemainingSeconds), L"-1");
    {
        CriticalSectionLock lock(list.lock());
        // Downloaded equal to the size counts as complete, which gives an estimate of 0 even under
        // one second.
        list.at(0)->downloaded = 1000000;
        list.at(0)->remainingTime = 0;
    }
    EXPECT_EQ(info(0, FileInfoRemainingSeconds), L"0");
}

TEST_F(FileListTest, AppendKeepsIdsAheadAndRefusesListedUrls) {
    auto resumed = std::make_unique<DownloadItem>();
    ASSERT_TRUE(resumed->setUrl(L"http://h/r", false));
    resumed->fileId = 7;
    // append returns nullptr when it takes the item, and moves the next id past the item's id, 7
    // to 8.
    EXPECT_EQ(list.append(std::move(resumed), errors), nullptr);
    EXPECT_EQ(list.nextFileId(), 8);
    EXPECT_EQ(add(L"http://h/new"), 8);

    auto duplicate = std::make_unique<DownloadItem>();
    ASSERT_TRUE(duplicate->setUrl(L"HTTP://h/R", false));
    duplicate->fileId = 3;
    // A listed URL is refused case-blind and the item is handed back unchanged, with its own id.
    auto refused = list.append(std::move(duplicate), errors);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->fileId, 3);
    EXPECT_EQ(errors.error(), ErrDuplicateUrl);
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(FileListTest, TwentyThousandFilesKeepIdsOrderAndTheDuplicateCheck) {
    constexpr int32_t kFiles = 20000;
    auto url = [](int32_t n) { return L"http://h/photos/" + std::to_wstring(n) + L".jpg"; };
    for (int32_t n = 0; n < kFiles; ++n) {
        // Ids follow the adds one for one.
        ASSERT_EQ(add(url(n)), n);
    }
    EXPECT_EQ(add(L"HTTP://H/photos/10000.JPG"), -1);
    EXPECT_EQ(errors.error(), ErrDuplicateUrl);
    // 20000 went to the refused duplicate, so this add gets 20001.
    EXPECT_EQ(add(url(kFiles)), kFiles + 1);  // the refused duplicate used up an id
    EXPECT_EQ(info(0, FileInfoFileCount), L"20001");
    for (int32_t id : {0, kFiles / 2, kFiles - 1}) {
        EXPECT_EQ(info(id, FileInfoUrl), url(id));
    }
    EXPECT_EQ(info(kFiles + 1, FileInfoUrl), url(kFiles));

    // Files leave from the front and the middle; the rest keep their order and are found by id.
    EXPECT_EQ(list.removeFile(0), 0);
    EXPECT_EQ(list.removeFile(kFiles / 2), kFiles / 2 - 1);
    // erase takes a list index, here the item with id 1.
    list.erase(0);
    EXPECT_EQ(list.at(0)->fileId, 2);
    EXPECT_EQ(list.at(kFiles / 2 - 2)->fileId, kFiles / 2 + 1);
    // 20001 items less 3 removed leaves 19998, so the last one, id 20001, is at index 19997.
    EXPECT_EQ(list.indexOf(kFiles + 1), kFiles - 3);
    EXPECT_EQ(info(1, FileInfoUrl), L"");
    EXPECT_EQ(errors.error(), ErrNoSuchFile);
    EXPECT_EQ(add(url(1)), kFiles + 2);  // a URL that left may come back
    EXPECT_EQ(add(url(kFiles - 1)), -1);
    EXPECT_EQ(errors.error(), ErrDuplicateUrl);
    // A file resumed from its header may share a listed one's id: the first in list order is found.
    auto resumed = std::make_unique<DownloadItem>();
    ASSERT_TRUE(resumed->setUrl(L"http://h/resumed", false));
    resumed->fileId = 4;
    // Id 4 is already listed, yet append takes the item.
    EXPECT_EQ(list.append(std::move(resumed), errors), nullptr);
    EXPECT_EQ(info(4, FileInfoUrl), url(4));
    list.removeFile(4);
    EXPECT_EQ(info(4, FileInfoUrl), L"http://h/resumed");
}

TEST(DownloadItem, FinalPathAndFailedFlag) {
    // finalPath is dataPath without ".tmp" and is empty when dataPath does not end in it; setUrl
    // fills the URL parts or, on failure, leaves url empty.
    DownloadItem item;
    EXPECT_EQ(dataFileSuffix(), L".tmp");
    EXPECT_EQ(item.finalPath(), L"");
    item.dataPath = L"abc";
    EXPECT_EQ(item.finalPath(), L"");
    item.dataPath = L"C:\\f.jpg.tmp";
    EXPECT_EQ(item.finalPath(), L"C:\\f.jpg");
    EXPECT_FALSE(item.failed());
    item.setFailed(true);
    EXPECT_TRUE(item.failed());

    EXPECT_FALSE(item.setUrl(L"bad", false));
    EXPECT_EQ(item.url, L"");
    ASSERT_TRUE(item.setUrl(L"ftps://srv:2121/d/f.bin", true));
    EXPECT_EQ(item.protocol, ProtocolFtps);
    EXPECT_EQ(item.port, 2121);
    EXPECT_TRUE(item.implicitTls);
    EXPECT_EQ(item.urlFolder, L"ftps://srv:2121/d/");
    EXPECT_EQ(item.nameFromUrl, L"f.bin");
    EXPECT_EQ(item.path, L"/d/f.bin");
}

}  // namespace
