#include "platform/standins/nscube/block_pool.h"

#include <new>

namespace nscube {
namespace {

// Sizes are rounded up to a power of two (at least 64 bytes), so texts of similar length
// share blocks.
std::size_t sizeClass(std::size_t bytes) {
    std::size_t size = 64;
    while (size < bytes)
        size *= 2;
    return size;
}

}  // namespace

BlockPool::~BlockPool() {
    for (int i = 0; i < m_count; ++i)
        ::operator delete(m_kept[i].memory);
}

void* BlockPool::take(std::size_t bytes) {
    const std::size_t size = sizeClass(bytes);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int i = 0; i < m_count; ++i) {
            if (m_kept[i].size == size) {
                void* memory = m_kept[i].memory;
                m_kept[i] = m_kept[--m_count];
                return memory;
            }
        }
    }
    return ::operator new(size);
}

void BlockPool::give(void* block, std::size_t bytes) {
    if (!block)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_count < kKept) {
            m_kept[m_count++] = Block{block, sizeClass(bytes)};
            return;
        }
    }
    ::operator delete(block);
}

}  // namespace nscube
