#pragma once
// The loaded items as the scan of a save job's target folder recognises their files, by name
// alone. Of items whose addresses end in one plain name (a family) one is saved under that name and
// the others under their id names; an older program version gave the plain name to the family's
// newest item instead, so an item's id name is its own whichever name it is saved under now.
#include <windows.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct LoadedItem {
    int32_t photoIndex = -1;
    FILETIME itemTime{};
};

class LoadedItemNames {
public:
    // plainName: what the item's address ends in; savedName: the name it is saved under now.
    void add(const LoadedItem& item, const std::wstring& plainName, const std::wstring& savedName,
             const std::wstring& id);

    // The item whose id name this is, unless another item is saved under it; null when none.
    const LoadedItem* byIdName(const std::wstring& name) const;
    // The items whose addresses end in this name, in the order added; null when none does.
    const std::vector<LoadedItem>* family(const std::wstring& plainName) const;

private:
    std::unordered_map<std::wstring, LoadedItem> idNames_;
    std::unordered_map<std::wstring, int32_t> savedNames_;
    std::unordered_map<std::wstring, std::vector<LoadedItem>> families_;
};
