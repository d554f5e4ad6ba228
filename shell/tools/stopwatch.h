// The stopwatch: start, stop, laps and reset, running on while the user is elsewhere; two of its
// operations are device-wide hot keys.
#pragma once

#include <cstdint>

namespace shell {

void runStopwatch();
// Speaks the time counted so far (up to now while running).
void speakStopwatchTime();
// Starts, or resumes from the time already counted; silent.
void startStopwatch();
// Stops, keeping the time counted; silent.
void stopStopwatch();
// The time counted so far, in milliseconds.
int64_t stopwatchElapsedMs();

}  // namespace shell
