// The header a document cache file must start with to match its source, built byte by byte for
// the cache fuzz targets; what follows the header is each target's own.
#pragma once

#include <cstdint>
#include <string>

#include "platform/storage/file_stamp.h"
#include "player/documents/cache_file.h"
#include "player/documents/xml_document.h"
#include "tests/fuzz/fuzz_root.h"

namespace fuzz {

// "FVDC", the cache version, the kind, then the source's size and stamp, little-endian.
inline std::string cacheHeader(const char16_t* source, DocumentKind kind) {
    uint64_t size = 0;
    int64_t stamp = 0;
    require(platform::fileSizeAndStamp(source, size, stamp));
    std::string bytes = "FVDC";
    auto put = [&bytes](uint64_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes += static_cast<char>(value >> (8 * i));
    };
    put(kCacheVersion, 4);
    put(static_cast<uint64_t>(kind), 4);
    put(size, 8);
    put(static_cast<uint64_t>(stamp), 8);
    return bytes;
}

}  // namespace fuzz
