/*
 * Builds, removes and looks up the control's download items, and answers GetFileInfo and
 * GetFileSegmentInfo as text. push, erase and clear are the only members here that change items_,
 * and each changes orders_ and the FileListIndex with it, so the three stay in step. Lookups by id
 * go through the index, and a list position is found by a binary search of orders_. The operations
 * take the control lock themselves, while containsUrl relies on the lock its callers already hold.
 */
#include "downloadcontrol/engine/FileList.h"

#include <algorithm>
#include <cstdio>

#include "downloadcontrol/ControlUtilities.h"
#include "downloadcontrol/ScrambledText.h"
#include "downloadcontrol/engine/TransferPlan.h"

namespace {

// Given for an unknown file, field or segment (the error code tells which).
std::wstring placeholderText() {
    return std::wstring();
}

// Field 7 while no estimate can be made.
std::wstring unknownRemainingTimeText() {
    static constexpr auto kUnknown = scrambleText(L"-1");
    return UnscrambleString(kUnknown.chars);
}

std::wstring numberText(int64_t value) {
    static constexpr auto kFormat = scrambleText(L"%I64d");
    return formatText(UnscrambleString(kFormat.chars).c_str(), value);
}

std::wstring rateText(double value) {
    static constexpr auto kFormat = scrambleText(L"%.2f");
    return formatText(UnscrambleString(kFormat.chars).c_str(), value);
}

// Cuts "|low-high" off a save path and reads the file time from it.
void splitFileTime(std::wstring& savePath, FILETIME& fileTime) {
    // Only the last bar counts. "D:\a.zip|100-200" leaves "D:\a.zip" with low 100 and high 200. A
    // number that does not read stays 0, and a zero time is never stamped, but the tail is cut off
    // all the same.
    const std::size_t bar = savePath.rfind(L'|');
    if (bar == std::wstring::npos) {
        return;
    }
    unsigned int low = 0;
    unsigned int high = 0;
    std::swscanf(savePath.c_str() + bar + 1, L"%u-%u", &low, &high);
    fileTime.dwLowDateTime = low;
    fileTime.dwHighDateTime = high;
    savePath.erase(bar);
}

}  // namespace

int32_t FileList::addFile(const AddFileRequest& request, LastErrorHolder& errors, std::size_t* index) {
    auto item = std::make_unique<DownloadItem>();
    // Only option 1 selects TLS on its own port. A URL that does not parse is refused before the
    // lock is taken, and the unfinished item is freed on return.
    if (!item->setUrl(request.url, request.options == 1)) {
        errors.setError(ErrUrlParse);
        return -1;
    }
    item->state = DownloadStateNew;

    std::wstring savePath = request.savePath;
    splitFileTime(savePath, item->fileTime);
    item->displayFileName = trimText(request.displayFileName);
    // The time is split off before trimming, so blanks in front of the bar go too.
    item->savePath = trimText(savePath);
    item->referer = request.referer;
    item->userName = request.userName;
    item->password = request.password;

    // An unreadable or negative size becomes -1 ("not known"). remaining starts equal to it, as
    // nothing has been downloaded yet.
    const int64_t size = parseInt64(request.fileSize, -1);
    item->size = size < 0 ? -1 : size;
    item->remaining = item->size;
    item->requestedSegmentCount = request.segmentCount > 0 ? request.segmentCount : kDefaultSegmentCount;

    CriticalSectionLock lock(lock_);
    // The id is drawn before the duplicate check, so a refused URL still uses it up. After ids 0
    // and 1, a duplicate takes 2 and the next file gets 3.
    item->fileId = nextFileId_++;
    if (containsUrl(item->url)) {
        errors.setError(ErrDuplicateUrl);
        return -1;
    }
    const int32_t fileId = item->fileId;
    push(std::move(item));
    // push appends at the back, so the new item is always the last one.
    if (index) {
        *index = items_.size() - 1;
    }
    return fileId;
}

void FileList::push(std::unique_ptr<DownloadItem> item) {
    // The index hands out a rising order, and that order is stored at the same position as the
    // item, so orders_ stays increasing and parallel to items_.
    orders_.push_back(index_.added(item.get()));
    items_.push_back(std::move(item));
}

std::ptrdiff_t FileList::removeFile(int32_t fileId) {
    CriticalSectionLock lock(lock_);
    const std::ptrdiff_t index = indexOf(fileId);
    if (index >= 0) {
        erase(static_cast<std::size_t>(index));
    }
    return index;
}

void FileList::erase(std::size_t index) {
    CriticalSectionLock lock(lock_);
    if (index >= items_.size()) {
        return;
    }
    // The index is updated while the item still exists, because erasing it from items_ frees it.
    // orders_ loses the entry at the same position.
    index_.removed(items_[index].get());
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    orders_.erase(orders_.begin() + static_cast<std::ptrdiff_t>(index));
}

void FileList::clear() {
    CriticalSectionLock lock(lock_);
    index_.clear();
    items_.clear();
    orders_.clear();
    // Ids restart at 0 only here; removeFile and erase leave nextFileId_ as it is.
    nextFileId_ = 0;
}

std::unique_ptr<DownloadItem> FileList::append(std::unique_ptr<DownloadItem> item, LastErrorHolder& errors) {
    CriticalSectionLock lock(lock_);
    // This is raised before the duplicate check, so even a refused item's id is never handed out
    // again by addFile.
    if (item->fileId >= nextFileId_) {
        nextFileId_ = item->fileId + 1;
    }
    if (containsUrl(item->url)) {
        errors.setError(ErrDuplicateUrl);
        // On refusal the caller gets the item back and keeps owning it.
        return item;
    }
    push(std::move(item));
    return nullptr;
}

std::ptrdiff_t FileList::indexOf(int32_t fileId) const {
    return indexOfItem(find(fileId));
}

std::ptrdiff_t FileList::indexOfItem(const DownloadItem* item) const {
    uint64_t order = 0;
    if (!item || !index_.order(item, order)) {
        return -1;
    }
    // orders_ has gaps where items were erased, so the place is found by binary search. For orders
    // 0, 1 and 3, an item with order 3 gives index 2.
    const auto found = std::lower_bound(orders_.begin(), orders_.end(), order);
    return found == orders_.end() || *found != order ? -1 : found - orders_.begin();
}

bool FileList::containsUrl(const std::wstring& url) const {
    // A locale comparison of every listed URL made a long queue's AddFile slow (about a millisecond
    // an item at a thousand under Wine); the items' sort keys compare the same way, and are counted
    // beside the list. Only URLs without a key are compared one by one.
    const std::string key = caseBlindSortKey(url);
    // A listed URL with the same sort key counts as a match.
    if (!key.empty() && index_.urlsWithKey(key) > 0) {
        return true;
    }
    // A keyed URL can match a keyless one only through the walk below; when no keyless URL is
    // listed, there is no match.
    if (!key.empty() && index_.urlsWithoutKey() == 0) {
        return false;
    }
    for (const auto& item : items_) {
        // Pairs where both sides have keys were already settled by the counts. Only pairs where
        // one side lacks a key are compared as text.
        if ((key.empty() || item->urlKey.empty()) && compareText(item->url, url, false) == 0) {
            return true;
        }
    }
    return false;
}

std::wstring FileList::fileInfo(int32_t fileId, int32_t field, LastErrorHolder& errors) const {
    CriticalSectionLock lock(lock_);
    // This field is answered before the lookup, so even an unknown id gets the count.
    if (field == FileInfoFileCount) {
        return numberText(static_cast<int64_t>(items_.size()));
    }
    const DownloadItem* item = find(fileId);
    if (!item) {
        errors.setError(ErrNoSuchFile);
        return placeholderText();
    }
    switch (field) {
    case FileInfoUrl:
        return item->url;
    case FileInfoReplyText:
        return item->replyText;
    case FileInfoState:
        return numberText(item->state);
    case FileInfoSize:
        return numberText(item->size);
    case FileInfoDownloaded:
        return numberText(item->downloaded);
    case FileInfoElapsedSeconds:
        // Whole seconds, with any remainder dropped.
        return numberText(item->elapsed / kTicksPerSecond);
    case FileInfoRemaining:
        return numberText(item->remaining);
    case FileInfoRemainingSeconds: {
        // An estimate needs a known size, some bytes and at least a second of transfer. A file
        // whose downloaded count equals its size, an empty one for instance, also shows its stored
        // time. Every other file gets the unknown text.
        const bool estimated = item->size >= 0 && item->downloaded > 0 && item->elapsed >= kTicksPerSecond;
        if (estimated || item->downloaded == item->size) {
            return numberText(item->remainingTime / kTicksPerSecond);
        }
        return unknownRemainingTimeText();
    }
    case FileInfoRate:
        return rateText(item->rate);
    case FileInfoSegmentCount:
        // -1 while the file has no segments.
        return numberText(item->segments.empty() ? -1 : static_cast<int64_t>(item->segments.size()));
    case FileInfoRequestedSegmentCount:
        return numberText(item->requestedSegmentCount);
    case FileInfoFinalPath:
        return item->finalPath();
    case FileInfoReferer:
        return item->referer;
    case FileInfoUserName:
        return item->userName;
    case FileInfoPassword:
        return item->password;
    case FileInfoDisplayFileName:
        return item->displayFileName;
    case FileInfoNameFromUrl:
        return item->nameFromUrl;
    default:
        errors.setError(ErrFileInfoField);
        return placeholderText();
    }
}

std::wstring FileList::segmentInfo(int32_t fileId, int32_t segmentIndex, int32_t field,
                                   LastErrorHolder& errors) const {
    CriticalSectionLock lock(lock_);
    const DownloadItem* item = find(fileId);
    if (!item) {
        errors.setError(ErrNoSuchFile);
        return placeholderText();
    }
    // A negative index is rejected before the unsigned comparison.
    if (segmentIndex < 0 || static_cast<std::size_t>(segmentIndex) >= item->segments.size()) {
        errors.setError(ErrSegmentIndex);
        return placeholderText();
    }
    const FileSegment& segment = *item->segments[static_cast<std::size_t>(segmentIndex)];
    switch (field) {
    case SegmentInfoStart:
        return numberText(segment.start);
    case SegmentInfoSize:
        return numberText(segment.size);
    case SegmentInfoDownloaded:
        return numberText(segment.downloaded);
    default:
        errors.setError(ErrSegmentInfoField);
        return placeholderText();
    }
}
