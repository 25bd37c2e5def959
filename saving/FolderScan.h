#pragma once
// The scan of a save job's target folder for the current user's files ("<user>_<name>"): files of
// loaded items are not saved again, only given their item time; the user's other files keep their
// spacing and are moved to end before the oldest item. Folders are left out, so a folder that holds
// a target name does not count as the saved file.
#include "saving/JobRecords.h"
#include "saving/LoadedItemNames.h"

#include <windows.h>

#include <string>
#include <unordered_set>
#include <vector>

struct FolderScan {
    std::vector<PhotoInfo> itemsInFolder;        // with the item times
    std::vector<int32_t> itemIndexes;            // the photo index of each of them
    std::vector<PhotoInfo> otherFiles;           // with their own last-write times
    FILETIME oldest = {0xFFFFFFFF, 0xFFFFFFFF};  // smallest item time seen
    FILETIME newestOther = {0, 0};               // largest last-write time of the other files
    // The sub-folders named "<user>_<name>", by <name> lower-cased: the listing answers whether a
    // folder holds a target's name (under Wine asking for each absent name walks the whole folder).
    std::unordered_set<std::wstring> folderNames;
};

// One listing of the folder, its names recognised in two steps. A file whose name is a loaded item's
// id name is that item's. A file with a plain name is the one item whose address ends in it that the
// first step did not find; when none or several are left, nobody can tell whose it is: it counts as
// one of the user's other files, and the items are saved under their own names. An unreadable or
// missing folder gives empty lists. otherUsers: names of other users that begin with "<user>_"
// (alice_b for alice); their files match the user's pattern too and are left alone, unless a loaded
// item has the name.
FolderScan scanTargetFolder(const std::wstring& folder, const std::wstring& userName,
                            const LoadedItemNames& items, const std::vector<std::wstring>& otherUsers = {});
