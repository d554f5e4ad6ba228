// Listing over the platform's folder search; sorting with the device's case folding.

#include "shell/editor/folder_listing.h"

#include <algorithm>

#include <VStrings>

#include "platform/base/last_error.h"

namespace shell {

namespace {

// Reads a folder through the platform search into a vector and sorts it with one comparison that
// puts folders before files. Folders are ordered by name, files by the chosen mode, and name order
// also breaks ties in the other modes. Whether a folder is missing or merely without matches is
// told from the last error of the search's start.
bool nameBefore(const ListedEntry& a, const ListedEntry& b) {
    return compareNoCase(a.name.c_str(), b.name.c_str()) < 0;
}

std::u16string extensionOf(const std::u16string& name) {
    // The last dot counts, so "a.tar.gz" gives "gz". A name that only starts with a dot, such as
    // ".profile", has no extension.
    const std::size_t dot = name.rfind(u'.');
    return dot == std::u16string::npos || dot == 0 ? std::u16string() : name.substr(dot + 1);
}

// Ascending in each mode: earlier dates and smaller sizes come first. By extension, "b.txt", "c"
// and "a.txt" become "c", "a.txt", "b.txt".
bool fileBefore(const ListedEntry& a, const ListedEntry& b, int mode) {
    switch (mode) {
        case kSortByExtension: {
            const int order =
                compareNoCase(extensionOf(a.name).c_str(), extensionOf(b.name).c_str());
            return order != 0 ? order < 0 : nameBefore(a, b);
        }
        case kSortByDate:
            return a.times.lastWrite != b.times.lastWrite ? a.times.lastWrite < b.times.lastWrite
                                                          : nameBefore(a, b);
        case kSortBySize:
            return a.size != b.size ? a.size < b.size : nameBefore(a, b);
        default:
            return nameBefore(a, b);
    }
}

}  // namespace

bool isFolderEntry(const ListedEntry& entry) {
    return (entry.attributes & platform::kAttributeFolder) != 0;
}

std::vector<ListedEntry> listFolder(const std::u16string& folder, const std::u16string& pattern,
                                    int sortMode, bool withHidden, bool* folderMissing) {
    std::vector<ListedEntry> entries;
    platform::FileSearch search;
    ListedEntry entry;
    bool found = search.start((folder + pattern).c_str(), entry);
    // Read directly after start, before the calls to next can change the last error. Any error
    // other than file-not-found counts as a missing folder.
    if (folderMissing != nullptr)
        *folderMissing = !found && platform::lastError() != platform::kErrorFileNotFound;
    for (; found; found = search.next(entry))
        if (withHidden || (entry.attributes & platform::kAttributeHidden) == 0)
            entries.push_back(entry);
    // Being stable, the sort leaves entries that compare equal in the order the search gave them.
    std::stable_sort(entries.begin(), entries.end(),
                     [sortMode](const ListedEntry& a, const ListedEntry& b) {
                         if (isFolderEntry(a) != isFolderEntry(b))
                             return isFolderEntry(a);
                         return isFolderEntry(a) ? nameBefore(a, b) : fileBefore(a, b, sortMode);
                     });
    return entries;
}

bool folderIsPresent(const std::u16string& folder) {
    platform::FileSearch search;
    ListedEntry entry;
    // A search of an empty folder finds no file; of a missing one, no path.
    return search.start((folder + u"**").c_str(), entry) ||
           platform::lastError() == platform::kErrorFileNotFound;
}

}  // namespace shell
