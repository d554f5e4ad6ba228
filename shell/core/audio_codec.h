// Application kit: the shell's applications may include this header.
// The codec's register writes through the platform's wave-out message: the set-up it needs before
// any sound, and the master volume that speaking re-applies. Keeping the volume is left to others.
#pragma once

#include <cstdint>

namespace shell {

// Extended audio control, the DAC rate (48000 on a ZA61 module, else 44100), the record select
// and the record gain, in that order.
void setUpAudioCodec(uint32_t moduleType);

// The set-up after a wake: the same registers, and on a ZA61 module the second DAC rate
// register (0x32) at 48000 after the first.
void setUpAudioCodecAfterWake(uint32_t moduleType);

// Writes the master volume (0..12079) to the codec's output register.
void writeCodecVolume(int masterVolume);
// The master volume before an utterance. A write right after another writer's change (a player,
// the games, the format ticks) can be lost: when one has changed the codec since this call's
// last write, or the codec holds another value, it is written twice with a settle after each;
// otherwise once, at once.
void writeCodecVolumeBeforeSpeech(int masterVolume);

}  // namespace shell
