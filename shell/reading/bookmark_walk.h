// The browsers' shared steps: key-map entries by number, the sequential readers that speak
// items one after another until a key, and the pause between two of them.
// What an item is and how it is spoken is the browser's.
#pragma once

#include <cstddef>
#include <functional>

namespace shell {

// True when key is the code of key-map entry n, or of any of the entries.
bool isKeyEntry(int key, int entry);
template <std::size_t N>
bool isAnyKeyEntry(int key, const int (&entries)[N]) {
    for (int entry : entries)
        if (isKeyEntry(key, entry))
            return true;
    return false;
}

// How a reader walks: the first item, the one after an item (null at the end) and how one is
// spoken. Items are opaque handles.
struct ItemWalk {
    std::function<void*()> first;
    std::function<void*(void*)> next;
    std::function<void(void*)> speak;
};

// The readers of entries 139, 55, 140, 88 and 141 from `current`: each item spoken and waited
// for; 189 after the last; a key ends them (it stays pending). True when the key was one.
bool runItemReader(int key, void* current, const ItemWalk& walk);

}  // namespace shell
