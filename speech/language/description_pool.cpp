// Carving description texts out of the pool's blocks.

#include "speech/language/description_pool.h"

#include <algorithm>
#include <new>

#include "speech/language/language_log.h"

DescriptionPool::DescriptionPool() {
    m_blocks[0].reset(new (std::nothrow) char16_t[kBlockCharacters]);
    // Counting the absent block as used up makes the first store() go on to block 1 instead of
    // writing through null.
    if (!SPEECH_CHECK_ALLOCATED(m_blocks[0].get(), "pBlock"))
        m_used = kBlockCharacters;
}

const char16_t* DescriptionPool::store(const char16_t* text, std::size_t length) {
    const std::size_t needed = length + 1;
    if (needed > kBlockCharacters || (length > 0 && !text))
        return nullptr;
    // A text never spans blocks: with 10 characters left, a 10-character text needs 11 with its
    // NUL, so a new block starts and the 10 stay unused.
    if (kBlockCharacters - m_used < needed) {
        if (m_current + 1 >= kBlockCount)
            return nullptr;
        std::unique_ptr<char16_t[]> block(new (std::nothrow) char16_t[kBlockCharacters]);
        if (!SPEECH_CHECK_ALLOCATED(block.get(), "pBlock"))
            return nullptr;
        // The index moves only once the allocation has succeeded, so after a failure shorter texts
        // can still fill the current block.
        m_blocks[++m_current] = std::move(block);
        m_used = 0;
    }
    char16_t* copy = m_blocks[m_current].get() + m_used;
    std::copy(text, text + length, copy);
    copy[length] = 0;
    m_used += needed;
    return copy;
}
