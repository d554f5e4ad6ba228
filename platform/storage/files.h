// Files and folders by device path: open, read, write, seek, truncate; delete, move, copy;
// folders; attributes and times. Every failure sets the last error (last_error.h). The user's
// files are saved through safe_file_writer.h, never rewritten in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/storage/attributes.h"
#include "platform/base/export.h"
#include "platform/base/system_time.h"

namespace platform {

enum class Access { Read, Write, ReadWrite };

enum class Disposition {
    CreateNew,         // fails with 80 when the file exists
    CreateAlways,      // creates or empties; an existing file leaves last error 183
    OpenExisting,      // fails with 2 when missing
    OpenAlways,        // opens or creates; an existing file leaves last error 183
    TruncateExisting,  // empties an existing file
};

enum class SeekFrom { Begin, Current, End };

struct FileTimes {
    FileTime creation = 0;
    FileTime lastAccess = 0;
    FileTime lastWrite = 0;
};

// An open file; closes itself. Move-only.
class PLATFORM_API File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens a device path; check isOpen(). Opening for writing a read-only file or a folder
    // fails with 5; a missing folder on the way with 3.
    [[nodiscard]] static File open(const char16_t* path, Access access, Disposition disposition);

    bool isOpen() const { return m_fd >= 0; }
    // Reads up to `size` bytes; `done` is 0 at the end of the file.
    [[nodiscard]] bool read(void* buffer, uint32_t size, uint32_t* done);
    // Writes at the position; on a full drive what fits is written (`done`) and 112 returned.
    [[nodiscard]] bool write(const void* data, uint32_t size, uint32_t* done);
    // Moves the file position; `position` (may be null) receives the new one.
    [[nodiscard]] bool seek(int64_t offset, SeekFrom from, uint64_t* position = nullptr);
    [[nodiscard]] bool size(uint64_t& bytes) const;
    [[nodiscard]] bool setEnd();  // cuts the file at the current position
    [[nodiscard]] bool flush();   // to the medium, not only the host's cache
    [[nodiscard]] bool times(FileTimes& times) const;
    void close();

private:
    File(int fd, std::string relative) : m_fd(fd), m_relative(std::move(relative)) {}
    int m_fd = -1;
    std::string m_relative;  // below the root: the drive whose free space the file uses
};

// Appends `size` bytes at the end of a file, creating it when missing, in one write on a file
// opened for appending: entries of writers in other processes never overwrite or split each
// other. A drive too full for all of the bytes takes none of them (112).
[[nodiscard]] PLATFORM_API bool appendToFile(const char16_t* path, const void* data,
                                             std::size_t size);

[[nodiscard]] PLATFORM_API bool deleteFile(const char16_t* path);
// Fails with 183 when the target exists (unless it is the source under another case).
[[nodiscard]] PLATFORM_API bool moveFile(const char16_t* from, const char16_t* to);
// Copies a file with its attributes and last-write time; 80 when the target exists and
// failIfExists is set. The copy is a safe save: the target is replaced only once it is complete.
[[nodiscard]] PLATFORM_API bool copyFile(const char16_t* from, const char16_t* to,
                                         bool failIfExists);
[[nodiscard]] PLATFORM_API bool createDirectory(const char16_t* path);  // 183 when it exists
[[nodiscard]] PLATFORM_API bool removeDirectory(const char16_t* path);  // 145 when not empty

// kInvalidAttributes (and the last error) when the path names nothing.
[[nodiscard]] PLATFORM_API uint32_t fileAttributes(const char16_t* path);
// Sets the settable bits (kAttributeNormal alone clears them all); they persist across runs.
[[nodiscard]] PLATFORM_API bool setFileAttributes(const char16_t* path, uint32_t attributes);
[[nodiscard]] PLATFORM_API bool fileTimes(const char16_t* path, FileTimes& times);

}  // namespace platform
