// The metronome: a steady click at the music tempo, with an accent after every 1..3 beats, its
// tempo and accent changed by the speed and pitch keys while it runs.
#pragma once

#include <cstdint>

namespace shell {

constexpr int32_t kNoAccent = 4;  // the accent setting that plays no accent

void runMetronome();

// The sound of the beat after `beatsSinceAccent` plain beats, and the count after it: with
// accent setting a (1..3), a beats then the accent; setting 4 plays only plain beats.
struct MetronomeBeat {
    bool accent;
    int next;
};
MetronomeBeat nextMetronomeBeat(int beatsSinceAccent, int32_t accentSetting);

}  // namespace shell
