// The tempo keys: one tempo step of the metronome or the Braille music while musicMode is set,
// else a speed step of the voice in use. The metronome itself is metronome.h's.
#pragma once

#include <cstdint>

namespace shell {

constexpr int32_t kFastestWholeNoteMs = 1200;  // 200 beats a minute
constexpr int32_t kSlowestWholeNoteMs = 6000;  // 40 beats a minute

// A whole note's length held to the tempo limits.
int32_t clampedWholeNoteMs(int32_t ms);

// With musicMode: `step` beats a minute faster (slower), never past 200 (40), then the tempo
// said (announceTempo) or 152 (153) at the limit. Without: the active voice's speed 10 faster
// (slower) with its message. The reading stream is stopped first either way.
void increaseTempoOrPitch(int step);
void decreaseTempoOrPitch(int step);
// Message 561 and the beats a minute, on the system stream.
void announceTempo();

}  // namespace shell
