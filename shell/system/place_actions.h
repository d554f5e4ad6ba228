// The places application's actions on the saved places: going to one, finding one by its
// letter and deleting one. The table, its file and adding a place are the core's places.h.
#pragma once

namespace shell {

// Sets the current folder and file from a used place and returns its name; null for an empty or
// out-of-range index and for a path that cannot be split into a folder and a file.
const char16_t* goToPlace(int index);
// The next place after `start` whose name begins with `letter` (both compared in lower case),
// wrapping to the first place; -1 when none matches.
int findPlaceByLetter(int letter, int start);
// Removes a used place, closing the gap, and saves: savePlaces' result (0 for a bad index).
int deletePlace(int index);

}  // namespace shell
