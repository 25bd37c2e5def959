#pragma once
// The running job's entries, one a file, in the order they were added; the list owns them. An entry
// is also found by its file id and by its photo index (the first entry added with either), through an
// index kept beside the list, so that a job of twenty thousand files finds a file's entry at each of
// its events as fast as a job of ten. The ids are read when an entry is added.
#include "saving/JobRecords.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class JobEntries {
public:
    using List = std::vector<std::unique_ptr<PhotoDownload>>;

    void push_back(std::unique_ptr<PhotoDownload> entry);
    void clear();

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    const std::unique_ptr<PhotoDownload>& operator[](std::size_t index) const { return entries_[index]; }
    const std::unique_ptr<PhotoDownload>& back() const { return entries_.back(); }
    List::const_iterator begin() const { return entries_.begin(); }
    List::const_iterator end() const { return entries_.end(); }

    // Null when no entry has it; -1 finds nothing.
    PhotoDownload* withFileId(int32_t fileId) const;
    PhotoDownload* withPhotoIndex(int32_t photoIndex) const;

private:
    List entries_;
    std::unordered_map<int32_t, PhotoDownload*> byFileId_;
    std::unordered_map<int32_t, PhotoDownload*> byPhotoIndex_;
};
