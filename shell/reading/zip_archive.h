// A zip archive on the device, read through minizip: its items by number and name, and one
// item extracted under a folder through the safe save. Which archives to open, and what the
// user hears, is the caller's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/storage/safe_file_writer.h"

namespace shell {

struct ZipItem {
    std::u16string name;  // as stored, '/' separating folders
    uint64_t size = 0;    // uncompressed
    bool isFolder = false;
};

class ZipArchive {
public:
    // Opens an archive by device path, without password; null when it is missing or not a zip.
    static std::unique_ptr<ZipArchive> open(const char16_t* path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    int count() const { return static_cast<int>(m_items.size()); }
    const ZipItem& item(int k) const { return m_items.at(static_cast<std::size_t>(k)); }
    // The item of exactly this name (case counts); -1 when none.
    int find(const std::u16string& name) const;
    // Writes item k as folder + its name ('\'-separated), making the folders on the way. The
    // file appears only whole and checked; on any failure nothing of it is left. False when the
    // name is unsafe (safeItemName), the data is damaged or the drive refuses. Deferred leaves
    // the file unsynced: the caller flushes its folders (store_flush.h) before relying on it.
    bool extract(int k, const std::u16string& folder,
                 platform::Durability durability = platform::Durability::Synced);
    // Item k inflated into `bytes`, for a reader that never writes it anywhere. False when the
    // item is a folder, its data is damaged or it inflates past `limit` bytes (a bomb stops
    // there); `bytes` is then empty.
    bool read(int k, std::string& bytes, std::size_t limit);
    // The device path extract() gives item k under the folder.
    std::u16string targetOf(int k, const std::u16string& folder) const;

private:
    // Where an item's entry lies in the archive's directory (minizip's file position).
    struct Position {
        uint64_t directoryOffset = 0;
        uint64_t number = 0;
    };
    explicit ZipArchive(void* handle) : m_handle(handle) {}

    void* m_handle;  // minizip's unzFile
    std::vector<ZipItem> m_items;
    std::vector<Position> m_positions;  // by item number
};

// A name that stays under the folder it is extracted to: not empty, no leading '/' or '\', no
// drive letter or other ':', no ".." component, only characters a device name may hold.
bool safeItemName(const std::u16string& name);

}  // namespace shell
