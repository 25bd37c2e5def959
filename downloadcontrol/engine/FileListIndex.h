#pragma once
// What the control's queue looks its items up by, kept beside the list: the items with a file id, an
// item's place in the order of appending, and the URLs listed (by their case-blind sort keys). With it
// AddFile's duplicate check, the lookup of a file by its id at every event and GetFileInfo, and the
// place of a finished file cost the same for a queue of twenty thousand files as for one of ten.
// FileList keeps it up to date under the control lock.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class DownloadItem;

class FileListIndex {
public:
    // An item appended at the end of the list; its place in the order of appending, larger than
    // every earlier one's.
    uint64_t added(DownloadItem* item);
    // An item that leaves the list.
    void removed(const DownloadItem* item);
    void clear();

    // The first item with this id in list order; null when none is listed.
    DownloadItem* withId(int32_t fileId) const;
    // The item's place in the order of appending; false when it is not listed (it is never read).
    bool order(const DownloadItem* item, uint64_t& order) const;
    // How many listed items have a URL with this sort key, and how many have a URL without one.
    std::size_t urlsWithKey(const std::string& key) const;
    std::size_t urlsWithoutKey() const { return urlsWithoutKey_; }

private:
    struct Listed {
        uint64_t order;
        int32_t fileId;
        std::string urlKey;
    };

    uint64_t nextOrder_ = 0;
    std::unordered_map<const DownloadItem*, Listed> listed_;
    // Items of one id in list order: ids repeat only among files resumed from their headers.
    std::unordered_map<int32_t, std::vector<DownloadItem*>> byId_;
    std::unordered_map<std::string, std::size_t> urlKeys_;
    std::size_t urlsWithoutKey_ = 0;
};
