/*
 * Maps a failed page's error code, whether a count was received and the retries so far to an
 * action, and maps an action to the text shown for it.
 */
#include "feed/PageRetryRule.h"

#include "common/TextFunctions.h"
#include "common/PxhlCodes.h"

PageFailureAction decidePageFailure(long error, bool countReceived, int retries) {
    if (error == pxhl::ErrStopped) {
        return PageFailureAction::ignore;
    }
    if (error == pxhl::ErrConnectFailed) {
        return PageFailureAction::noConnection;
    }
    const bool userUnknown = error == pxhl::ErrHttpStatus && !countReceived;
    // An HTTP status error before any count allows 2 retries; any other error allows 6. For
    // example, with no count, retries 1 gives retry and retries 2 gives noSuchUser; otherwise,
    // retries 5 gives retry and 6 gives serverIssues.
    if (retries < (userUnknown ? 2 : 6)) {
        return PageFailureAction::retry;
    }
    return userUnknown ? PageFailureAction::noSuchUser : PageFailureAction::serverIssues;
}

std::wstring pageFailureMessage(PageFailureAction action, const std::wstring& userName) {
    switch (action) {
    case PageFailureAction::noConnection:
        return L"Please check your Internet connection.";
    case PageFailureAction::noSuchUser:
        return formatString(L"Instagram username \"%s\" doesn't exist.", userName.c_str());
    case PageFailureAction::serverIssues:
        return L"There are some temporary server issues. Please try again.";
    // ignore and retry have no text, so they get the empty string.
    default:
        return std::wstring();
    }
}
