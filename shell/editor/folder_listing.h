// One folder's entries as the file manager lists them: folders first by name, then files in
// the chosen sort order; hidden entries left out unless asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage/file_search.h"

namespace shell {

// Sort orders of the files: 1 name, 2 extension then name (names without one first), 3 last
// change, 4 size. Anything else sorts by name.
enum FileSortMode : int { kSortByName = 1, kSortByExtension = 2, kSortByDate = 3, kSortBySize = 4 };

using ListedEntry = platform::FindData;

bool isFolderEntry(const ListedEntry& entry);

// folder (ending in '\') + pattern. Empty when nothing matches or the folder is missing; then
// `folderMissing` (when given) tells which.
std::vector<ListedEntry> listFolder(const std::u16string& folder, const std::u16string& pattern,
                                    int sortMode, bool withHidden, bool* folderMissing = nullptr);

// True when the folder is there, empty or not (a root whose medium is in, a new card too).
bool folderIsPresent(const std::u16string& folder);

}  // namespace shell
