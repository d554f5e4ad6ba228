// Safe saves of the user's files: the new content goes to a temporary beside the target, and
// only a complete, synced temporary is renamed over it, so a failed write, a full drive or a
// power cut leaves the old file whole. The temporary never shows in the device's listings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/export.h"

namespace platform {

namespace internal {
class TemporaryBeside;
}

// How a commit reaches the medium. Synced: before commit() returns. Deferred: the rename is
// done but neither the data nor the folder is synced; for many files written as one set, made
// durable together by one flushFolders (store_flush.h) before anything relies on them. Until
// then a power cut may leave such a file empty or missing, never a temporary under its name.
enum class Durability { Synced, Deferred };

// One save in progress; its destructor removes the temporary unless commit() put it in place.
// A failed write fails every later call with the same error, so checking commit() suffices.
class PLATFORM_API SafeFileWriter {
public:
    // Opens a temporary beside the file a device path names (it need not exist). Check isOpen():
    // the last error is 3 when the folder is missing, 5 for a folder or a read-only file.
    explicit SafeFileWriter(const char16_t* path);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    [[nodiscard]] bool isOpen() const;
    // Appends bytes; false with the last error (112 when the drive is full).
    [[nodiscard]] bool write(const void* data, std::size_t size);
    [[nodiscard]] bool write(const std::string& bytes) { return write(bytes.data(), bytes.size()); }
    // Overwrites bytes already written (a header whose sizes are known only at the end); later
    // writes still append. False with the last error, 87 when the range reaches past them.
    [[nodiscard]] bool writeAt(uint64_t offset, const void* data, std::size_t size);
    // Syncs the temporary, renames it over the target and syncs the folder (Deferred: only the
    // rename). False with the last error when any step or an earlier write failed; the old file
    // is then whole. An existing target keeps its attributes and the spelling of its name.
    [[nodiscard]] bool commit(Durability durability = Durability::Synced);
    // Gives up the save: the temporary goes, the target stays as it was.
    void discard();

private:
    friend PLATFORM_API bool copyFile(const char16_t* from, const char16_t* to, bool failIfExists);

    bool fail(uint32_t code);

    std::unique_ptr<internal::TemporaryBeside> m_temporary;
    std::string m_host;      // the target's host path
    std::string m_relative;  // ... below the root, for attributes and the drive's free space
    bool m_existed = false;  // the target was there when the save began
    uint64_t m_written = 0;  // bytes in the temporary: the drive space it holds
    uint32_t m_error = 0;    // the first failure; sticks
};

// A whole save in one call: false with the last error, the old file whole.
[[nodiscard]] PLATFORM_API bool replaceFile(const char16_t* path, const void* data,
                                            std::size_t size);
[[nodiscard]] PLATFORM_API bool replaceFile(const char16_t* path, const std::string& bytes);

// Before a file the device could not read whole is written over: its bytes copied, through the
// safe save, to NAME.bad beside it (an older copy replaced), so that what the device could not
// read is still there for the user. False with the last error (2 when there is no file).
[[nodiscard]] PLATFORM_API bool keepUnreadableCopy(const char16_t* path);

// Two files of one folder that are read together (line N of one goes with line N of the other)
// replaced as a pair: after a failure or a power cut at any byte both are the old versions or
// both the new ones. False with the last error (87 for two folders or one file twice). The
// pair's temporaries and journal (".~pair-<first name>.*") stay hidden from listings; a pair
// committed when the power went is completed by the next finishFilePair or replaceFilePair of
// the same two files. One pair save at a time per pair of files.
[[nodiscard]] PLATFORM_API bool replaceFilePair(const char16_t* firstPath,
                                                const std::string& firstBytes,
                                                const char16_t* secondPath,
                                                const std::string& secondBytes);
// Completes or drops what a cut pair save left; call it before reading either file. False with
// the last error when a committed pair could not be completed (it is tried again next time).
[[nodiscard]] PLATFORM_API bool finishFilePair(const char16_t* firstPath,
                                               const char16_t* secondPath);

}  // namespace platform
