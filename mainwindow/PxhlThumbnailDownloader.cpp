/*
 * Wraps the download control a thumbnail job works through. Every call checks for a control first
 * and answers neutrally without one: -1 for an added file, false, 0 or an empty path.
 */
#include "mainwindow/PxhlThumbnailDownloader.h"

#include "common/PxhlCodes.h"
#include "gui/TPxhl.h"

#include <cwchar>

long PxhlThumbnailDownloader::addFile(const std::wstring& url, const std::wstring& savePath) {
    if (control_ == nullptr) {
        return -1;
    }
    return control_->AddPlainFile(url, savePath);
}

bool PxhlThumbnailDownloader::download() {
    return control_ != nullptr && control_->Download();
}

void PxhlThumbnailDownloader::stopDownload() {
    if (control_ != nullptr) {
        control_->StopDownload();
    }
}

bool PxhlThumbnailDownloader::removeFile(long fileId) {
    return control_ != nullptr && control_->RemoveFile(fileId);
}

long queuedFileCount(gui::TPxhl* control) {
    // The count is read as text from file 0's info and parsed as base 10, so text that does not
    // start with a number gives 0.
    return control ? std::wcstol(control->GetFileInfo(0, pxhl::FileInfoFileCount).c_str(), nullptr, 10) : 0;
}

long PxhlThumbnailDownloader::queuedFileCount() {
    return ::queuedFileCount(control_);
}

std::wstring PxhlThumbnailDownloader::finalPath(long fileId) {
    return control_ != nullptr ? control_->GetFileInfo(fileId, pxhl::FileInfoFinalPath) : std::wstring();
}

long PxhlThumbnailDownloader::lastError() {
    return control_ != nullptr ? control_->GetLastError() : 0;
}
