#include "saving/CopyPhotosThread.h"

#include "common/PathFunctions.h"
#include "saving/JobRecords.h"
#include "saving/JobStopFlag.h"
#include "saving/PostRecord.h"

#include <memory>

namespace {

// Copies to a name that is not taken: a copy that may replace its target first looks for that
// target, and under some hosts every look for a name that is not there reads the whole folder. A
// file of that name left behind by an ended process is removed first.
bool copyToNewFile(const std::wstring& source, const std::wstring& part) {
    if (CopyFileW(source.c_str(), part.c_str(), TRUE))
        return true;
    return GetLastError() == ERROR_FILE_EXISTS && DeleteFileW(part.c_str()) &&
           CopyFileW(source.c_str(), part.c_str(), TRUE);
}

// 0, or why the file could not be copied. The copy is made beside the target under a name of this
// thread's own and takes the target's name in one step: another writer (another copy of the program
// saving the same item) never meets it half-written, and a failure removes nothing but that copy. A
// target that is there whole all the same was saved by another writer: the item is saved.
DWORD copyPhoto(const std::wstring& source, const std::wstring& target) {
    const std::wstring part = makeLongPath(target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                           std::to_wstring(GetCurrentThreadId()) + L".tmp");
    if (copyToNewFile(makeLongPath(source), part) &&
        MoveFileExW(part.c_str(), makeLongPath(target).c_str(), MOVEFILE_REPLACE_EXISTING))
        return 0;
    const DWORD error = GetLastError();
    DeleteFileW(part.c_str());
    if (isExistingFile(target))
        return 0;
    return error != 0 ? error : ERROR_WRITE_FAULT;
}

void copyPhotos(CopyPhotosParams& params) {
    const size_t count = params.sourcePaths.size();
    for (size_t i = 0; i < count; ++i) {
        auto record = std::make_unique<PhotoCopiedMessageInfo>();
        record->saveGeneration = params.saveGeneration;
        record->thumbnailsGeneration = params.thumbnailsGeneration;
        record->targetPath = params.targetPaths[i];
        record->photoIndex = params.photoIndexes[i];
        record->lastFile = i + 1 == count ? 1 : 0;
        record->error = copyPhoto(params.sourcePaths[i], params.targetPaths[i]);
        if (params.stopFlag->isSet()) {
            record->threadEnded = 1;
            record->photoIndexList = std::make_unique<std::vector<int32_t>>(std::move(params.photoIndexes));
            postFinalRecord(params.window, WM_PHOTO_COPIED, std::move(record));
            return;
        }
        // Each record marks its file done; a lost one would keep the job from ending.
        postFinalRecord(params.window, WM_PHOTO_COPIED, std::move(record));
    }
}

}  // namespace

DWORD WINAPI copyPhotosThreadProc(LPVOID parameter) {
    std::unique_ptr<CopyPhotosParams> params(static_cast<CopyPhotosParams*>(parameter));
    if (!params)
        return 0;
    try {
        copyPhotos(*params);
    } catch (...) {
        // Out of memory part way: end the copy part of the job as a stop would, releasing every photo.
        try {
            auto record = std::make_unique<PhotoCopiedMessageInfo>();
            record->saveGeneration = params->saveGeneration;
            record->thumbnailsGeneration = params->thumbnailsGeneration;
            record->threadEnded = 1;
            record->error = ERROR_NOT_ENOUGH_MEMORY;
            record->photoIndexList = std::make_unique<std::vector<int32_t>>(std::move(params->photoIndexes));
            postFinalRecord(params->window, WM_PHOTO_COPIED, std::move(record));
        } catch (...) {
        }
    }
    if (params->thread)
        CloseHandle(params->thread);
    return 0;
}
