// Reads a text file character by character as UTF-16 code units, a segment at a time through a
// small cache of segment buffers. UTF-16LE files start with the byte-order mark; any other file
// is 8-bit Windows-1250 text. What the characters mean is left to the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/storage/files.h"

class CTextFileReader {
public:
    static constexpr int kPathCapacity = 520;  // characters, terminator included
    static constexpr uint32_t kMinSlotCount = 1;
    static constexpr uint32_t kMinSegmentLength = 8;

    // Copies the path (null leaves it empty); smaller counts are raised to the minimums.
    // Nothing is opened yet.
    CTextFileReader(const char16_t* path, uint32_t slotCount, uint32_t segmentLength);
    virtual ~CTextFileReader();
    CTextFileReader(const CTextFileReader&) = delete;
    CTextFileReader& operator=(const CTextFileReader&) = delete;

    // 1 when the file is open and its first segment read, else 0 (empty or BOM-only files fail).
    int open();
    // Closes the file and frees every buffer.
    void close();
    // The next character in file order; 0 at the end of the data or on a read error. A NUL is
    // delivered as a space.
    int readNext(char16_t* character);
    // The character at an absolute position; 0 at or beyond the end. The next readNext goes on
    // after it.
    int readAt(uint32_t position, char16_t* character);
    // True as soon as the last character has been delivered.
    int isEndOfFile() const;
    uint32_t getLength() const { return m_length; }

private:
    static constexpr int32_t kEmptySlot = -1;

    uint32_t readSegment(uint32_t segment, uint32_t slot);
    uint32_t readUnits(uint32_t segment, char16_t* into);
    uint32_t readBytes(uint32_t segment, char16_t* into);
    bool reopenAtStart();
    void emptyCache();
    char16_t deliver(uint32_t slot, uint32_t offset) const;

    char16_t m_path[kPathCapacity] = {};
    bool m_pathTooLong = false;  // such a path never opens
    uint32_t m_slotCount;
    uint32_t m_segmentLength;

    platform::File m_file;
    uint32_t m_length = 0;  // characters
    bool m_utf16 = false;

    std::unique_ptr<char16_t[]> m_slots;     // slot count x segment length characters
    std::unique_ptr<uint8_t[]> m_raw;        // one segment of bytes, 8-bit files only
    std::vector<int32_t> m_slotSegment;      // the segment each slot holds, or kEmptySlot
    std::vector<uint32_t> m_slotCharacters;  // how many characters that segment gave

    uint32_t m_currentSlot = 0;
    uint32_t m_currentSegment = 0;
    uint32_t m_position = 0;  // inside the current segment: characters already delivered
};
