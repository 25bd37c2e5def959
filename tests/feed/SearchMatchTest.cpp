// The caption search's word test for one photo and for a rebuild of many: the same answers.
#include "feed/SearchMatch.h"

#include <gtest/gtest.h>

namespace {

// Builds a WordList that owns a copy of each literal; an empty list of literals gives an empty
// WordList.
WordList words(std::initializer_list<const wchar_t*> texts) {
    WordList list;
    for (const wchar_t* text : texts)
        list.push_back(std::make_unique<std::wstring>(text));
    return list;
}

TEST(SearchMatch, ARebuildAnswersAsTheTestOfOnePhoto) {
    // The captions cover mixed case, non-ASCII letters, repeated words and an empty caption.
    const WordList captions[] = {words({L"sun", L"and", L"sea", L"café"}),
                                 words({L"zürich", L"ελλάδα", L"東京"}), words({L"Sun", L"SEA"}), words({}),
                                 words({L"beach", L"sun", L"sun"})};
    const WordList searches[] = {words({L"sun"}),         words({L"sun", L"sea"}),
                                 words({L"CAFÉ"}),        words({L"ZÜRICH", L"Ελλάδα"}),
                                 words({L"sea", L"sea"}), words({})};
    // Every search, empty and repeated ones included, is checked in both modes against every
    // caption, and each answer must equal photoMatchesSearch.
    for (const WordList& search : searches)
        for (bool allWords : {false, true}) {
            SearchMatcher matcher(search, allWords);
            for (const WordList& caption : captions)
                EXPECT_EQ(matcher.matches(caption), photoMatchesSearch(caption, search, allWords))
                    << search.size() << " words, " << caption.size() << " in the caption, all " << allWords;
        }
    // With all words required, the differently cased "Sun SEA" matches, while "beach sun sun"
    // lacks sea.
    SearchMatcher both(searches[1], true);
    EXPECT_TRUE(both.matches(captions[2]));
    EXPECT_FALSE(both.matches(captions[4]));
}

}  // namespace
