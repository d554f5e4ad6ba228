// Application kit: the shell's applications may include this header.
// The tone synthesiser: one sampled sine period per note of three octaves, and the tone output
// that plays a note as whole periods of it, queued behind the note before so melodies have no
// gaps, while the keyboard is polled so a key cuts the note short.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/wave_out.h"

namespace shell {

constexpr int kToneNotes = 36;  // C3 .. B5 in semitones
constexpr int kToneRest = 36;   // a silence of the note's length
constexpr int kTonePeriodCapacity = 339;
constexpr int kToneMaxMs = 3000;
constexpr uint32_t kToneBufferBytes = 441000;  // five seconds: a dotted 3000 ms note fits
constexpr int kTonePollMs = 10;

struct ToneNote {
    int16_t sample[kTonePeriodCapacity];
    int32_t length;  // samples in one period
};

struct ToneTable {
    ToneNote notes[kToneNotes];
};

// Two buffers, so the next note is queued while the one before still sounds.
struct ToneOutput {
    platform::WaveOutHandle device = nullptr;
    platform::WaveHeader headers[2];
    std::unique_ptr<char[]> buffers[2];
    bool written[2] = {false, false};
    int next = 0;          // the buffer the next note fills
    uint32_t endTick = 0;  // when the last queued note stops sounding, device ms
};

// Told of every playTone call before it plays, for a test harness that lists the notes.
using ToneListener = void (*)(int note, int ms, int dotted);

struct ToneState {
    ToneTable table;
    ToneOutput output;
    ToneListener listener = nullptr;
};

// The table's periods: length = 44100 / frequency, samples 30000 sin, truncated.
void fillToneTable(ToneTable& table);
// The bytes a note of ms milliseconds takes, half as long again when dotted.
uint32_t toneBytes(int ms, int dotted);
// Fills `bytes` bytes of 16-bit samples of the note (kToneRest: silence) with its envelope: the
// first period at half amplitude, the last sixteenth fading, the last period dropping sharply.
void fillToneSamples(const ToneTable& table, int note, uint32_t bytes, int16_t* samples);

// The shell's own table and output (ShellState::tone).
void buildToneTable();
// 1 when the default wave-out device opened at 44100 Hz mono 16-bit with the saved wave-out
// volume; 0 (logged) otherwise, and playTone then returns 0 at once.
int openToneOutput();
// Lets the last note finish, then closes the device and frees the buffers.
void closeToneOutput();
// Plays note 0..36 for ms 0..3000 (dotted: half as long again). Returns once the note has less
// than one key poll left to sound (it plays on): 0, or 0 at once for an invalid note or length or
// no output. With pollKeys the keyboard is read meanwhile; a key resets the device and is the
// result. Only one caller at a time.
int playTone(int note, int ms, int dotted, int pollKeys);

}  // namespace shell
