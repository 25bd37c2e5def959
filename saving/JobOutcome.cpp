#include "saving/JobOutcome.h"

#include "saving/JobMessages.h"

void JobOutcome::itemNotDone(DWORD why) {
    ++notDone;
    noteReason(why);
}

void JobOutcome::noteReason(DWORD why) {
    if (!reason)
        reason = why;
}

void JobOutcome::archiveFailed(DWORD why) {
    if (!archiveError)
        archiveError = why ? why : ERROR_WRITE_FAULT;
}

bool JobOutcome::complete(bool stopped) const {
    return !stopped && notDone == 0 && archiveError == 0 && !printerFailed;
}

std::wstring jobEndMessage(const JobOutcome& outcome) {
    // A zip file that is not there is told even after a stop: the user asked for it.
    if (outcome.archiveError)
        return zipNotWrittenMessage(outcome.target, outcome.archiveError);
    if (outcome.stoppedByUser || outcome.failureShown)
        return std::wstring();
    if (outcome.kind == JobOutcome::Kind::print) {
        // The printer refused, or no item could be printed: no page came out.
        if (outcome.printerFailed || (outcome.notDone > 0 && outcome.done == 0))
            return notPrintedMessage();
        return outcome.notDone > 0 ? notPrintedMessage(outcome.notDone, outcome.reason) : std::wstring();
    }
    if (outcome.notDone > 0)
        return notSavedMessage(outcome.notDone, outcome.target, outcome.reason);
    return std::wstring();
}
