// FileEntries: a caller's list of owned wide names that grows by 50, with no two names equal
// as file names (case folded, Polish letters included).

#include <cstring>
#include <new>

#include <VStrings>

#include "Ulmet.h"
#include "common/file_entries_internal.h"
#include "common/ulmet_internal.h"

namespace ulmet {

// The terminator is copied too: a name of 3 units takes 4, or 8 bytes. The name must not be null;
// the caller owns the copy and releases it with delete[].
char16_t* copyName(const char16_t* name) {
    const std::size_t length = lengthTcs(name);
    char16_t* copy = new (std::nothrow) char16_t[length + 1];
    if (copy)
        std::memcpy(copy, name, (length + 1) * sizeof(char16_t));
    return copy;
}

}  // namespace ulmet

extern "C" {

// Frees nothing, so it suits a new, uninitialised struct; a list that holds names goes through
// ul_freeFileEntries first.
ULMET_API FileEntries* ul_resetFileEntries(FileEntries* list) {
    if (list)
        *list = FileEntries{nullptr, 0, 0};
    return list;
}

ULMET_API void ul_freeFileEntries(FileEntries* list) {
    if (!list)
        return;
    for (uint32_t i = 0; i < list->count; ++i)
        delete[] list->names[i];
    delete[] list->names;
    *list = FileEntries{nullptr, 0, 0};
}

ULMET_API char16_t* ul_addFileEntry(FileEntries* list, const char16_t* name) {
    if (!list || !name || !*name)
        return nullptr;
    for (uint32_t i = 0; i < list->count; ++i) {
        // A duplicate yields the stored pointer, in its first spelling; the list keeps ownership
        // of what is returned either way.
        if (compareNoCase(list->names[i], name) == 0)
            return list->names[i];
    }
    char16_t* copy = ulmet::copyName(name);
    if (!copy) {
        ulmet::reportOutOfMemory(__FILE_NAME__, __LINE__, "ptcsEntryName");
        return nullptr;
    }
    // Ownership passes to the list only on success, so a failed append must delete the copy here.
    if (!ulmet::appendName(*list, copy)) {
        delete[] copy;
        ulmet::reportOutOfMemory(__FILE_NAME__, __LINE__, "pptcsNewEntries");
        return nullptr;
    }
    return copy;
}

ULMET_API int ul_removeFileEntry(FileEntries* list, uint32_t index) {
    if (!list || !list->names || index >= list->count)
        return 0;
    delete[] list->names[index];
    // Closes the gap and keeps the order: with 5 names, removing index 1 moves 3 pointers,
    // removing index 4 moves none.
    std::memmove(list->names + index, list->names + index + 1,
                 (list->count - index - 1) * sizeof(char16_t*));
    --list->count;
    return 1;
}

}  // extern "C"
