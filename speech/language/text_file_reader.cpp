// The segment cache of CTextFileReader: opening and telling the encoding, reading a segment into
// a slot, sequential and positioned reads.

#include "speech/language/text_file_reader.h"

#include <new>
#include <string>

#include "VStrings"
#include "speech/language/language_log.h"

namespace {

// As the first two bytes on disk this is FF then FE, the little-endian order open() checks for.
constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr std::size_t kBomBytes = 2;

// Reads up to `size` bytes, however the host splits them; false on a failed read.
bool readFully(platform::File& file, uint8_t* into, uint32_t size, uint32_t* done) {
    *done = 0;
    // One read may give fewer bytes than asked for, so the loop goes on from where the last one
    // ended.
    while (*done < size) {
        uint32_t got = 0;
        if (!file.read(into + *done, size - *done, &got))
            return false;
        // A successful read of no bytes is the end of the file. It still counts as success, and
        // the short total in *done is how the last segment of a file arrives.
        if (got == 0)
            break;
        *done += got;
    }
    return true;
}

}  // namespace

CTextFileReader::CTextFileReader(const char16_t* path, uint32_t slotCount, uint32_t segmentLength)
    : m_slotCount(slotCount < kMinSlotCount ? kMinSlotCount : slotCount),
      m_segmentLength(segmentLength < kMinSegmentLength ? kMinSegmentLength : segmentLength) {
    // A path that does not fit is refused at open rather than cut to another file's name.
    m_pathTooLong = path && lengthTcs(path) >= static_cast<std::size_t>(kPathCapacity);
    // The terminator takes one of the 520 places, so the longest path accepted has 519 characters.
    // A refused path leaves m_path empty.
    if (path && !m_pathTooLong)
        copyTcsInto(m_path, kPathCapacity, path);
}

CTextFileReader::~CTextFileReader() {
    close();
}

// Drops whatever an earlier open() left, so a reader can be opened again. Every failure leaves the
// reader without slots, which is what readNext and readAt test before touching anything else.
int CTextFileReader::open() {
    close();
    if (m_path[0] == 0 || m_pathTooLong)
        return 0;

    const std::size_t slotUnits = std::size_t(m_slotCount) * m_segmentLength;
    m_slots.reset(new (std::nothrow) char16_t[slotUnits]);
    if (!SPEECH_CHECK_ALLOCATED(m_slots.get(), "pSlots"))
        return 0;
    // The slot table is two small vectors; their allocation failure would throw, like any std::.
    m_slotSegment.assign(m_slotCount, kEmptySlot);
    m_slotCharacters.assign(m_slotCount, 0);

    m_file =
        platform::File::open(m_path, platform::Access::Read, platform::Disposition::OpenExisting);
    if (!m_file.isOpen()) {
        close();
        return 0;
    }
    uint64_t size = 0;
    uint8_t head[kBomBytes] = {};
    uint32_t got = 0;
    // A one-byte file gives got == 1 here, which is no error: it is simply taken as 8-bit text.
    if (!m_file.size(size) || !m_file.read(head, kBomBytes, &got)) {
        close();
        return 0;
    }
    // Bytes FF FE give 0xFF | 0xFE << 8 = 0xFEFF, so this test does not depend on the host's byte
    // order.
    m_utf16 = got == kBomBytes && (head[0] | head[1] << 8) == kByteOrderMark;
    // A 10-byte file with the mark holds (10 - 2) / 2 = 4 characters; without it, 10. The division
    // drops an odd last byte.
    const uint64_t characters = m_utf16 ? (size - kBomBytes) / 2 : size;
    // Positions are 32-bit throughout; a larger file is read up to that limit.
    m_length = characters > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(characters);
    // In 8-bit text the two bytes just read are characters, not a mark, so the file goes back to
    // its start.
    if (!m_utf16) {
        m_raw.reset(new (std::nothrow) uint8_t[m_segmentLength]);
        if (!SPEECH_CHECK_ALLOCATED(m_raw.get(), "pRawBuffer") || !reopenAtStart()) {
            close();
            return 0;
        }
    }

    m_currentSlot = 0;
    m_currentSegment = 0;
    m_position = 0;
    // Loads segment 0 into slot 0, so the position set above refers to real data. An empty file
    // gives no characters and fails here.
    if (readSegment(0, 0) == 0) {
        close();
        return 0;
    }
    return 1;
}

// Falls back to closing and opening the file anew when it cannot be sought.
bool CTextFileReader::reopenAtStart() {
    if (m_file.seek(0, platform::SeekFrom::Begin))
        return true;
    m_file.close();
    m_file =
        platform::File::open(m_path, platform::Access::Read, platform::Disposition::OpenExisting);
    return m_file.isOpen();
}

// The path and both sizes stay, since open() starts by calling this and then needs them.
void CTextFileReader::close() {
    m_file.close();
    m_slots.reset();
    m_raw.reset();
    m_slotSegment.clear();
    m_slotCharacters.clear();
    m_length = 0;
    m_utf16 = false;
    m_currentSlot = 0;
    m_currentSegment = 0;
    m_position = 0;
}

// Loads a segment over whatever the slot held and returns its character count, 0 on failure.
// Segments have at least 8 characters and positions are 32-bit, so segment numbers stay below 2^29
// and fit the signed table.
uint32_t CTextFileReader::readSegment(uint32_t segment, uint32_t slot) {
    char16_t* into = m_slots.get() + std::size_t(slot) * m_segmentLength;
    const uint32_t count = m_utf16 ? readUnits(segment, into) : readBytes(segment, into);
    // A failed read may have overwritten part of the slot, so it is marked empty and no lookup can
    // find the old segment there.
    m_slotSegment[slot] = count > 0 ? static_cast<int32_t>(segment) : kEmptySlot;
    m_slotCharacters[slot] = count;
    return count;
}

uint32_t CTextFileReader::readUnits(uint32_t segment, char16_t* into) {
    // Segment 2 with 8 characters per segment starts at byte 2 + 2 * 8 * 2 = 34. The sum is 64-bit
    // because byte offsets can pass 4 GB while positions still fit 32 bits.
    const uint64_t offset = kBomBytes + uint64_t(segment) * m_segmentLength * 2;
    if (!m_file.seek(static_cast<int64_t>(offset), platform::SeekFrom::Begin))
        return 0;
    uint32_t done = 0;
    if (!readFully(m_file, reinterpret_cast<uint8_t*>(into), m_segmentLength * 2, &done))
        return 0;
    // The file is little-endian whatever the host; an odd last byte is not a character.
    const uint32_t units = done / 2;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(into);
    // Converts in place: both bytes of unit i are read before into[i] is written over them, and
    // later units lie further on.
    for (uint32_t i = 0; i < units; ++i)
        into[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return units;
}

uint32_t CTextFileReader::readBytes(uint32_t segment, char16_t* into) {
    const uint64_t offset = uint64_t(segment) * m_segmentLength;
    if (!m_file.seek(static_cast<int64_t>(offset), platform::SeekFrom::Begin))
        return 0;
    uint32_t done = 0;
    if (!readFully(m_file, m_raw.get(), m_segmentLength, &done))
        return 0;
    // The slot has room for m_segmentLength units, so this relies on the conversion giving no more
    // units than it got bytes.
    const std::u16string units =
        polishCp1250ToUtf16(std::string(reinterpret_cast<const char*>(m_raw.get()), done));
    units.copy(into, units.size());
    return static_cast<uint32_t>(units.size());
}

// Forgets the cached segments but keeps the buffers, m_currentSegment and m_position. Slot 0 then
// counts no characters, so the next readNext has to load a segment.
void CTextFileReader::emptyCache() {
    for (uint32_t slot = 0; slot < m_slotSegment.size(); ++slot) {
        m_slotSegment[slot] = kEmptySlot;
        m_slotCharacters[slot] = 0;
    }
    m_currentSlot = 0;
}

// The caller must have checked the offset against m_slotCharacters[slot].
char16_t CTextFileReader::deliver(uint32_t slot, uint32_t offset) const {
    const char16_t unit = m_slots[std::size_t(slot) * m_segmentLength + offset];
    return unit == 0 ? u' ' : unit;
}

int CTextFileReader::readNext(char16_t* character) {
    if (!m_slots || !character)
        return 0;
    if (m_position >= m_slotCharacters[m_currentSlot]) {
        // After a failed read the cache is empty and this tries the following segment again.
        const uint32_t next = m_currentSegment + 1;
        // With 20 characters in segments of 8, segment 2 is the last: 3 * 8 = 24 is past the end.
        // The new segment replaces the current slot's without a search of the other slots.
        if (uint64_t(next) * m_segmentLength >= m_length || readSegment(next, m_currentSlot) == 0) {
            emptyCache();
            return 0;
        }
        m_currentSegment = next;
        m_position = 0;
    }
    *character = deliver(m_currentSlot, m_position++);
    return 1;
}

int CTextFileReader::readAt(uint32_t position, char16_t* character) {
    if (!m_slots || !character || position >= m_length)
        return 0;
    // Position 19 with segments of 8 is offset 3 in segment 2.
    const uint32_t segment = position / m_segmentLength;
    const uint32_t offset = position % m_segmentLength;

    // m_slotCount is no valid slot index and stands for "not found" below.
    uint32_t slot = m_slotCount;
    if (m_slotSegment[m_currentSlot] == static_cast<int32_t>(segment)) {
        slot = m_currentSlot;
    } else {
        for (uint32_t s = 0; s < m_slotCount && slot == m_slotCount; ++s) {
            if (m_slotSegment[s] == static_cast<int32_t>(segment))
                slot = s;
        }
    }
    if (slot == m_slotCount) {
        // Reuse the first empty slot, else the one whose segment lies farthest away.
        uint64_t farthest = 0;
        for (uint32_t s = 0; s < m_slotCount; ++s) {
            if (m_slotSegment[s] == kEmptySlot) {
                slot = s;
                break;
            }
            const int64_t distance = int64_t(m_slotSegment[s]) - int64_t(segment);
            const uint64_t away = distance < 0 ? uint64_t(-distance) : uint64_t(distance);
            // The first slot is taken unconditionally, and a tie keeps the lower one: for segment
            // 5 with slots holding 1, 4 and 9, the distances are 4, 1 and 4, so slot 0 is reused.
            if (slot == m_slotCount || away > farthest) {
                slot = s;
                farthest = away;
            }
        }
        readSegment(segment, slot);
    }
    // Catches a failed read, which leaves a count of 0, as well as a segment that came out shorter
    // than the file's size promised.
    if (m_slotCharacters[slot] < offset + 1) {
        emptyCache();
        return 0;
    }
    // The current place moves only now that the character is known to exist; offset + 1 makes
    // readNext go on right behind it.
    m_currentSlot = slot;
    m_currentSegment = segment;
    m_position = offset + 1;
    *character = deliver(slot, offset);
    return 1;
}

int CTextFileReader::isEndOfFile() const {
    // After position 19 of 20 with segments of 8, this is 2 * 8 + 4 >= 20. A closed reader, with
    // everything at zero, is at its end too.
    return uint64_t(m_currentSegment) * m_segmentLength + m_position >= m_length;
}
