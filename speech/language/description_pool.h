// Storage of the character descriptions: blocks of wide characters carved in order and freed
// only all together, so hundreds of short texts cost no allocation each.
#pragma once

#include <cstddef>
#include <memory>

class DescriptionPool {
public:
    static constexpr std::size_t kBlockCount = 100;
    static constexpr std::size_t kBlockCharacters = 12800;

    // Allocates the first block; when that fails the pool counts as full.
    DescriptionPool();
    DescriptionPool(const DescriptionPool&) = delete;
    DescriptionPool& operator=(const DescriptionPool&) = delete;

    // A NUL-terminated copy of `length` characters of text; null when no block can take it
    // (reported through the allocation assertion when a block could not be allocated).
    const char16_t* store(const char16_t* text, std::size_t length);

    std::size_t blocksInUse() const { return m_current + (m_blocks[m_current] ? 1 : 0); }

private:
    std::unique_ptr<char16_t[]> m_blocks[kBlockCount];
    std::size_t m_current = 0;  // the block texts are carved from
    std::size_t m_used = 0;     // characters used in it
};
