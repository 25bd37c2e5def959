// The print job: the selected items, one per page, on the printer chosen in the print dialog.
// Cached files are printed as they are; the others are downloaded by the job's own control into
// the viewer folder (where they become the items' cached files) and handed to the print thread
// strictly in page order.
#include "common/PathFunctions.h"
#include "common/SafeFileName.h"
#include "common/WPrintDialog.h"
#include "gui/Timer.h"
#include "mainwindow/JobSupport.h"
#include "mainwindow/Photo.h"
#include "mainwindow/Unit1.h"
#include "mainwindow/WorkFolder.h"
#include "saving/JobArithmetic.h"
#include "saving/JobMessages.h"
#include "saving/PrintPhotosThread.h"
#include "saving/SaveNames.h"

using gui::TObject;
using gui::TPxhl;

void TForm1::printImageButtonBtnClick(TObject*) {
    const int count = selectedVisibleCount(static_cast<int>(visiblePhotos.size()) + 1);
    printImageButton->SetMouseLeave();
    if (count == 0) {
        showJobWarning(L"Please select photos you want to print.");
        return;
    }
    WPrintDialog dialog(Handle());
    dialog.pageCount = count;
    dialog.fromPage = 1;
    dialog.toPage = count;
    dialog.copies = 1;
    dialog.collate = false;
    printImageButton->SetMouseLeave();
    if (!dialog.execute()) {
        if (dialog.printerError != 0)
            showJobWarning(printerUnusableMessage(dialog.printerName, dialog.printerError));
        return;
    }
    UpdateWindow(Handle());
    // The dialog numbers pages from 1; the job takes 0-based positions among the selected visible
    // items. For example, pages 2 to 3 become positions 1 to 2.
    startPrintJob(dialog.printerDC, dialog.fromPage - 1, dialog.toPage - 1, dialog.copies, dialog.collate);
}

void TForm1::startPrintJob(HDC printerDC, int fromIndex, int toIndex, int copies, bool collate) {
    // The thumbnail generation is captured so that photo indexes are trusted later only while the
    // list is unchanged. The new print generation makes the callbacks and thread messages of
    // earlier jobs ignored.
    printThumbnailsGeneration = thumbnailsGeneration;
    ++printGeneration;
    resetJobState(JobOutcome::Kind::print, std::wstring());
    printQueue.clear();
    printDownloaderErrorRetryTimer->SetEnabled(false);
    if (!takeJobDownloader(printDownloader, printGeneration)) {
        // The printer DC belongs to this job: every early exit deletes it, and otherwise it goes
        // to the print thread.
        DeleteDC(printerDC);
        showDownloadProgress(false, 1.0);
        return;
    }
    printDownloader->OnFileDownloadProgress =
        [this](TObject* sender, long fileId, const std::wstring& fileSize, const std::wstring& downloadedSize,
               long, const std::wstring&, long, double) {
            if (generationOf(sender) == printGeneration)
                addDownloadProgress(fileId, fileSize, downloadedSize);
        };
    printDownloader->OnFileDownloadComplete = [this](TObject* sender, long fileId, bool result) {
        onPrintPhotoFileDone(sender, fileId, result);
    };
    printDownloader->OnDownloadComplete = [this](TObject* sender, bool result) {
        onJobDownloadsDone(printDownloads(), sender, result);
    };
    printRetryCount = 0;

    size_t downloads = 0;
    int position = -1;
    for (Photo* photo : visiblePhotos) {
        if (!photo || !photo->selected)
            continue;
        // Only selected visible items advance the position, so it matches the dialog's page
        // numbering.
        ++position;
        if (position < fromIndex || position > toIndex)
            continue;
        auto entry = std::make_unique<PhotoDownload>();
        entry->photoIndex = photo->index;
        if (photo->fullSizePresent) {
            // A cached item is done from the start and is marked in use so that its file stays
            // while the job runs.
            photo->inUseByJob = 1;
            entry->path = photo->fullSizePath;
            entry->done = 1;
        } else {
            const std::wstring workFile = shelvedWorkFile(
                viewerFolder, static_cast<size_t>(photo->index),
                workFileName(currentUserName, photo->standardResolutionUrl, makeGuidFileName()));
            const long fileId = printDownloader->AddPlainFile(photo->standardResolutionUrl,
                                                              timedSavePath(workFile, photo->fileTime));
            if (fileId < 0) {
                // The control refused the address: the item is reported as not printed.
                jobOutcome.itemNotDone(0);
                continue;
            }
            // The file id lets onPrintPhotoFileDone check that the photo still waits for this
            // file.
            photo->printFileId = static_cast<int>(fileId);
            entry->fileId = static_cast<int32_t>(fileId);
            ++downloads;
        }
        jobEntries.push_back(std::move(entry));
    }

    // A print job has no copy, times or zip part. These are marked done so that only downloads and
    // printing are waited for.
    copyDone = photoTimesDone = zipDone = true;
    if (jobEntries.empty()) {
        DeleteDC(printerDC);
        downloadsDone = printDone = true;
        endJob();
        return;
    }
    jobWorkUnits = printJobWorkUnits(jobEntries.size(), copies, downloads);
    downloadsDone = downloads == 0;
    printDone = false;
    // Entries that are already done can reach the print thread before any download ends; each
    // completed download hands over again.
    printQueue.handOver(jobEntries);
    // The print thread draws with GDI+, which must be started while it runs.
    if (!printGdiPlus)
        printGdiPlus = std::make_unique<gui::GdiPlusSession>();
    auto params = std::make_unique<PrintPhotosParams>(printGeneration, Handle(), printerDC,
                                                      static_cast<int32_t>(jobEntries.size()), copies,
                                                      collate, &printQueue, &jobStopped);
    // When the thread cannot start, it never receives the DC, so it is deleted here. The stop
    // keeps the downloads from starting below.
    if (!startJobThread(printPhotosThreadProc, std::move(params))) {
        DeleteDC(printerDC);
        printDone = true;
        jobOutcome.printerFailed = true;
        jobStopped.set(true);
    }
    // A run that is stopped or cannot start counts as done, so finishPrintJob does not wait for
    // it.
    if (!downloadsDone && (jobStopped.isSet() || !printDownloader->Download()))
        downloadsDone = true;
    // Returns at once unless both downloads and printing are done; the later callbacks call it
    // again.
    finishPrintJob();
}

void TForm1::onPrintPhotoFileDone(TObject* sender, long fileId, bool result) {
    auto* control = dynamic_cast<TPxhl*>(sender);
    if (!control || generationOf(sender) != printGeneration)
        return;
    const std::wstring finalPath = control->GetFileInfo(fileId, pxhl::FileInfoFinalPath);
    // A failed file leaves its entry not done, and the end of the run decides on retries. Its
    // partial file is deleted only once the job is stopped.
    if (!result) {
        if (jobStopped.isSet())
            deletePartialFile(finalPath);
        return;
    }
    PhotoDownload* entry = jobEntryWithFileId(fileId);
    if (!entry)
        return;
    const int32_t index = entry->photoIndex;
    // The photo is looked up only when the list is unchanged and the index is in range; a null
    // slot is rejected by the check below.
    Photo* photo = thumbnailsGeneration == printThumbnailsGeneration && index >= 0 &&
                           static_cast<size_t>(index) < photos.size()
                       ? photos[index]
                       : nullptr;
    if (photo && photo->printFileId == fileId) {
        if (photo->fullSizePresent) {
            // The view cached the item meanwhile: that copy is printed, this one is not kept.
            DeleteFileW(makeLongPath(finalPath).c_str());
            entry->path = photo->fullSizePath;
        } else {
            photo->fullSizePath = finalPath;
            photo->fullSizePresent = 1;
            entry->path = finalPath;
        }
        photo->printFileId = -1;
        photo->inUseByJob = 1;
    } else {
        // The downloaded file is printed as it is, but it does not become the photo's cached file.
        entry->path = finalPath;
    }
    entry->done = 1;
    addJobProgress(completionShare(*entry));
    printQueue.handOver(jobEntries);
}

TForm1::JobDownloads TForm1::printDownloads() {
    return {printDownloader, printGeneration, printRetryCount, printDownloaderErrorRetryTimer,
            &TForm1::finishPrintJob};
}

void TForm1::printDownloaderErrorRetryTimerTimer(TObject*) {
    retryJobDownloads(printDownloads());
}

void TForm1::onPrintThreadEnded(const PrintMessageInfo& record) {
    printDone = true;
    if (record.failed) {
        jobOutcome.printerFailed = true;
        // A printer failure stops the downloads as well, since their files could no longer be
        // printed.
        stopJobDownloads();
    }
    finishPrintJob();
}

void TForm1::finishPrintJob() {
    if (jobWorkUnits <= 0 || !downloadsDone || !printDone)
        return;
    // Zeroing the work units first makes any finish reached again from the steps below return at
    // once.
    jobWorkUnits = 0;
    for (auto& entry : jobEntries) {
        // In-use flags are released only while the thumbnail list is the one the job started with.
        if (entry && thumbnailsGeneration == printThumbnailsGeneration && entry->photoIndex >= 0 &&
            static_cast<size_t>(entry->photoIndex) < photos.size() && photos[entry->photoIndex])
            photos[entry->photoIndex]->inUseByJob = 0;
    }
    // What could not be downloaded is counted as not printed.
    endJobEntries(printDownloader);
    printQueue.clear();
    // The GDI+ session ends only here, once the print thread has reported its end.
    printGdiPlus.reset();
    endJob();
}
