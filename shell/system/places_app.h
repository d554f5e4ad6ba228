// The places application: browse, find by letter, rename and delete the saved places, ending on
// the place to open. The table and its file are places.h's.
#pragma once

#include <cstdint>

namespace shell {

// Returns the key that ended it: space, ".", entry 29 or 0x8000 leave the chosen place as the
// current folder and file for the caller to open; back (also with no place left) restores them.
uint32_t runPlaces();

}  // namespace shell
