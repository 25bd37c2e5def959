// The copy and file-time threads with the folder scan that feeds the second: copies replacing old
// files, failed copies with their error and no file left, a stop, progress batches, item times and
// the user's other files moved before the oldest item with their spacing.
#include "JobMessageSink.h"
#include "SavedFiles.h"

#include "saving/CopyPhotosThread.h"
#include "saving/FolderScan.h"
#include "saving/JobArithmetic.h"
#include "saving/JobStopFlag.h"
#include "saving/JobSync.h"
#include "saving/PhotoTimesThread.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testsupport::readFileBytes;
using testsupport::writeFileBytes;

class CopyAndTimesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sink_.handle()); }

    // Copies each source to its target, the photo indexes given.
    void copy(const std::vector<std::wstring>& sources, const std::vector<std::wstring>& targets,
              const std::vector<int32_t>& indexes) {
        auto params = std::make_unique<CopyPhotosParams>(2, 9, sink_.handle(), &stopFlag_);
        params->sourcePaths = sources;
        params->targetPaths = targets;
        params->photoIndexes = indexes;
        ASSERT_TRUE(startJobThread(copyPhotosThreadProc, std::move(params)));
    }

    // Sets the times and waits for the thread's last record.
    void stamp(std::unique_ptr<UpdatePhotoTimesParams> params) {
        sink_.times.clear();
        ASSERT_TRUE(startJobThread(updatePhotoTimesThreadProc, std::move(params)));
        ASSERT_TRUE(sink_.waitFor([&] { return !sink_.times.empty() && sink_.times.back()->done; }));
    }

    testsupport::TempFolder folder_;
    JobMessageSink sink_;
    JobStopFlag stopFlag_;
};

TEST_F(CopyAndTimesTest, CopiesReplaceAndFailuresTravelWithTheirError) {
    const std::wstring target = folder_.file(L"Zielördner");
    ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    ASSERT_TRUE(writeFileBytes(folder_.file(L"a.jpg"), "picture a"));
    ASSERT_TRUE(writeFileBytes(folder_.file(L"c.jpg"), "picture c"));
    ASSERT_TRUE(writeFileBytes(target + L"\\alice_a.jpg", "an older file"));
    ASSERT_TRUE(CreateDirectoryW((target + L"\\alice_c.jpg").c_str(), nullptr));  // a folder holds the name
    ASSERT_TRUE(writeFileBytes(target + L"\\alice_d.jpg", "a file the job did not make"));

    // b and d are not in the cache any more.
    copy({folder_.file(L"a.jpg"), folder_.file(L"b.jpg"), folder_.file(L"c.jpg"), folder_.file(L"d.jpg")},
         {target + L"\\alice_a.jpg", target + L"\\alice_b.jpg", target + L"\\alice_c.jpg",
          target + L"\\alice_d.jpg"},
         {10, 11, 12, 13});
    ASSERT_TRUE(sink_.waitFor([&] { return sink_.copied.size() == 4; }));
    EXPECT_EQ(readFileBytes(target + L"\\alice_d.jpg"), "a file the job did not make");

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sink_.copied[i]->photoIndex, 10 + i);
        EXPECT_EQ(sink_.copied[i]->lastFile, 0);
    }
    EXPECT_EQ(sink_.copied[0]->error, 0u);
    EXPECT_EQ(readFileBytes(target + L"\\alice_a.jpg"), "picture a");
    EXPECT_EQ(sink_.copied[1]->error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesW((target + L"\\alice_b.jpg").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(sink_.copied[2]->error, 0u);
    EXPECT_TRUE(GetFileAttributesW((target + L"\\alice_c.jpg").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

// Another copy of the program saved the item meanwhile and holds its file open: it is there whole,
// so the item is saved, and the file stays as it is.
TEST_F(CopyAndTimesTest, ATargetAnotherWriterHoldsWholeCountsAsCopied) {
    const std::wstring target = folder_.file(L"alice_e.jpg");
    ASSERT_TRUE(writeFileBytes(folder_.file(L"e.jpg"), "e") && writeFileBytes(target, "e"));
    HANDLE held = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    copy({folder_.file(L"e.jpg")}, {target}, {14});
    ASSERT_TRUE(sink_.waitFor([&] { return sink_.copied.size() == 1; }));
    CloseHandle(held);
    EXPECT_EQ(sink_.copied[0]->error, 0u);
    EXPECT_EQ(filesIn(folder_.path(), L"alice_e.jpg*"), std::vector<std::wstring>{L"alice_e.jpg"});
}

TEST_F(CopyAndTimesTest, StoppedCopyEndsWithOneRecordListingEveryPhoto) {
    std::vector<std::wstring> sources;
    std::vector<std::wstring> targets;
    for (int i = 0; i < 5; ++i) {
        sources.push_back(folder_.file(std::to_wstring(i)));
        ASSERT_TRUE(writeFileBytes(sources.back(), "x"));
        targets.push_back(folder_.file(L"alice_" + std::to_wstring(i)));
    }
    stopFlag_.set(true);
    copy(sources, targets, {0, 2, 4, 6, 8});
    ASSERT_TRUE(sink_.waitFor([&] { return !sink_.copied.empty(); }));
    sink_.waitFor([] { return false; }, 200);  // nothing else may follow

    ASSERT_EQ(sink_.copied.size(), 1u);
    EXPECT_EQ(sink_.copied[0]->threadEnded, 1);
    ASSERT_TRUE(sink_.copied[0]->photoIndexList);
    EXPECT_EQ(*sink_.copied[0]->photoIndexList, (std::vector<int32_t>{0, 2, 4, 6, 8}));
}

TEST_F(CopyAndTimesTest, ProgressRecordsPerTenFiles) {
    for (int count : {9, 10, 20}) {
        auto params = std::make_unique<UpdatePhotoTimesParams>(count, kPhotoTimesBatchSize, folder_.path(),
                                                               L"alice", sink_.handle());
        for (int i = 0; i < count; ++i)  // split over both lists: the count runs on between them
            (i % 2 ? params->itemsInFolder : params->otherFiles).push_back({L"none", fileTimeOf(0)});
        ASSERT_NO_FATAL_FAILURE(stamp(std::move(params)));
        EXPECT_EQ(sink_.times.size(), static_cast<size_t>(count / 10 + 1)) << count;
    }
}

TEST_F(CopyAndTimesTest, ScannedFilesGetItemTimesAndOtherFilesEndBeforeTheOldestItem) {
    const std::wstring target = folder_.file(L"Fotos ü");
    ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    const int64_t now = 133500000000000000LL;
    // Loaded items with their item times 3 s apart.
    LoadedItemNames items;
    items.add({0, fileTimeOf(now)}, L"p1.jpg", L"p1.jpg", L"1");
    items.add({1, fileTimeOf(now - kItemTimeStep)}, L"p2.jpg", L"p2.jpg", L"2");
    const int64_t t1 = now - 5000 * kItemTimeStep;
    const int64_t t2 = t1 + 7 * kItemTimeStep;
    // A file of user alice_b matches "alice_*" too; a folder takes p1's name.
    for (const auto& [name, time] : std::vector<std::pair<std::wstring, int64_t>>{{L"Alice_P2.jpg", 0},
                                                                                  {L"alice_old1.jpg", t1},
                                                                                  {L"alice_old2.jpg", t2},
                                                                                  {L"bob_x.jpg", 0},
                                                                                  {L"alice_b_x.jpg", 0}}) {
        ASSERT_TRUE(writeFileBytes(target + L"\\" + name, "some bytes"));
        if (time)
            setWriteTime(target + L"\\" + name, time);
    }
    ASSERT_TRUE(CreateDirectoryW((target + L"\\alice_p1.jpg").c_str(), nullptr));
    const int64_t bobTime = writeTime(target + L"\\bob_x.jpg");
    const int64_t otherUserTime = writeTime(target + L"\\alice_b_x.jpg");

    FolderScan scan = scanTargetFolder(target, L"alice", items, {L"bob", L"Alice_B"});
    ASSERT_EQ(scan.itemsInFolder.size(), 1u);  // the folder named like p1's file does not count
    EXPECT_EQ(scan.itemsInFolder[0].name, L"p2.jpg");
    EXPECT_EQ(scan.itemIndexes, std::vector<int32_t>{1});
    ASSERT_EQ(scan.otherFiles.size(), 2u);
    EXPECT_EQ(ticks(scan.newestOther), t2);

    // The job also saves p1, the oldest item being saved or present is p2.
    auto params =
        std::make_unique<UpdatePhotoTimesParams>(1, kPhotoTimesBatchSize, target, L"alice", sink_.handle());
    params->offset = otherFilesOffset(scan.oldest, scan.newestOther);
    params->itemsInFolder = std::move(scan.itemsInFolder);
    params->otherFiles = std::move(scan.otherFiles);
    ASSERT_NO_FATAL_FAILURE(stamp(std::move(params)));

    const int64_t oldest = now - kItemTimeStep;
    EXPECT_EQ(writeTime(target + L"\\alice_p2.jpg"), oldest);
    EXPECT_EQ(writeTime(target + L"\\alice_old2.jpg"), oldest - kItemTimeStep);
    EXPECT_EQ(writeTime(target + L"\\alice_old1.jpg"), oldest - kItemTimeStep - (t2 - t1));
    EXPECT_EQ(writeTime(target + L"\\bob_x.jpg"), bobTime);
    EXPECT_EQ(writeTime(target + L"\\alice_b_x.jpg"), otherUserTime);
}

// Items whose addresses end in pic.jpg, newest first 4 3 2 1, in a folder an older version saved: it
// gave the plain name to the newest. Its id names are recognised, and a plain name's file that could
// be either of two items is nobody's (-1). (This version's names are shown by the program's repeat save.)
TEST_F(CopyAndTimesTest, FilesOfItemsWhoseAddressesEndAlikeAreToldApartOrLeftAlone) {
    int scans = 0;
    auto owners = [&](const LoadedItemNames& items, const std::vector<std::wstring>& names) {
        const std::wstring target = folder_.file(std::to_wstring(++scans));
        EXPECT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
        for (const std::wstring& name : names)
            EXPECT_TRUE(writeFileBytes(target + L"\\alice_" + name, "x"));
        const FolderScan scan = scanTargetFolder(target, L"alice", items);
        EXPECT_EQ(scan.itemsInFolder.size() + scan.otherFiles.size(), names.size());
        std::vector<int32_t> owner(names.size(), -1);
        for (size_t i = 0; i < scan.itemsInFolder.size(); ++i)
            owner[std::find(names.begin(), names.end(), scan.itemsInFolder[i].name) - names.begin()] =
                scan.itemIndexes[i];
        return owner;
    };
    auto loaded = [](int newest) {
        LoadedItemNames items;
        for (int n = newest; n >= 1; --n)
            items.add({n, fileTimeOf(n)}, L"pic.jpg",
                      n == 1 ? L"pic.jpg" : L"pic_" + std::to_wstring(n) + L".jpg", std::to_wstring(n));
        return items;
    };
    using Owners = std::vector<int32_t>;
    EXPECT_EQ(owners(loaded(3), {L"pic.jpg", L"pic_2.jpg", L"pic_1.jpg"}), (Owners{3, 2, 1}));
    EXPECT_EQ(owners(loaded(4), {L"pic.jpg", L"pic_2.jpg", L"pic_1.jpg"}), (Owners{-1, 2, 1}));
    // An item alone owns its plain name, also when that is the id name of 4, which then holds another.
    LoadedItemNames items = loaded(3);
    items.add({4, fileTimeOf(4)}, L"pic.jpg", L"pic_4_2.jpg", L"4");
    items.add({7, fileTimeOf(7)}, L"pic_4.jpg", L"pic_4.jpg", L"7");
    items.add({8, fileTimeOf(8)}, L"solo.jpg", L"solo.jpg", L"8");
    EXPECT_EQ(owners(items, {L"pic_4.jpg", L"solo.jpg"}), (Owners{7, 8}));
}

}  // namespace
