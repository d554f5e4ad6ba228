// Directory search by device path and wildcard pattern ("\SD Card\Books\*.mp3"): entries in
// sorted order with their attributes, times and sizes; never ".", "..", platform files or the
// temporaries of saves in progress.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/export.h"
#include "platform/storage/files.h"

namespace platform {

struct FindData {
    uint32_t attributes = 0;
    FileTimes times;
    uint64_t size = 0;
    std::u16string name;
};

class PLATFORM_API FileSearch {
public:
    // Lists folder\pattern and gives the first match. False when nothing matches: last error 2,
    // or 3 when the folder is missing (161/206/123 for a bad path). A pattern without wildcards
    // finds that one entry.
    [[nodiscard]] bool start(const char16_t* pathPattern, FindData& first);
    // The next match; false with 18 after the last.
    [[nodiscard]] bool next(FindData& entry);

private:
    std::vector<FindData> m_entries;
    std::size_t m_next = 0;
};

}  // namespace platform
