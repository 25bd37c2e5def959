/*
 * Checks the user-name history, how typed or pasted names are cut down to a user name, the keys
 * that move through the history dropdown, and the geometry and tooltip text of a thumbnail tile.
 * Only the first test opens the form, writing a stored history to the settings key before loading
 * it. The rest call free functions directly.
 */
#include "FormTestSupport.h"
#include "mainwindow/HistoryNavigation.h"
#include "mainwindow/TileGeometry.h"
#include "mainwindow/UserNameRules.h"
#include "saving/Settings.h"

#include <gtest/gtest.h>

namespace {

TEST(UserNameHistory, StoredNamesLoadWithoutReadingTheListBackAndKeepTheFirstSpellingAndItsFolder) {
    formtest::WorkFolderSetting setting;
    TForm1* form = formtest::openForm();
    // Each entry is a name, a newline and a folder; the two spellings of alice test which one
    // wins.
    std::vector<std::wstring> stored{L"bob\n", L"Alice\nC:\\first", L"ALICE\nC:\\second"};
    for (int i = 0; i < 300; ++i)
        stored.push_back(L"user" + std::to_wstring(i));
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, settingsKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    regWriteMultiString(key, L"usernames", stored);
    RegCloseKey(key);
    int rowsRead = 0;  // each name added read every row back: the start grew with the square of the history
    // The hook counts LB_GETTEXT and then forwards to WndProc, so the list box keeps working while
    // it is watched.
    form->userNameListBox->WindowProc = [&](gui::TMessage& message) {
        rowsRead += message.Msg == LB_GETTEXT;
        form->userNameListBox->WndProc(message);
    };
    form->loadSettings();
    EXPECT_EQ(rowsRead, 0);
    // 3 + 300 entries load as 302 because ALICE repeats Alice without regard to case.
    EXPECT_EQ(form->userNameListBox->Items()->Count(), 302);
    EXPECT_EQ(findUserFolder(form->userNameFolders, L"alice"), L"C:\\first");
    // False because user7 is already present in a different case.
    EXPECT_FALSE(form->addUserNameToHistory(L"USER7"));
    delete form;
}

TEST(UserNameRules, TypedNamesAndPastedLinks) {
    EXPECT_EQ(L"alice", extractUserName(L"  Alice "));
    EXPECT_EQ(L"alice", extractUserName(L"http://127.0.0.1:18080/Alice/"));
    EXPECT_EQ(L"bob", extractUserName(L"http://127.0.0.1:18080/Bob//"));
    // Links shared from phones carry a query or a fragment, which belong to no name.
    for (const wchar_t* link : {L"http://host/alice/?hl=en", L"http://host/Alice?igsh=abc", L"host/alice#top",
                                L"host/alice/#a/b?c/"})
        EXPECT_EQ(L"alice", extractUserName(link)) << link;
    // Whitespace inside the name is removed too, including the ideographic space U+3000.
    EXPECT_EQ(L"alice", extractUserName(L"host/ al\tice \u3000/"));
    EXPECT_EQ(L"", extractUserName(L"///"));
    EXPECT_EQ(L"", extractUserName(L" / "));
}

TEST(HistoryNavigation, PrefixAndKeys) {
    const std::vector<std::wstring> names = {L"alice", L"bob", L"bobby", L"carol"};
    // The match ignores case, and bob is returned rather than bobby because it comes first.
    EXPECT_EQ(1, findUserNamePrefix(names, L"BO"));
    EXPECT_EQ(-1, findUserNamePrefix(names, L""));

    int pending = 1;
    // While a prefix match is pending, the first Down goes to it and clears pending to -1.
    EXPECT_EQ(1, moveHistorySelection(VK_DOWN, -1, pending, 12, 7));  // the match, then onwards
    EXPECT_EQ(-1, pending);
    EXPECT_EQ(2, moveHistorySelection(VK_DOWN, 1, pending, 12, 7));
    EXPECT_EQ(0, moveHistorySelection(VK_UP, -1, pending, 12, 7));
    EXPECT_EQ(7, moveHistorySelection(VK_NEXT, -1, pending, 12, 7));
    // 6 + 7 = 13 is clamped to the last row, 11, of 12.
    EXPECT_EQ(11, moveHistorySelection(VK_NEXT, 6, pending, 12, 7));
    EXPECT_EQ(2, moveHistorySelection(VK_PRIOR, 9, pending, 12, 7));
    pending = 4;
    // A pending match takes precedence over the key and the current row.
    EXPECT_EQ(4, moveHistorySelection(VK_UP, 9, pending, 12, 7));
    pending = 0;
    EXPECT_EQ(-1, moveHistorySelection(VK_DOWN, -1, pending, 0, 7));

    EXPECT_EQ(1, historyDropDownRows(0, 8));
    EXPECT_EQ(3, historyDropDownRows(3, 8));
    // Rows are at least 1 even for an empty history, and never more than the limit of 8.
    EXPECT_EQ(8, historyDropDownRows(12, 8));
    EXPECT_TRUE(keyUpLooksUpPrefix('B', false));
    EXPECT_TRUE(keyUpLooksUpPrefix('V', true));
    // With the flag set, V looks up the prefix and C does not.
    EXPECT_FALSE(keyUpLooksUpPrefix('C', true));
    EXPECT_FALSE(keyUpLooksUpPrefix(VK_DOWN, false));
}

TEST(TileGeometry, PartsMarkAndTooltip) {
    EXPECT_EQ(3, tileBorder(true, false).width);
    EXPECT_EQ(0x4DF3FFu, tileBorder(false, true).colour);

    const auto parts = placeTileParts({100, 50, 150, 150}, 3, {{24, 24}, {24, 24}, {30, 30}});
    EXPECT_EQ(128, parts[shadowBottom].width);
    // The border's side is the tile's 150 plus 3 on each edge, 156.
    EXPECT_EQ(156, parts[borderRight].height);
    EXPECT_EQ(229, parts[openPageButton].left);
    EXPECT_EQ(170, parts[selectionMark].top);

    const TileBounds small = videoMarkBounds(150, 150);
    // Centred: (150 - 35) / 2 rounds down to 57; for the large tile (306 - 72) / 2 = 117.
    EXPECT_EQ(57, small.left);
    EXPECT_EQ(35, small.width);
    const TileBounds large = videoMarkBounds(306, 306);
    EXPECT_EQ(117, large.top);
    EXPECT_EQ(72, large.height);

    EXPECT_EQ(L"March 5, 2014 - sea", tileTooltipText(L"March 5, 2014", L"sea"));
    // The separator appears only when both parts are present.
    EXPECT_EQ(L"sea", tileTooltipText(L"", L"sea"));
    EXPECT_EQ(L"", tileTooltipText(L"", L""));
}

}  // namespace
