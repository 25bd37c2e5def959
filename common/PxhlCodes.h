#pragma once
// The numbers of the download control's interface that the program acts on: the codes its
// GetLastError reports and the GetFileInfo fields the program reads, named as the control names
// them. The program's one copy of them; the control's type library defines the interface.

namespace pxhl {

// Codes of GetLastError.
constexpr long ErrUrlParse = 12;       // AddFile: no address can be made of the text
constexpr long ErrConnectFailed = 13;  // no connection (the control reports failed connects otherwise)
constexpr long ErrHttpStatus = 17;     // the server answered with an error status or a redirect
constexpr long ErrAccessDenied = 30;   // 401 or 403: the server refuses the file
constexpr long ErrDuplicateUrl = 31;   // AddFile: the address is queued already
constexpr long ErrStopped = 33;        // the run was stopped by StopDownload

// Fields of GetFileInfo.
constexpr short FileInfoFinalPath = 11;  // the file's path without the data file's ".tmp"
constexpr short FileInfoFileCount = 16;  // the number of files queued (any file id)

}  // namespace pxhl
