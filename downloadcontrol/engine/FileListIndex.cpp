/*
 * Keeps FileList's lookups in hash maps that added and removed update: each listed item's order,
 * id and URL key; the items per id; a count per URL key; and a count of keyless URLs. removed
 * undoes what added stored, not what the item's fields say now.
 */
#include "downloadcontrol/engine/FileListIndex.h"

#include <algorithm>

#include "downloadcontrol/engine/DownloadItem.h"

uint64_t FileListIndex::added(DownloadItem* item) {
    // clear does not reset nextOrder_, so orders keep rising across clears.
    const uint64_t order = nextOrder_++;
    // The id and key are copied here, so removed takes back exactly what was counted even if the
    // item's fields have changed since.
    listed_[item] = Listed{order, item->fileId, item->urlKey};
    // Items are appended at the list's end, so each id's vector stays in list order.
    byId_[item->fileId].push_back(item);
    if (item->urlKey.empty()) {
        ++urlsWithoutKey_;
    } else {
        ++urlKeys_[item->urlKey];
    }
    return order;
}

void FileListIndex::removed(const DownloadItem* item) {
    const auto found = listed_.find(item);
    // An item that is not listed is ignored.
    if (found == listed_.end()) {
        return;
    }
    const Listed& entry = found->second;
    const auto sameId = byId_.find(entry.fileId);
    if (sameId != byId_.end()) {
        std::vector<DownloadItem*>& items = sameId->second;
        items.erase(std::find(items.begin(), items.end(), item));
        if (items.empty()) {
            byId_.erase(sameId);
        }
    }
    if (entry.urlKey.empty()) {
        --urlsWithoutKey_;
    } else if (const auto key = urlKeys_.find(entry.urlKey); key != urlKeys_.end() && --key->second == 0) {
        urlKeys_.erase(key);
    }
    listed_.erase(found);
}

void FileListIndex::clear() {
    listed_.clear();
    byId_.clear();
    urlKeys_.clear();
    urlsWithoutKey_ = 0;
}

DownloadItem* FileListIndex::withId(int32_t fileId) const {
    const auto found = byId_.find(fileId);
    // Empty vectors are erased by removed, so front exists and is the earliest appended listed
    // item with that id.
    return found == byId_.end() ? nullptr : found->second.front();
}

bool FileListIndex::order(const DownloadItem* item, uint64_t& order) const {
    const auto found = listed_.find(item);
    if (found == listed_.end()) {
        return false;
    }
    order = found->second.order;
    return true;
}

std::size_t FileListIndex::urlsWithKey(const std::string& key) const {
    const auto found = urlKeys_.find(key);
    return found == urlKeys_.end() ? 0 : found->second;
}
