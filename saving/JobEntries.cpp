/*
 * Keeps the owning list and both id maps in step. push_back stores raw pointers in the maps before
 * the owner moves into the list, and clear empties the maps before destroying the entries.
 */
#include "saving/JobEntries.h"

namespace {

PhotoDownload* lookUp(const std::unordered_map<int32_t, PhotoDownload*>& index, int32_t key) {
    const auto found = index.find(key);
    // A negative key returns null without relying on the map; push_back never stores negative ids.
    return key < 0 || found == index.end() ? nullptr : found->second;
}

}  // namespace

void JobEntries::push_back(std::unique_ptr<PhotoDownload> entry) {
    if (!entry)
        return;
    if (entry->fileId >= 0)
        byFileId_.emplace(entry->fileId, entry.get());
    if (entry->photoIndex >= 0)
        byPhotoIndex_.emplace(entry->photoIndex, entry.get());
    entries_.push_back(std::move(entry));
}

void JobEntries::clear() {
    byFileId_.clear();
    byPhotoIndex_.clear();
    entries_.clear();
}

PhotoDownload* JobEntries::withFileId(int32_t fileId) const {
    return lookUp(byFileId_, fileId);
}

PhotoDownload* JobEntries::withPhotoIndex(int32_t photoIndex) const {
    return lookUp(byPhotoIndex_, photoIndex);
}
