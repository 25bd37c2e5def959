#pragma once
// What the save and print jobs of the main window share: what a finished download run means for a
// job.
#include "common/PxhlCodes.h"
#include "saving/JobSync.h"

#include <windows.h>

constexpr unsigned kJobRetryIntervalMs = 3000;
constexpr int kJobMaxRetries = 6;

enum class DownloadOutcome {
    finished,        // every file came, or the run was stopped
    connectionLost,  // no connection: the job stops at once
    retry,           // another run after a pause
    serverIssues     // the retries are used up: the job stops
};

// What a job does when its control's run ended with result and error, after retries runs.
inline DownloadOutcome downloadOutcome(bool result, long error, int retries) {
    if (result || error == pxhl::ErrStopped)
        return DownloadOutcome::finished;
    if (error == pxhl::ErrConnectFailed)
        return DownloadOutcome::connectionLost;
    return retries < kJobMaxRetries ? DownloadOutcome::retry : DownloadOutcome::serverIssues;
}
