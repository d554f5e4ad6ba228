// Storage that a channel's syntheses reuse text after text, so that speaking allocates nothing
// once warm: freed blocks are kept by size class and handed out again. Every allocator copy
// shares the pool, so it outlives the last block.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>

namespace nscube {

class BlockPool {
public:
    BlockPool() = default;
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* take(std::size_t bytes);
    void give(void* block, std::size_t bytes);

private:
    static constexpr int kKept = 8;
    struct Block {
        void* memory;
        std::size_t size;  // the size class
    };
    std::mutex m_mutex;
    Block m_kept[kKept] = {};
    int m_count = 0;
};

template <typename T>
struct PoolAllocator {
    using value_type = T;

    explicit PoolAllocator(std::shared_ptr<BlockPool> blocks) : pool(std::move(blocks)) {}
    template <typename U>
    PoolAllocator(const PoolAllocator<U>& other) : pool(other.pool) {}

    T* allocate(std::size_t n) { return static_cast<T*>(pool->take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { pool->give(p, n * sizeof(T)); }

    std::shared_ptr<BlockPool> pool;
};

template <typename T, typename U>
bool operator==(const PoolAllocator<T>& a, const PoolAllocator<U>& b) {
    return a.pool == b.pool;
}
template <typename T, typename U>
bool operator!=(const PoolAllocator<T>& a, const PoolAllocator<U>& b) {
    return !(a == b);
}

}  // namespace nscube
