// The keyboard core shared by Gorsen61 and Gorsen: the chord table, the chord reader with its
// one-hand modes, the Braille prefixes of getb, and the audio-key reader. Each library supplies
// its KeyboardFamily: how it samples the keys and where it differs.
#pragma once

#include <cstdint>
#include <string>

#include "drivers/keyboard/chord_table_file.h"

namespace gorsen {

// The dot bits of a ChordMask.
constexpr uint8_t kDot1 = 0x04, kDot2 = 0x02, kDot3 = 0x01, kDot4 = 0x08;
constexpr uint8_t kDot5 = 0x40, kDot6 = 0x20, kDot7 = 0x80, kDot8 = 0x10;
constexpr uint8_t kDotBits[8] = {kDot1, kDot2, kDot3, kDot4, kDot5, kDot6, kDot7, kDot8};
constexpr uint8_t kLeftHand = kDot1 | kDot2 | kDot3 | kDot7;
constexpr uint8_t kRightHand = kDot4 | kDot5 | kDot6 | kDot8;

struct KeySample {
    uint8_t chord = 0;    // ChordMask
    uint16_t extras = 0;  // the extra-key bits of KeyCode.h
    bool held() const { return chord || extras; }
    bool operator==(const KeySample& o) const { return chord == o.chord && extras == o.extras; }
    bool operator!=(const KeySample& o) const { return !(*this == o); }
};

// A sample from the levels of the twelve key inputs in the order dots 1-8, the low-active extra
// keys in kLowActiveExtraKeys order (low when pressed) and the power key (high when pressed).
KeySample sampleFromLevels(const bool levels[12]);

struct KeyboardFamily {
    KeySample (*readKeys)();  // both 0 while the GPIO access is not open
    int (*readAudioKeys)();   // the first low-active extra key down: 1, 2, 3; 0 none
    uint32_t holdPollMs;      // the hold poll's period
    bool modifierChord;       // dots 7+8 held long arm a modifier (with a cue)
    bool longLoneDot;         // a lone 7 or 8 held long starts a second half
};

// Defined once in each library.
const KeyboardFamily& keyboardFamily();

int16_t* chordTable();  // the library's 256 entries
void loadChordTable(const char16_t* folder);
// Every wait of a read is bounded: the caller's limit for the release and the press, and a
// minute for the hold (a stuck key gives 0, never a code). The limit counts 2 ms cycles; with
// every key up the read sleeps until one goes down (watchForKeyDown) instead of sampling.
int readChord(const KeyboardFamily& family, int limit, int mode);
int readBraille(const KeyboardFamily& family, int limit, int mode);
int pressTime();
int keyStatus(const KeyboardFamily& family);
int readAudioKey(const KeyboardFamily& family, unsigned polls);
// Ends every chord and audio-key read in progress on any thread: each returns 0 (no key) at its
// next poll. Reads begun later are not affected. Close_GPIO of both libraries calls it, so a
// thread reading keys can be stopped and joined while a key is held.
void stopKeyReads();

// The capital of a code, with the Polish and Western letters of the device's codes.
int capitalise(int code);

}  // namespace gorsen
