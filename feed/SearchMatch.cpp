/*
 * Tests caption words against search words without regard to case. The plain test compares every
 * search word with every caption word. The matcher makes the search words into locale sort keys
 * once and caches each caption word's key, so a rebuild does set lookups instead. The matcher
 * falls back to the plain test when any search word has no key. A caption word without a key is
 * compared with each search word in turn.
 */
#include "feed/SearchMatch.h"

#include "common/TextFunctions.h"

#include <windows.h>

#include <algorithm>

namespace {

bool hasWord(const WordList& words, const std::wstring& word) {
    for (const std::unique_ptr<std::wstring>& candidate : words) {
        // Null entries never match.
        if (candidate && compareStrings(*candidate, word, false) == 0) {
            return true;
        }
    }
    return false;
}

// The key by which CompareStringW of the user's locale, case aside, finds two words equal: equal
// keys exactly when the words compare equal. Empty when none can be made.
std::string sortKey(const std::wstring& word) {
    constexpr DWORD kFlags = LCMAP_SORTKEY | NORM_IGNORECASE;
    const int length = static_cast<int>(word.size());
    const int bytes =
        word.empty() ? 0 : LCMapStringW(LOCALE_USER_DEFAULT, kFlags, word.c_str(), length, nullptr, 0);
    // With LCMAP_SORTKEY, both calls count bytes, so a std::string of that many bytes is the
    // output buffer. A failed size query (bytes 0 or less) leaves the key empty, and the next test
    // returns it empty.
    std::string key(static_cast<size_t>(std::max(bytes, 0)), '\0');
    if (bytes <= 0 || LCMapStringW(LOCALE_USER_DEFAULT, kFlags, word.c_str(), length,
                                   reinterpret_cast<LPWSTR>(key.data()), bytes) != bytes)
        return std::string();
    return key;
}

}  // namespace

bool photoMatchesSearch(const WordList& captionWords, const WordList& searchWords, bool allWordsMustMatch) {
    for (const std::unique_ptr<std::wstring>& word : searchWords) {
        const bool found = word && hasWord(captionWords, *word);
        if (found && !allWordsMustMatch) {
            return true;
        }
        if (!found && allWordsMustMatch) {
            return false;
        }
    }
    // No early return means that all-words mode found every word (true even for no search words)
    // and any-word mode found none (false).
    return allWordsMustMatch;
}

SearchMatcher::SearchMatcher(const WordList& searchWords, bool allWordsMustMatch)
    : searchWords_(searchWords), allWordsMustMatch_(allWordsMustMatch) {
    for (const std::unique_ptr<std::wstring>& word : searchWords) {
        std::string key = word ? sortKey(*word) : std::string();
        // One null or keyless search word turns exact_ off for good; its empty key still goes into
        // the set.
        exact_ = exact_ && !key.empty();
        searchKeys_.insert(std::move(key));
    }
}

bool SearchMatcher::matches(const WordList& captionWords) {
    if (!exact_)
        return photoMatchesSearch(captionWords, searchWords_, allWordsMustMatch_);
    if (searchKeys_.empty())
        return allWordsMustMatch_;
    // The set holds distinct keys, so duplicate search words count once. For example, the search
    // "cat Cat" gives one key, and a single caption word "CAT" fills it.
    std::unordered_set<std::string> found;
    for (const std::unique_ptr<std::wstring>& word : captionWords) {
        if (!word)
            continue;
        const std::string& key = keyOf(*word);
        for (const std::string* searchKey : matchingKeys(*word, key)) {
            if (!allWordsMustMatch_)
                return true;
            found.insert(*searchKey);
        }
    }
    return allWordsMustMatch_ && found.size() == searchKeys_.size();
}

const std::string& SearchMatcher::keyOf(const std::wstring& word) {
    const auto known = captionKeys_.find(word);
    if (known != captionKeys_.end())
        return known->second;
    // The key is cached for the matcher's lifetime, empty keys included, so a word that gave no
    // key is not mapped again.
    return captionKeys_.emplace(word, sortKey(word)).first->second;
}

std::vector<const std::string*> SearchMatcher::matchingKeys(const std::wstring& word,
                                                            const std::string& key) {
    std::vector<const std::string*> keys;
    if (!key.empty()) {
        const auto search = searchKeys_.find(key);
        if (search != searchKeys_.end())
            keys.push_back(&*search);
        return keys;
    }
    // A word without a key (none can be made of an empty one) is compared with each search word.
    for (const std::unique_ptr<std::wstring>& searchWord : searchWords_) {
        if (compareStrings(word, *searchWord, false) == 0)
            keys.push_back(&*searchKeys_.find(sortKey(*searchWord)));
    }
    return keys;
}
