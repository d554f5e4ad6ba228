// The counting operator new and delete: each block carries its size in a 16-byte header.

#include "tests/support/heap_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Replaces the global allocation operators to keep a running total of requested bytes and its
// highest value. The total and peak are atomics, so threads may allocate at once. A measurement is
// startHeapPeak, the code, then heapPeakSince.
std::atomic<long long> g_heapNow{0};
std::atomic<long long> g_heapPeak{0};
std::atomic<long long> g_peakBase{0};

void noteAllocation(long long bytes) {
    const long long now = g_heapNow += bytes;
    long long peak = g_heapPeak.load();
    // A failed exchange reloads peak, so the loop ends once another thread has recorded a higher
    // value.
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
    }
}

}  // namespace

void* operator new(std::size_t size) {
    // A request for 100 bytes takes 116, and the caller gets the address 16 bytes in; delete steps
    // back by the same 16.
    void* block = std::malloc(size + 16);
    if (!block)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    noteAllocation(static_cast<long long>(size));
    return static_cast<char*>(block) + 16;
}

void operator delete(void* pointer) noexcept {
    if (!pointer)
        return;
    char* block = static_cast<char*>(pointer) - 16;
    g_heapNow -= static_cast<long long>(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept {
    operator delete(pointer);
}

namespace test {

long long heapInUse() {
    return g_heapNow.load();
}

void startHeapPeak() {
    g_peakBase = g_heapNow.load();
    g_heapPeak = g_peakBase.load();
}

long long heapPeakSince() {
    return g_heapPeak.load() - g_peakBase.load();
}

}  // namespace test
