// The parse cache's buffered file and its field encoders. Integers are written byte by byte in
// little-endian order, so a cache reads the same on the device and here.

#include "player/documents/cache_file.h"

#include <cstring>
#include <new>

#include <ShellAssert>

#include "platform/base/last_error.h"

namespace {

constexpr char kSource[] = "XMLDocument";

CacheFile g_cacheFile;  // the library's one cache file: documents open one at a time

void putLittleEndian(uint8_t* out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t getLittleEndian(const uint8_t* in, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint64_t>(in[i]) << (8 * i);
    return value;
}

}  // namespace

CacheFile& documentCacheFile() {
    return g_cacheFile;
}

void CacheFile::reset() {
    m_file.close();
    m_used = 0;
    m_readPos = 0;
    m_atEnd = false;
    m_fileSize = 0;
    m_consumed = 0;
}

bool CacheFile::openForWrite(const char16_t* path) {
    reset();
    m_file =
        platform::File::open(path, platform::Access::Write, platform::Disposition::CreateAlways);
    return m_file.isOpen();
}

bool CacheFile::openForRead(const char16_t* path) {
    reset();
    m_file =
        platform::File::open(path, platform::Access::Read, platform::Disposition::OpenExisting);
    if (!m_file.isOpen())
        return false;
    if (!m_file.size(m_fileSize)) {
        reset();
        return false;
    }
    return true;
}

bool CacheFile::openForUpdate(const char16_t* path, bool& created) {
    reset();
    m_file =
        platform::File::open(path, platform::Access::ReadWrite, platform::Disposition::OpenAlways);
    created = platform::lastError() != platform::kErrorAlreadyExists;
    if (!m_file.isOpen() || !m_file.size(m_fileSize)) {
        reset();
        return false;
    }
    return true;
}

bool CacheFile::restartForWrite() {
    if (!m_file.isOpen())
        return false;
    m_used = 0;
    m_readPos = 0;
    m_atEnd = false;
    m_fileSize = 0;
    m_consumed = 0;
    return m_file.seek(0, platform::SeekFrom::Begin);
}

bool CacheFile::endHere() {
    return m_file.isOpen() && m_file.setEnd();
}

bool CacheFile::flush() {
    if (m_used == 0)
        return true;
    uint32_t done = 0;
    const bool written = m_file.isOpen() && m_file.write(m_buffer, m_used, &done) && done == m_used;
    m_used = 0;
    return written;
}

void CacheFile::close() {
    m_file.close();
}

bool CacheFile::writeBytes(const void* data, uint32_t size) {
    if (size > kCacheBufferBytes)
        return false;
    if (kCacheBufferBytes - m_used < size && !flush())
        return false;
    std::memcpy(m_buffer + m_used, data, size);
    m_used += size;
    return true;
}

bool CacheFile::readBytes(void* data, uint32_t size) {
    if (size > kCacheBufferBytes || !m_file.isOpen())
        return false;
    if (m_used - m_readPos < size) {
        if (m_atEnd)
            return false;
        const uint32_t kept = m_used - m_readPos;
        std::memmove(m_buffer, m_buffer + m_readPos, kept);
        m_used = kept;
        m_readPos = 0;
        uint32_t done = 0;
        if (!m_file.read(m_buffer + m_used, kCacheBufferBytes - m_used, &done))
            return false;
        if (done < kCacheBufferBytes - m_used)
            m_atEnd = true;
        m_used += done;
        if (m_used < size)
            return false;
    }
    std::memcpy(data, m_buffer + m_readPos, size);
    m_readPos += size;
    m_consumed += size;
    return true;
}

// ---- Field encoders

int writeCacheUInt32(uint32_t value) {
    uint8_t bytes[4];
    putLittleEndian(bytes, value, 4);
    return g_cacheFile.writeBytes(bytes, 4) ? 1 : 0;
}

int writeCacheInt32(int32_t value) {
    return writeCacheUInt32(static_cast<uint32_t>(value));
}

int writeCacheInt64(int64_t value) {
    uint8_t bytes[8];
    putLittleEndian(bytes, static_cast<uint64_t>(value), 8);
    return g_cacheFile.writeBytes(bytes, 8) ? 1 : 0;
}

int writeCacheString(const char16_t* text) {
    std::size_t length = 0;
    while (text && text[length] && length <= kMaxCacheStringUnits)
        ++length;
    if (length > kMaxCacheStringUnits)
        return 0;
    if (!writeCacheUInt32(static_cast<uint32_t>(length)))
        return 0;
    if (length == 0)
        return 1;
    static uint8_t units[2 * kMaxCacheStringUnits];  // one save at a time (documentCacheFile)
    for (std::size_t i = 0; i < length; ++i)
        putLittleEndian(units + 2 * i, text[i], 2);
    return g_cacheFile.writeBytes(units, static_cast<uint32_t>(2 * length)) ? 1 : 0;
}

int readCacheUInt32(uint32_t* value) {
    *value = 0;
    uint8_t bytes[4];
    if (!g_cacheFile.readBytes(bytes, 4))
        return 0;
    *value = static_cast<uint32_t>(getLittleEndian(bytes, 4));
    return 1;
}

int readCacheInt32(int32_t* value) {
    uint32_t raw = 0;
    const int done = readCacheUInt32(&raw);
    *value = static_cast<int32_t>(raw);
    return done;
}

int readCacheInt64(int64_t* value) {
    *value = 0;
    uint8_t bytes[8];
    if (!g_cacheFile.readBytes(bytes, 8))
        return 0;
    *value = static_cast<int64_t>(getLittleEndian(bytes, 8));
    return 1;
}

int readCacheStringCount(uint32_t* count) {
    if (!readCacheUInt32(count))
        return 0;
    // Refused before allocating: a crafted count must not reserve memory the file cannot fill.
    return *count <= kMaxCacheStringUnits && 2ULL * *count <= g_cacheFile.bytesLeft() ? 1 : 0;
}

int readCacheStringUnits(char16_t* to, uint32_t count) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // The file's order is the host's: the units are read in place.
    if (!g_cacheFile.readBytes(to, 2 * count))
        return 0;
#else
    static uint8_t units[2 * kMaxCacheStringUnits];  // one load at a time (documentCacheFile)
    if (!g_cacheFile.readBytes(units, 2 * count))
        return 0;
    for (uint32_t i = 0; i < count; ++i)
        to[i] = static_cast<char16_t>(units[2 * i] | units[2 * i + 1] << 8);
#endif
    // No writer puts a NUL there: the text would be cut short. One pass without early exit.
    bool nul = false;
    for (uint32_t i = 0; i < count; ++i)
        nul |= to[i] == u'\0';
    to[count] = u'\0';
    return nul ? 0 : 1;
}

int readCacheString(char16_t** text) {
    *text = nullptr;
    uint32_t count = 0;
    if (!readCacheStringCount(&count))
        return 0;
    if (count == 0)
        return 1;
    auto* copy = new (std::nothrow) char16_t[count + 1];
    if (!shellAssert(copy != nullptr, kSource, __LINE__, "Not enough memory to allocate: '%s'!",
                     "*pptcsField"))
        return 0;
    if (!readCacheStringUnits(copy, count)) {
        delete[] copy;
        return 0;
    }
    *text = copy;
    return 1;
}
