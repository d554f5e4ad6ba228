// Application kit: the shell's applications may include this header.
// The music state the editor's Braille music reading and the metronome share: whether the text
// is read as music, the tempo as a whole note's length, the measure, the octave and key signature.
#pragma once

#include <cstdint>

namespace shell {

constexpr int kMusicTableSize = 36;

struct MusicState {
    uint8_t musicMode = 0;       // the editor reads its text as music
    int32_t wholeNoteMs = 2000;  // 2000: a quarter note is 120 a minute
    int32_t measureLength = 32;  // in thirty-second notes; 0: no time signature
    int32_t octaveOffset = 12;   // 0, 12 or 24 semitones into the tone table
    uint8_t keySignatureSharps[kMusicTableSize] = {};
    uint8_t keySignatureFlats[kMusicTableSize] = {};
};

}  // namespace shell
