// Folder searches of the common services: file-name lists by patterns, sorted listings of
// folders and files, the listing's accessors and the existence tests.

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <VStrings>

#include "Ulmet.h"
#include "common/entry_sort.h"
#include "common/file_entries_internal.h"
#include "common/ulmet_internal.h"
#include "platform/storage/attributes.h"
#include "platform/base/clock.h"
#include "platform/storage/file_search.h"

namespace ulmet {
namespace {

constexpr std::size_t kMaxEntryName = 259;

// folder + "\" (not doubled) + pattern.
std::u16string searchPath(const char16_t* folder, const char16_t* pattern) {
    std::u16string path = folder;
    if (path.empty() || path.back() != u'\\')
        path += u'\\';
    return path + pattern;
}

// Calls found(entry) for every match of folder\pattern until it returns false.
template <typename Found>
void search(const char16_t* folder, const char16_t* pattern, Found found) {
    platform::FileSearch search;
    platform::FindData entry;
    for (bool more = search.start(searchPath(folder, pattern).c_str(), entry); more;
         more = search.next(entry)) {
        if (entry.name.size() <= kMaxEntryName && !found(entry))
            return;
    }
}

const char16_t* entryName(const StorageEntry* entry) {
    return entry->name;
}

bool lessByWriteTime(const StorageEntry* a, const StorageEntry* b) {
    return a->lastWriteTime < b->lastWriteTime;
}

uint64_t sizeOf(const StorageEntry* entry) {
    return (uint64_t{entry->sizeHigh} << 32) | entry->sizeLow;
}

bool lessBySize(const StorageEntry* a, const StorageEntry* b) {
    return sizeOf(a) < sizeOf(b);
}

void sortFiles(StorageEntry** files, std::size_t count, int mode) {
    switch (mode) {
        case 1:
            sortByName(files, count, false, entryName);
            break;
        case 2:
            sortByName(files, count, true, entryName);
            break;
        case 3:
            threeWaySort(files, count, lessByWriteTime);
            break;
        case 4:
            threeWaySort(files, count, lessBySize);
            break;
        default:
            break;  // unknown modes keep the search order
    }
}

StorageEntry* newEntry(const platform::FindData& found) {
    StorageEntry* entry = new (std::nothrow) StorageEntry{};
    if (!entry)
        return nullptr;
    entry->attributes = found.attributes;
    entry->creationTime = found.times.creation;
    entry->lastAccessTime = found.times.lastAccess;
    entry->lastWriteTime = found.times.lastWrite;
    entry->sizeHigh = static_cast<uint32_t>(found.size >> 32);
    entry->sizeLow = static_cast<uint32_t>(found.size);
    std::memcpy(entry->name, found.name.c_str(), (found.name.size() + 1) * sizeof(char16_t));
    return entry;
}

int entryTime(const StorageEntry* entry, platform::FileTime StorageEntry::*field,
              platform::SystemTime* out) {
    if (!entry || !out)
        return 0;
    return platform::fileTimeToSystemTime(entry->*field, *out) ? 1 : 0;
}

}  // namespace
}  // namespace ulmet

extern "C" {

ULMET_API int ul_findFilesInDirectory(FileEntries* list, const char16_t* folder,
                                      const char16_t* const* patterns, uint32_t patternCount,
                                      int archiveOnly, int sort) {
    ul_resetFileEntries(list);
    if (!folder || !*folder || !patterns || patternCount == 0)
        return 0;
    FileEntries found{nullptr, 0, 0};
    bool any = false;
    bool failed = false;
    try {
        for (uint32_t p = 0; p < patternCount && !failed && !(any && !list); ++p) {
            if (!patterns[p] || !*patterns[p])
                continue;
            ulmet::search(folder, patterns[p], [&](const platform::FindData& entry) {
                if (archiveOnly && !(entry.attributes & platform::kAttributeArchive))
                    return true;
                any = true;
                if (!list)
                    return false;  // one match answers the question
                char16_t* copy = ulmet::copyName(entry.name.c_str());
                if (!copy) {
                    ulmet::reportOutOfMemory(__FILE_NAME__, __LINE__, "ptcsEntryName");
                    failed = true;
                    return false;
                }
                if (!ulmet::appendName(found, copy)) {
                    delete[] copy;
                    ulmet::reportOutOfMemory(__FILE_NAME__, __LINE__, "pptcsNewEntries");
                    failed = true;
                    return false;
                }
                return true;
            });
        }
    } catch (const std::bad_alloc&) {
        ulmet::reportOutOfMemory(__FILE_NAME__, __LINE__, "pptcsFileEntries");
        failed = true;
    }
    if (failed) {
        ul_freeFileEntries(&found);
        return 0;
    }
    if (list) {
        if (sort) {
            ulmet::sortByName(found.names, found.count, false,
                              [](const char16_t* name) { return name; });
        }
        *list = found;
    }
    return any ? 1 : 0;
}

ULMET_API StorageEntries* ul_findEntriesInDirectory(const char16_t* folder,
                                                    const char16_t* const* patterns,
                                                    uint32_t patternCount,
                                                    uint32_t excludeAttributes, int sortMode,
                                                    int descending) {
    if (!folder || !*folder || !patterns || patternCount == 0)
        return nullptr;
    StorageEntries* entries = new (std::nothrow) StorageEntries{};
    if (!entries) {
        ulmet::reportOutOfMemory(__FILE_NAME__, __LINE__, "pStorageEntries");
        return nullptr;
    }
    const char* failedName = nullptr;
    try {
        for (uint32_t p = 0; p < patternCount && !failedName; ++p) {
            if (!patterns[p] || !*patterns[p])
                continue;
            ulmet::search(folder, patterns[p], [&](const platform::FindData& found) {
                if (found.attributes & excludeAttributes)
                    return true;
                StorageEntry* entry = ulmet::newEntry(found);
                if (!entry) {
                    failedName = "pNewDirEntry";
                    return false;
                }
                const bool appended =
                    (found.attributes & platform::kAttributeFolder)
                        ? ulmet::appendGrowing(entries->dirEntries, entries->dirCapacity,
                                               entries->dirCount, entry)
                        : ulmet::appendGrowing(entries->fileEntries, entries->fileCapacity,
                                               entries->fileCount, entry);
                if (!appended) {
                    delete entry;
                    failedName = "ppNewEntries";
                    return false;
                }
                return true;
            });
        }
    } catch (const std::bad_alloc&) {
        failedName = "ppNewEntries";
    }
    if (failedName) {
        ul_freeEntries(entries);
        ulmet::reportOutOfMemory(__FILE_NAME__, __LINE__, failedName);
        return nullptr;
    }
    if (sortMode != 0) {
        ulmet::sortByName(entries->dirEntries, entries->dirCount, false, ulmet::entryName);
        ulmet::sortFiles(entries->fileEntries, entries->fileCount, sortMode);
        if (descending)
            std::reverse(entries->fileEntries, entries->fileEntries + entries->fileCount);
    }
    return entries;
}

ULMET_API void ul_freeEntries(StorageEntries* entries) {
    if (!entries)
        return;
    for (uint32_t i = 0; i < entries->dirCount; ++i)
        delete entries->dirEntries[i];
    for (uint32_t i = 0; i < entries->fileCount; ++i)
        delete entries->fileEntries[i];
    delete[] entries->dirEntries;
    delete[] entries->fileEntries;
    delete entries;
}

ULMET_API uint32_t ul_getDirEntriesCount(const StorageEntries* entries) {
    return entries ? entries->dirCount : 0;
}

ULMET_API uint32_t ul_getFileEntriesCount(const StorageEntries* entries) {
    return entries ? entries->fileCount : 0;
}

ULMET_API uint32_t ul_getEntriesCount(const StorageEntries* entries) {
    return entries ? entries->dirCount + entries->fileCount : 0;
}

ULMET_API StorageEntry* ul_getEntry(const StorageEntries* entries, uint32_t index) {
    if (!entries)
        return nullptr;
    if (index < entries->dirCount)
        return entries->dirEntries[index];
    index -= entries->dirCount;
    return index < entries->fileCount ? entries->fileEntries[index] : nullptr;
}

ULMET_API uint32_t ul_getEntryAttributes(const StorageEntry* entry) {
    return entry ? entry->attributes : 0;
}

ULMET_API int ul_getEntryCreationTime(const StorageEntry* entry, platform::SystemTime* out) {
    return ulmet::entryTime(entry, &StorageEntry::creationTime, out);
}

ULMET_API int ul_getEntryLastAccessTime(const StorageEntry* entry, platform::SystemTime* out) {
    return ulmet::entryTime(entry, &StorageEntry::lastAccessTime, out);
}

ULMET_API int ul_getEntryLastWriteTime(const StorageEntry* entry, platform::SystemTime* out) {
    return ulmet::entryTime(entry, &StorageEntry::lastWriteTime, out);
}

ULMET_API uint32_t ul_getEntrySize(const StorageEntry* entry) {
    return entry ? entry->sizeLow : 0;
}

ULMET_API const char16_t* ul_getEntryName(const StorageEntry* entry) {
    return entry ? entry->name : nullptr;
}

ULMET_API int ul_getDirEntryType(const char16_t* path) {
    if (!path || !*path)
        return 0;
    try {
        std::u16string copy = path;
        if (copy.size() > 1 && copy.back() == u'\\')
            copy.pop_back();
        platform::FileSearch search;
        platform::FindData entry;
        if (!search.start(copy.c_str(), entry))
            return 0;
        return (entry.attributes & platform::kAttributeFolder) ? 2 : 1;
    } catch (const std::bad_alloc&) {
        return 0;  // nothing could be looked at
    }
}

ULMET_API int ul_existFileInDirectory(const char16_t* folder, const char16_t* name) {
    if (!folder || !name || !*name)
        return 0;
    bool found = false;
    try {
        ulmet::search(folder, name, [&](const platform::FindData&) {
            found = true;
            return false;
        });
    } catch (const std::bad_alloc&) {
        return 0;  // nothing could be looked at
    }
    return found ? 1 : 0;
}

}  // extern "C"
