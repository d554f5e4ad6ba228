/*
 * Keeps recent lines in two rings, one of bytes and one of start and length entries, evicting from
 * the old end before each write. Kept bytes lie back to back and end at m_writeAt, so dropping the
 * oldest entry frees just the space needed next. Nothing here locks; LineLog and the transcript
 * call it under their own mutexes.
 */
#include "platform/logs/line_ring_internal.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace internal {

LineRing::LineRing(std::size_t maxLines, std::size_t maxBytes)
    : m_maxLines(std::max<std::size_t>(maxLines, 1)),
      m_maxBytes(std::max<std::size_t>(maxBytes, 1)) {}

void LineRing::dropOldest() {
    m_used -= m_entries[m_first].length;
    m_first = (m_first + 1) % m_maxLines;
    --m_count;
}

void LineRing::push(const char* text, std::size_t length) {
    if (!m_entries) {
        // Left uninitialised: only the pages actually written are touched.
        m_entries.reset(new Entry[m_maxLines]);
        m_bytes.reset(new char[m_maxBytes]);
    }
    length = std::min(length, m_maxBytes);
    // Ends at the latest with an empty ring, where m_used is 0 and the cut length fits.
    while (m_count > 0 && (m_count == m_maxLines || m_used + length > m_maxBytes))
        dropOldest();
    // A line may wrap: with 10 bytes, m_writeAt 8 and length 5, two bytes go at the end, three at
    // the start, and m_writeAt becomes 3.
    const std::size_t head = std::min(length, m_maxBytes - m_writeAt);
    std::memcpy(m_bytes.get() + m_writeAt, text, head);
    std::memcpy(m_bytes.get(), text + head, length - head);
    m_entries[(m_first + m_count) % m_maxLines] = Entry{m_writeAt, length};
    ++m_count;
    m_used += length;
    m_writeAt = (m_writeAt + length) % m_maxBytes;
}

std::vector<std::string> LineRing::lines() const {
    std::vector<std::string> result;
    result.reserve(m_count);
    for (std::size_t i = 0; i < m_count; ++i) {
        const Entry& e = m_entries[(m_first + i) % m_maxLines];
        const std::size_t head = std::min(e.length, m_maxBytes - e.start);
        std::string line(m_bytes.get() + e.start, head);
        line.append(m_bytes.get(), e.length - head);
        result.push_back(std::move(line));
    }
    return result;
}

void LineRing::clear() {
    m_first = m_count = m_writeAt = m_used = 0;
}

}  // namespace internal
}  // namespace platform
