#include "ServiceWindow.h"
#include <algorithm>
#include "feed/AllocationCounter.h"
#include "feed/FeedRecords.h"
#include "mainwindow/Photo.h"
#include "mainwindow/PxhlThumbnailDownloader.h"

namespace {

ULONGLONG ticks(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

class WindowProcedure : public formtest::ServiceWindow {
protected:
    void send(UINT message, const void* record) {
        SendMessageW(form()->Handle(), message, reinterpret_cast<WPARAM>(record), 0);
    }

    // A new load: its own generation and no items.
    int startLoad(const std::wstring& user, int total) {
        form()->photoFileNames.clear();
        clearPhotos(form());
        form()->currentUserName = user;
        form()->totalMediaCount = total;
        form()->loadState = LoadState::pages;
        return ++form()->pageGeneration;
    }

    void sendPhoto(int generation, const std::wstring& name, const std::wstring& caption = L"") {
        auto* record = new FeedPhotosMessageInfo(generation, {});
        record->photos.push_back(std::make_unique<PhotoMessageInfo>(generation, L"http://i/l/" + name,
                                                                    L"http://i/s/" + name, L"", L"", caption,
                                                                    L"http://s/p/" + name, name));
        send(WM_FEED_PHOTOS, record);
    }
};

}  // namespace

TEST_F(WindowProcedure, FeedPhotosArriveInOrderAndStaleOrNullRecordsAreOnlyFreed) {
    const int generation = startLoad(L"alice", 45);
    sendPhoto(generation, L"A.jpg", L"Hello, World! #Sun");
    sendPhoto(generation, L"b.jpg");
    sendPhoto(generation, L"a.JPG");
    ASSERT_EQ(form()->photos.size(), 3u);
    EXPECT_EQ(form()->photos[2]->index, 2);
    EXPECT_EQ(form()->photos[0]->words.size(), 3u);
    EXPECT_EQ(*form()->photos[0]->words[2], L"sun");
    // Each next item 3 s before the previous one, so saved files sort in feed order.
    EXPECT_EQ(ticks(form()->photos[0]->fileTime) - ticks(form()->photos[2]->fileTime), 60000000ull);
    StringKey found;
    ASSERT_TRUE(form()->photoFileNames.find(L"a.jpg", found));
    EXPECT_EQ(found.value, form()->photos[2]);  // of two equal names the oldest (the last to arrive) holds it

    // A photo gives its full-size control back to the pool when it goes, and its timer stops.
    gui::TPxhl* control = acquireDownloader(form());
    form()->photos[1]->fullSizeDownloader = control;
    form()->photos[1]->fullSizeRetryTimer.reset(new gui::TTimer(nullptr));
    form()->photos[1]->deleteFullSizeRetryTimer();  // as the full-size view gives up early
    form()->photoFileNames.clear();
    clearPhotos(form());
    EXPECT_TRUE(form()->photos.empty());
    EXPECT_EQ(std::count(form()->idleDownloaders.begin(), form()->idleDownloaders.end(), control), 1);
    EXPECT_TRUE(form()->activeDownloaders.empty());
    sendPhoto(generation, L"A.jpg");
    sendPhoto(generation, L"b.jpg");
    sendPhoto(generation, L"a.JPG");

    long before = 0;
    for (int round = 0; round < 3; ++round) {
        if (round == 1)  // after one round, so that nothing made once on first use counts
            before = allocation::liveBlocks();
        send(WM_FEED_TOTAL, new MessageInfo(generation - 1, 7, L""));
        send(WM_FEED_NEXT_PAGE,
             new MessageInfo(generation - 1, 0, L"/media?max_id=a_text_longer_than_a_short_one"));
        send(WM_FEED_END, new MessageInfo(generation - 1, -1, L""));
        sendPhoto(generation - 1, L"stale_and_longer_than_a_short_text.jpg", L"x y z");
        for (UINT message = WM_FEED_TOTAL; message <= WM_PRINT_PROGRESS; ++message)
            send(message, nullptr);
    }
    EXPECT_EQ(allocation::liveBlocks(), before);
    EXPECT_EQ(form()->photos.size(), 3u);
    EXPECT_EQ(form()->totalMediaCount, 45);
    EXPECT_EQ(form()->loadState, LoadState::pages);

    // No usable count: the end says nothing (no message box to wait for).
    const int next = startLoad(L"nocount", 0);
    send(WM_FEED_TOTAL, new MessageInfo(next, -1, L""));
    send(WM_FEED_END, new MessageInfo(next, 0, L""));
    EXPECT_FALSE(pagesMayCome(form()->loadState));
}

TEST_F(WindowProcedure, NextPageRequestsThePageUnlessStopped) {
    const int generation = startLoad(L"alice", 45);
    formtest::serviceSite().reset();
    form()->pageDownloader = acquireDownloader(form());
    bool complete = false;
    form()->pageDownloader->OnDownloadComplete = [&](gui::TObject*, bool) { complete = true; };
    form()->loadState = LoadState::pagesStopped;
    send(WM_FEED_NEXT_PAGE, new MessageInfo(generation, 0, L"/media?max_id=stopped"));
    form()->loadState = LoadState::pages;
    form()->pageRetryCount = 4;
    for (int repeat = 0; repeat < 2; ++repeat) {
        complete = false;
        send(WM_FEED_NEXT_PAGE, new MessageInfo(generation, 0, L"/media?max_id=1"));
        EXPECT_EQ(form()->samePageRepeatCount, repeat);
        EXPECT_EQ(form()->pageRetryCount, 0);
        ASSERT_TRUE(formtest::pumpUntil([&] { return complete; }));
    }
    EXPECT_EQ(formtest::serviceSite().countRequests("GET /alice/media?max_id=1"), 2);
    EXPECT_EQ(formtest::serviceSite().countRequests("GET /alice/media?max_id=stopped"), 0);
    releaseDownloader(form(), form()->pageDownloader);
    form()->pageDownloader = nullptr;
}

TEST_F(WindowProcedure, NextPageThatCannotBeQueuedEndsThePages) {
    formtest::MessageBoxWatcher boxes;
    // The slow profile page still downloads: the control takes no other page meanwhile.
    formtest::loadTyped(form(), L"slow");
    ASSERT_EQ(form()->loadState, LoadState::pageDownloading);
    send(WM_FEED_NEXT_PAGE, new MessageInfo(form()->pageGeneration, 0, L"/media"));
    ASSERT_TRUE(formtest::pumpUntil([&] { return !boxes.texts().empty(); }, 5000));
    EXPECT_EQ(boxes.texts().at(0), L"There are some temporary server issues. Please try again.");
    EXPECT_EQ(form()->loadState, LoadState::idle);
    EXPECT_EQ(form()->userNameImageButton->Tag(), 0);
}

// The user stops while a failed thumbnail waits for its retry pass, and the page failure that was
// queued before the Stop ends the pages after it: nothing is fetched until the user asks again.
TEST_F(WindowProcedure, AStopHoldsThroughAPageFailureQueuedBeforeIt) {
    formtest::MessageBoxWatcher boxes;
    formtest::loadTyped(form(), L"halfbroken");
    ASSERT_TRUE(formtest::pumpUntil(
        [&] {
            return !form()->lastPageSuffix.empty() && form()->thumbnailsDownloaderErrorRetryTimer->Enabled();
        },
        10000));
    // The test makes the due pass itself, after the Stop; a thumbnail asked for now is held back.
    form()->thumbnailsDownloaderErrorRetryTimer->SetEnabled(false);
    ASSERT_TRUE(formtest::serviceSite().setMode("thumb_delay_ms=60000"));
    // The second page's next failure is its last; the Stop is handled just before it.
    form()->pageRetryCount = 6;
    gui::TPxhl* pages = form()->pageDownloader;
    const gui::TPxhlDownloadCompleteEvent pageDone = pages->OnDownloadComplete;
    pages->OnDownloadComplete = [this, pageDone](gui::TObject* sender, bool result) {
        if (!result && form()->userNameImageButton->Tag() == 1)
            form()->userNameImageButtonBtnClick(nullptr);
        pageDone(sender, result);
    };
    ASSERT_TRUE(formtest::pumpUntil([&] { return !boxes.texts().empty(); }, 10000));
    EXPECT_EQ(boxes.texts()[0], L"There are some temporary server issues. Please try again.");
    EXPECT_EQ(form()->userNameImageButton->Tag(), 0);
    // The control changes its list only while it downloads nothing.
    gui::TPxhl* thumbnails = form()->thumbnailsDownloader;
    EXPECT_TRUE(thumbnails->RemoveFile(-1));
    form()->thumbnailsDownloaderErrorRetryTimerTimer(nullptr);
    EXPECT_TRUE(thumbnails->RemoveFile(-1));
}

// Stop and Go pressed in pairs where a page's download, its end and its reading meet (as its last
// bytes are in, just before and just after its end is handled): a load that ends on Go runs to its
// end, and one that ends on Stop fetches nothing more.
TEST_F(WindowProcedure, StopAndGoInQuickSuccessionHoldWhatTheLastPressSays) {
    for (const int presses : {12, 13}) {
        formtest::MessageBoxWatcher boxes;
        formtest::loadTyped(form(), L"big");
        int turn = 0, pressed = 0;
        bool pressing = false;  // no click comes while one is handled
        auto at = [&](int moment) {
            if (pressing || turn % 3 != moment)
                return;
            pressing = true;
            ++turn;
            for (int press = 0; press < 2 && pressed < presses; ++press, ++pressed)
                form()->userNameImageButtonBtnClick(nullptr);
            pressing = false;
        };
        gui::TPxhl* pages = form()->pageDownloader;
        pages->OnFileDownloadProgress = [&](gui::TObject*, long, const std::wstring& size,
                                            const std::wstring& got, long, const std::wstring&, long,
                                            double) {
            if (got == size)
                at(0);
        };
        const gui::TPxhlDownloadCompleteEvent pageDone = pages->OnDownloadComplete;
        pages->OnDownloadComplete = [&, pageDone](gui::TObject* sender, bool result) {
            at(1);
            pageDone(sender, result);
            at(2);
        };
        ASSERT_TRUE(formtest::pumpUntil([&] { return pressed == presses; }, 20000)) << pressed;
        if (presses % 2 == 0) {
            EXPECT_TRUE(formtest::pumpUntil([&] { return formtest::loaded(form(), 1000); }, 60000))
                << form()->visiblePhotos.size();
            EXPECT_TRUE(boxes.texts().empty());
            continue;
        }
        // The stopped load settles: its page read and the next one queued, or the pages ended.
        ASSERT_TRUE(formtest::pumpUntil(
            [&] { return queuedFileCount(pages) > 0 || form()->loadState == LoadState::thumbnailsStopped; },
            10000));
        const size_t fetched = formtest::serviceSite().requests().size();
        form()->thumbnailsDownloaderErrorRetryTimerTimer(nullptr);  // a retry pass is due
        formtest::pump(1500);
        EXPECT_EQ(formtest::serviceSite().requests().size(), fetched);
        EXPECT_EQ(form()->userNameImageButton->Tag(), 0);
    }
}

TEST_F(WindowProcedure, JobRecordsAreCheckedAndZipProgressIsThrottled) {
    sendPhoto(startLoad(L"alice", 1), L"1.jpg");
    form()->photos[0]->inUseByJob = 1;
    const int save = ++form()->saveGeneration;
    form()->jobWorkUnits = 10;
    form()->jobProgress = form()->jobShownProgress = 0;
    form()->copyDone = false;
    auto copied = [this](int32_t saveGeneration, int32_t index, uint8_t lastFile) {
        auto* record = new PhotoCopiedMessageInfo;
        record->saveGeneration = saveGeneration;
        record->thumbnailsGeneration = form()->thumbnailsGeneration;
        record->photoIndex = index;
        record->lastFile = lastFile;
        return record;
    };
    send(WM_PHOTO_COPIED, copied(save, 99999, 0));  // no such photo, no job entry: no progress
    send(WM_PHOTO_COPIED, copied(save - 1, 0, 1));  // clears the flag; the job part is stale
    EXPECT_EQ(form()->photos[0]->inUseByJob, 0);
    EXPECT_FALSE(form()->copyDone);
    send(WM_PHOTO_COPIED, copied(save, -7, 1));  // the last file ends the copying even without an entry
    EXPECT_TRUE(form()->copyDone);
    EXPECT_EQ(form()->jobProgress, 0.0);

    int redraws = 0;
    for (int i = 0; i < 30; ++i) {
        auto* share = new ZipArchiveMessageInfo;
        share->generation = save;
        share->share = 0.04;
        const double shown = form()->jobShownProgress;
        send(WM_ZIP_PROGRESS, share);
        redraws += form()->jobShownProgress != shown;
    }
    // Every third record: more than a hundredth of the job's 10 units each time.
    EXPECT_EQ(redraws, 10);
    form()->jobWorkUnits = 0;
}

TEST_F(WindowProcedure, MenuCommandsReachTheirItems) {
    std::vector<gui::TMenuItem*> items;
    for (int i = 0; i < form()->ComponentCount(); ++i) {
        auto* item = dynamic_cast<gui::TMenuItem*>(form()->Components(i));
        if (item && item->OnClick)
            items.push_back(item);
    }
    ASSERT_EQ(items.size(), 27u);
    gui::TObject* clicked = nullptr;
    for (gui::TMenuItem* item : items) {
        const gui::TNotifyEvent handler = item->OnClick;
        item->OnClick = [&](gui::TObject* sender) { clicked = sender; };
        send(WM_COMMAND, reinterpret_cast<void*>(static_cast<UINT_PTR>(item->Command())));
        EXPECT_EQ(clicked, item);
        item->OnClick = handler;
    }
}
