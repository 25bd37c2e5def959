#include "saving/FolderScan.h"

#include "common/PathFunctions.h"
#include "common/TextFunctions.h"

#include <algorithm>
#include <set>

namespace {

class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle() {
        if (handle_ != INVALID_HANDLE_VALUE)
            FindClose(handle_);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;

    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

bool isEarlier(const FILETIME& a, const FILETIME& b) {
    return CompareFileTime(&a, &b) < 0;
}

// One file of the listing and, once recognised, its item.
struct ListedFile {
    PhotoInfo info;  // with the file's last-write time
    const LoadedItem* item = nullptr;
};

// The one item of the family that is not in the folder yet; null when none or several are.
const LoadedItem* onlyItemNotFound(const std::vector<LoadedItem>& family, const std::set<int32_t>& found) {
    const LoadedItem* only = nullptr;
    for (const LoadedItem& member : family) {
        if (found.count(member.photoIndex) == 0) {
            if (only)
                return nullptr;
            only = &member;
        }
    }
    return only;
}

}  // namespace

FolderScan scanTargetFolder(const std::wstring& folder, const std::wstring& userName,
                            const LoadedItemNames& items, const std::vector<std::wstring>& otherUsers) {
    FolderScan scan;
    const std::wstring prefix = toLowerCase(userName + L"_");
    // What follows "<user>_" in the names of another user's files: "b_" for alice_b.
    std::vector<std::wstring> otherUserRests;
    for (const std::wstring& other : otherUsers) {
        const std::wstring name = toLowerCase(other);
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
            otherUserRests.push_back(name.substr(prefix.size()) + L"_");
    }
    std::vector<ListedFile> files;
    WIN32_FIND_DATAW entry;
    FindHandle find(FindFirstFileW(makeLongPath(folder + L"\\" + userName + L"_*.*").c_str(), &entry));
    if (find.get() == INVALID_HANDLE_VALUE)
        return scan;
    do {
        // The pattern may also match by a short name: keep only names that really carry the prefix.
        const std::wstring name = toLowerCase(entry.cFileName);
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            scan.folderNames.insert(name.substr(prefix.size()));
        else
            files.push_back({{name.substr(prefix.size()), entry.ftLastWriteTime}});
    } while (FindNextFileW(find.get(), &entry));

    // Id names first: a plain name's file can only be told apart once every id name is known.
    std::set<int32_t> found;
    for (ListedFile& file : files) {
        if ((file.item = items.byIdName(file.info.name)))
            found.insert(file.item->photoIndex);
    }
    for (ListedFile& file : files) {
        const std::vector<LoadedItem>* family = file.item ? nullptr : items.family(file.info.name);
        if (family)
            file.item = onlyItemNotFound(*family, found);
    }

    for (ListedFile& file : files) {
        PhotoInfo& info = file.info;
        if (file.item) {
            info.time = file.item->itemTime;
            if (isEarlier(info.time, scan.oldest))
                scan.oldest = info.time;
            scan.itemsInFolder.push_back(info);
            scan.itemIndexes.push_back(file.item->photoIndex);
        } else if (std::none_of(otherUserRests.begin(), otherUserRests.end(), [&](const std::wstring& rest) {
                       return info.name.compare(0, rest.size(), rest) == 0;
                   })) {
            if (isEarlier(scan.newestOther, info.time))
                scan.newestOther = info.time;
            scan.otherFiles.push_back(info);
        }
    }
    return scan;
}
