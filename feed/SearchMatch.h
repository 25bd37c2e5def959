#pragma once
// The caption search's word test, shared by the thumbnail batches (photos arriving while a search
// is active) and the search itself.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using WordList = std::vector<std::unique_ptr<std::wstring>>;

// Any-word mode: some search word equals some caption word (false when either list is empty).
// All-words mode: every search word equals some caption word (true for an empty search). Words
// are compared without regard to case.
bool photoMatchesSearch(const WordList& captionWords, const WordList& searchWords, bool allWordsMustMatch);

// The same test for many photos in a row (a rebuild of the visible list): the search words are
// turned once into the sort keys by which the system compares them without regard to case, and each
// caption word's key is made once per rebuild and looked up, instead of a comparison of every search
// word with every caption word of every photo. Words without a key are compared as above.
class SearchMatcher {
public:
    SearchMatcher(const WordList& searchWords, bool allWordsMustMatch);
    bool matches(const WordList& captionWords);

private:
    const std::string& keyOf(const std::wstring& word);
    // The search words' keys that a caption word (with its key) equals.
    std::vector<const std::string*> matchingKeys(const std::wstring& word, const std::string& key);

    const WordList& searchWords_;
    bool allWordsMustMatch_;
    bool exact_ = true;  // every search word has a key
    std::unordered_set<std::string> searchKeys_;
    std::unordered_map<std::wstring, std::string> captionKeys_;
};
