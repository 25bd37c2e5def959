#include "saving/LoadedItemNames.h"

#include "common/SafeFileName.h"

void LoadedItemNames::add(const LoadedItem& item, const std::wstring& plainName,
                          const std::wstring& savedName, const std::wstring& id) {
    idNames_.emplace(idFileName(plainName, id), item);
    // When its id name was taken already, the name it holds carries "_2" or more.
    if (savedName != plainName)
        idNames_.emplace(savedName, item);
    savedNames_.emplace(savedName, item.photoIndex);
    families_[plainName].push_back(item);
}

const LoadedItem* LoadedItemNames::byIdName(const std::wstring& name) const {
    const auto found = idNames_.find(name);
    if (found == idNames_.end())
        return nullptr;
    // An address may end in another item's id name: the file is that address's item's.
    const auto saved = savedNames_.find(name);
    return saved == savedNames_.end() || saved->second == found->second.photoIndex ? &found->second : nullptr;
}

const std::vector<LoadedItem>* LoadedItemNames::family(const std::wstring& plainName) const {
    const auto found = families_.find(plainName);
    return found == families_.end() ? nullptr : &found->second;
}
