// Small host-file helpers for the platform's own files (attribute store, registry): whole-file
// read, power-cut-safe replace, the lock that orders read-modify-writes between processes, and
// the view of the file a store last read. Internal to libplatform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::internal {

struct HostFileStamp {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    bool operator==(const HostFileStamp& other) const {
        return exists == other.exists && device == other.device && inode == other.inode &&
               size == other.size && modifiedNs == other.modifiedNs && changedNs == other.changedNs;
    }
};

HostFileStamp hostFileStamp(const std::string& path);
bool readHostFile(const std::string& path, std::string& bytes);
// Writes a save temporary beside `path`, syncs it, renames it over `path` and syncs the folder,
// creating the folder when needed; on failure the old file stays whole and the last error is set
// (112 when the flash drive's simulated free space is used up).
bool writeHostFileAtomically(const std::string& path, const std::string& bytes);

// An exclusive flock on "<path>.lock", held from construction to destruction: every process
// that read-modify-writes the store at `path` takes it, so no two rewrite it from the same
// old copy. The folder is made when missing. Check isHeld(); the last error says why not.
class HostFileLock {
public:
    explicit HostFileLock(const std::string& path);
    ~HostFileLock();
    HostFileLock(const HostFileLock&) = delete;
    HostFileLock& operator=(const HostFileLock&) = delete;

    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The file a store was last read from. It is held open: while it is, no later file at the
// path can get its inode number, so a store replaced by another process always reads as
// changed, even when the new file's size and times match the old one's to the clock tick.
class StoreFileView {
public:
    StoreFileView() = default;
    ~StoreFileView() { forget(); }
    StoreFileView(const StoreFileView&) = delete;
    StoreFileView& operator=(const StoreFileView&) = delete;

    // True while the file at `path` is the one last read (or both are missing).
    bool isCurrent(const std::string& path) const;
    // Reads the file at `path` whole and holds it; a missing file reads as empty. False with
    // the last error (and `text` empty) when the file is there but cannot be read; the next
    // look tries again. At the first read from a folder, the save temporaries that dead
    // processes left there go.
    bool read(const std::string& path, std::string& text);
    // Holds the file now at `path` as read: after this process replaced it under its lock.
    void adopt(const std::string& path);
    // Drops what is held: the next look reads the file again and counts as an open (a new
    // root, or the same one set again).
    void forget();

private:
    void release();
    void sweepOnce(const std::string& path);

    int m_fd = -1;
    bool m_known = false;  // m_stamp describes what was last read
    HostFileStamp m_stamp;
    std::string m_sweptFolder;  // where this store's leftovers were last removed
};

// Re-reads `path` into `value` through `parse` when it is not the file `view` last read, so a
// change by another process (or a new root) is seen; a missing file parses as empty. False
// with the last error when the file is there but cannot be read: `value` is then empty, and a
// caller about to rewrite the store must not, or what it could not read would be lost.
template <typename Value, typename Parse>
bool refreshFromHostFile(const std::string& path, StoreFileView& view, Value& value, Parse parse) {
    if (view.isCurrent(path))
        return true;
    std::string text;
    bool ok = view.read(path, text);
    value = parse(text);
    return ok;
}

}  // namespace platform::internal
