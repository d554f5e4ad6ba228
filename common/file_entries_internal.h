// Helpers the file lists and the directory listing share: name copies and growing arrays.
#pragma once

#include <cstdint>

#include "Ulmet.h"

namespace ulmet {

constexpr uint32_t kEntriesStep = 50;  // every array starts at 50 and grows by 50

// A new[] copy of the name; null when memory runs out.
char16_t* copyName(const char16_t* name);
// Appends, growing the array by 50 when full; false (nothing changed) when memory runs out.
bool appendName(FileEntries& list, char16_t* name);

}  // namespace ulmet
