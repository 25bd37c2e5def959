#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "mainwindow/Photo.h"
#include "mainwindow/PhotoFileNames.h"
#include "mainwindow/WorkerMessageRules.h"

TEST(WorkerMessageRules, FeedEndOutcomesAndItemTimeBorrow) {
    EXPECT_EQ(feedEndMessage(0, -1, 0, L"bob"), L"Instagram user \"bob\" doesn't have public photos.");
    EXPECT_EQ(feedEndMessage(45, -1, 20, L"bob"),
              L"There are some temporary server issues. Please try again.");
    EXPECT_EQ(feedEndMessage(45, 0, 45, L"bob"), L"");
    EXPECT_EQ(feedEndMessage(45, 0, 44, L"bob"), L"1 photo cannot be downloaded. Please try again.");
    EXPECT_EQ(feedEndMessage(45, 0, 40, L"bob"), L"5 photos cannot be downloaded. Please try again.");
    EXPECT_EQ(feedEndMessage(-1, 0, 10, L"bob"), L"");  // no usable count: never "-11 photos ..."

    const FILETIME next = itemTimeAfter(FILETIME{0x10, 7});
    EXPECT_EQ(next.dwHighDateTime, 6u);
    EXPECT_EQ(next.dwLowDateTime, 0x10u - 30000000u);
}

TEST(WorkerMessageRules, MenuCommandsPassOverItemsWithoutAHandler) {
    struct Item {
        UINT command;
        std::function<void(Item*)> OnClick;
        UINT Command() const { return command; }
    };
    auto click = [](Item*) {};
    Item withoutHandler{7, nullptr}, first{7, click}, second{7, click}, other{8, click};
    const std::vector<Item*> items{nullptr, &withoutHandler, &other, &first, &second};
    EXPECT_EQ(menuCommandTarget(items, 7), &first);
    EXPECT_EQ(menuCommandTarget(items, 9), nullptr);
}

TEST(WorkerMessageRules, WorkFileNamesAreUniqueLowerCaseHex) {
    std::set<std::wstring> names;
    for (int i = 0; i < 1000; ++i)
        names.insert(makeGuidFileName());
    EXPECT_EQ(names.size(), 1000u);
    EXPECT_EQ(names.begin()->size(), 32u);
    EXPECT_EQ(names.begin()->find_first_not_of(L"0123456789abcdef"), std::wstring::npos);
}

// Items whose addresses end in pic.jpg, and z whose address ends in item 4's id name, loaded newest
// first, then again with 4 new on top: the oldest holds the plain name, and no item's name changes.
TEST(WorkerMessageRules, ItemsKeepTheirNamesWhenNewerItemsWithTheSameFileNameAppear) {
    std::vector<std::pair<std::wstring, std::wstring>> items = {{L"z", L"http://h/pic_4.jpg"},
                                                                {L"3", L"http://h/c/PIC.jpg?v=3"},
                                                                {L"2", L"http://h/b/pic.jpg"},
                                                                {L"1", L"http://h/a/pic.jpg"}};
    for (const wchar_t* expected : {L"z:pic_4.jpg 3:pic_3.jpg 2:pic_2.jpg 1:pic.jpg ",
                                    L"4:pic_4_2.jpg z:pic_4.jpg 3:pic_3.jpg 2:pic_2.jpg 1:pic.jpg "}) {
        std::vector<std::unique_ptr<Photo>> photos;
        StringKeyCollection names;
        std::wstring given;
        for (const auto& [id, url] : items) {
            photos.push_back(std::make_unique<Photo>(L"", url, L"", L"", L"", L"", id, 0, nullptr));
            nameArrivingPhoto(*photos.back(), names);
        }
        for (const auto& photo : photos) {
            StringKey found;
            EXPECT_TRUE(names.find(photo->fileName, found) && found.value == photo.get()) << photo->id;
            given += photo->id + L":" + photo->fileName + L" ";
        }
        EXPECT_EQ(given, expected);
        items.insert(items.begin(), {L"4", L"http://h/d/pic.jpg"});
    }
}
