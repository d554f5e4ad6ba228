// Helpers the file lists, the directory listing and the XML stack share: name copies and
// growing arrays.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

#include "Ulmet.h"

namespace ulmet {

constexpr uint32_t kEntriesStep = 50;  // every array starts at 50 and grows by 50

// A new[] copy of the name; null when memory runs out.
char16_t* copyName(const char16_t* name);
// Appends to one of the lists' pointer arrays, growing it by 50 when full; false (nothing
// changed) when memory runs out.
template <typename T>
bool appendGrowing(T*& array, uint32_t& capacity, uint32_t& count, T item) {
    if (count == capacity) {
        T* grown = new (std::nothrow) T[capacity + kEntriesStep];
        if (!grown)
            return false;
        if (count)
            std::memcpy(grown, array, count * sizeof(T));
        delete[] array;
        array = grown;
        capacity += kEntriesStep;
    }
    array[count++] = item;
    return true;
}

inline bool appendName(FileEntries& list, char16_t* name) {
    return appendGrowing(list.names, list.capacity, list.count, name);
}

}  // namespace ulmet
