// The arrays the calculator hands to callers as plain pointers (equations, variables): grown by a
// fixed step, every failed allocation asserted with its label from the caller's own line.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>

#include "ShellAssert"

namespace zeffan {

// The out-of-memory assertion: false (and the entry) when pointer is null.
inline bool allocated(const void* pointer, const char* label, const char* source = __builtin_FILE(),
                      int line = __builtin_LINE()) {
    return shellAssert(pointer != nullptr, source, line, "Not enough memory to allocate: '%s'!",
                       label) != 0;
}

// Appends item, first growing a full array by step; false when there was no memory for it.
template <typename T>
bool appendGrowing(T*& array, uint32_t& capacity, uint32_t& count, uint32_t step, const T& item,
                   const char* label, const char* source = __builtin_FILE(),
                   int line = __builtin_LINE()) {
    if (count == capacity) {
        T* grown = new (std::nothrow) T[capacity + step];
        if (!allocated(grown, label, source, line))
            return false;
        std::copy_n(array, count, grown);
        delete[] array;
        array = grown;
        capacity += step;
    }
    array[count++] = item;
    return true;
}

}  // namespace zeffan
