// The book keys that work everywhere while a book is open outside the reader (pause, items,
// navigation mode and element, volume, back into the reader), the spoken navigation mode and
// the two book volume steps the reader shares.
#pragma once

#include <cstdint>

namespace shell {

// Speaks the mode (0..9, see the table in the source) and its value on the system stream;
// other codes speak nothing.
void announceNavigationMode(int32_t mode, int32_t value);
// The library's next mode or element, announced with the book paused around it.
void nextNavigationMode();
void nextNavigationElement();
// The book's volume (audio mode) or the reading voice's (text mode) one step up or down, with
// the cue or message of the new level. Only the step up pauses a playing book around it.
void increaseBookVolume();
void decreaseBookVolume();
// 1 when the key (compared unsigned) was taken as a book key; 0 for every key without an open
// book or while the one-file MP3 player runs.
int handleBookKey(uint16_t key);

}  // namespace shell
