// The one parse-cache file of the library: its handle, its 102,400-byte buffer and the field
// encoders every element's writeToCache/readFromCache uses. Little-endian on every host.
// What goes into a cache file, and when, is xml_document.cpp's; the file's header is here.
#pragma once

#include <cstdint>

#include "platform/storage/files.h"

constexpr uint32_t kCacheBufferBytes = 102400;
// Longest string a cache holds, in UTF-16 units; longer ones fail the save and the load.
constexpr uint32_t kMaxCacheStringUnits = 51200;
constexpr uint32_t kCacheHeaderBytes = 28;  // "FVDC", version, kind, source size, stamp
constexpr int32_t kCacheVersion = 1;

// Library-wide: documents are opened one at a time, on one thread (the player's).
class CacheFile {
public:
    CacheFile() = default;
    CacheFile(const CacheFile&) = delete;
    CacheFile& operator=(const CacheFile&) = delete;

    // Closes any file and sets the counters to 0.
    void reset();
    // Opens for writing (created or emptied) or for reading; false when it cannot be opened.
    bool openForWrite(const char16_t* path);
    bool openForRead(const char16_t* path);
    // Opens for reading and later writing, creating the file when missing (one look-up of its
    // name for both); `created` says whether it was made now. False when it cannot be opened.
    bool openForUpdate(const char16_t* path, bool& created);
    bool isOpen() const { return m_file.isOpen(); }
    // Back to the start of an open file for writing, the counters emptied.
    bool restartForWrite();
    // Cuts the file after what was written (call after flush).
    bool endHere();
    // Writes what is buffered; false on an error or a short write.
    bool flush();
    void close();

    bool writeBytes(const void* data, uint32_t size);
    bool readBytes(void* data, uint32_t size);
    // Bytes of the file not yet handed out by readBytes (when reading).
    uint64_t bytesLeft() const { return m_fileSize - m_consumed; }

private:
    platform::File m_file;
    uint8_t m_buffer[kCacheBufferBytes];
    uint32_t m_used = 0;     // bytes in the buffer
    uint32_t m_readPos = 0;  // next byte to hand out
    bool m_atEnd = false;    // the last read from the file came back short
    uint64_t m_fileSize = 0;
    uint64_t m_consumed = 0;
};

CacheFile& documentCacheFile();

// ---- Field encoders of the shared CacheFile. 1 done, 0 failed. Readers set their target to
// ---- 0 (null) first.

int writeCacheInt32(int32_t value);
int writeCacheUInt32(uint32_t value);
// uint32 count of UTF-16 units then the units; null or "" as count 0. 0 for a text longer than
// kMaxCacheStringUnits.
int writeCacheString(const char16_t* text);
int readCacheInt32(int32_t* value);
int readCacheUInt32(uint32_t* value);
// *text = a new[] terminated copy, or null for count 0. A count above kMaxCacheStringUnits or
// above the bytes left fails before anything is allocated; so does a NUL unit inside.
int readCacheString(char16_t** text);
// readCacheString in two steps, for a caller that provides the room: the count, checked as
// above (0 when refused), then the count units into `to` (room for count + 1), terminated;
// 0 for a short file or a NUL unit.
int readCacheStringCount(uint32_t* count);
int readCacheStringUnits(char16_t* to, uint32_t count);
// An int64 of the header.
int writeCacheInt64(int64_t value);
int readCacheInt64(int64_t* value);
