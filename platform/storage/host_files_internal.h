// Small host-file helpers for the platform's own files (attribute store, registry): whole-file
// read, power-cut-safe replace, and a stamp that tells when another process changed a file.
// Internal to libplatform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::internal {

struct HostFileStamp {
    bool exists = false;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const HostFileStamp& other) const {
        return exists == other.exists && inode == other.inode && size == other.size &&
               modifiedNs == other.modifiedNs;
    }
};

HostFileStamp hostFileStamp(const std::string& path);
bool readHostFile(const std::string& path, std::string& bytes);
// Writes a save temporary beside `path`, syncs it, renames it over `path` and syncs the folder,
// creating the folder when needed; on failure the old file stays whole and the last error is set
// (112 when the flash drive's simulated free space is used up).
bool writeHostFileAtomically(const std::string& path, const std::string& bytes);

// Re-reads `path` into `value` through `parse` when its stamp differs from `stamp`, so a change
// by another process (or a new root) is seen; a missing or unreadable file parses as empty.
template <typename Value, typename Parse>
void refreshFromHostFile(const std::string& path, HostFileStamp& stamp, Value& value, Parse parse) {
    HostFileStamp now = hostFileStamp(path);
    if (now == stamp)
        return;
    std::string text;
    if (!readHostFile(path, text))
        text.clear();
    value = parse(text);
    stamp = now;
}

}  // namespace platform::internal
