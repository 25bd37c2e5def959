/*
 * Checks that URL and server text become one lowercase, folder-free file name: forbidden
 * characters turn into underscores, device names get a leading underscore, long names are cut and
 * clashing names take an id suffix.
 */
#include <gtest/gtest.h>

#include "common/SafeFileName.h"

TEST(SafeFileName, ServerTextGivesOnePlainNameInsideTheFolder) {
    EXPECT_EQ(fileNameFromUrl(L"http://cdn.example/u/AbC_1.JPG?sig=1/2#x/y", L"9"), L"abc_1.jpg");
    EXPECT_EQ(fileNameFromUrl(L"http://cdn.example/a/..", L"a/b:c"), L"a_b_c");
    EXPECT_EQ(fileNameFromUrl(L"http://cdn.example", L""), L"_");
    EXPECT_EQ(makeSafeFileName(L"..\\evil.exe:stream<>\"|?*\x01. ."), L".._evil.exe_stream_______");
    EXPECT_EQ(makeSafeFileName(L"Com7 .mp4"), L"_com7 .mp4");
    EXPECT_EQ(makeSafeFileName(L"console.jpg"), L"console.jpg");
    // 300 characters plus ".jpg" are cut to 196 before the extension, 200 in all, and lowercased.
    EXPECT_EQ(makeSafeFileName(std::wstring(300, L'X') + L".jpg"), std::wstring(196, L'x') + L".jpg");
    const std::wstring hex = L"0123456789abcdef0123456789abcdef";
    EXPECT_EQ(workFileName(L"A/b", L"http://h/c/1.JPG?x=.exe", hex), L"a_b_" + hex + L".jpg");
    // An unrecognised extension such as ".jpeg12" is dropped, not kept.
    EXPECT_EQ(workFileName(L"a", L"http://h/a.b/f.jpeg12", hex), L"a_" + hex);
    // An item whose id name another item's address ends in takes the next id name.
    const auto taken = [](const std::wstring& name) { return name == L"pic.jpg" || name == L"pic_4.jpg"; };
    EXPECT_EQ(distinctFileName(L"pic.jpg", L"4", taken), L"pic_4_2.jpg");
}
