// The most recent lines of a log kept in memory for tests. Its storage is taken once, at the
// first line, so keeping a line allocates nothing; the oldest lines give way when either the
// line count or the byte budget would be exceeded.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace internal {

// What every log keeps: a long session must not grow without bound; tests read far fewer lines.
constexpr std::size_t kLogMemoryLines = 100000;
constexpr std::size_t kLogMemoryBytes = kLogMemoryLines * 64;

class LineRing {
public:
    explicit LineRing(std::size_t maxLines = kLogMemoryLines,
                      std::size_t maxBytes = kLogMemoryBytes);
    void push(const char* text, std::size_t length);  // a longer line than the budget is cut
    std::vector<std::string> lines() const;           // oldest first
    void clear();

private:
    struct Entry {
        std::size_t start;
        std::size_t length;
    };
    void dropOldest();

    const std::size_t m_maxLines;
    const std::size_t m_maxBytes;
    std::unique_ptr<Entry[]> m_entries;  // a ring of m_maxLines
    std::unique_ptr<char[]> m_bytes;     // a ring of m_maxBytes, lines back to back
    std::size_t m_first = 0;             // oldest entry
    std::size_t m_count = 0;
    std::size_t m_writeAt = 0;  // where the next line's bytes go
    std::size_t m_used = 0;     // bytes held by the kept lines
};

}  // namespace internal
}  // namespace platform
