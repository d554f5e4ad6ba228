// The one device clock: 32-bit millisecond ticks, local and UTC calendar time, sleeping.
// It runs in real time, in scaled time for tests (N times faster), manually (moves when told) or
// stepped (stands still while any thread of the process can run, and jumps to the earliest timed
// wait once all sleep); setting the device time never touches the host clock.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/base/export.h"
#include "platform/base/system_time.h"

namespace platform {

PLATFORM_API uint32_t tickCount();     // wraps after 49.7 days of device time
PLATFORM_API void sleep(uint32_t ms);  // device milliseconds

PLATFORM_API SystemTime localTime();   // in the host's time zone
PLATFORM_API SystemTime systemTime();  // UTC
// Both move the one device clock; false (last error 87) for an invalid calendar time.
PLATFORM_API bool setLocalTime(const SystemTime& time);
PLATFORM_API bool setSystemTime(const SystemTime& time);

// How long the host waits for `ms` of device time (for timed waits built elsewhere).
PLATFORM_API std::chrono::nanoseconds hostDuration(uint32_t ms);
// Device milliseconds since the process started: never set, never wraps (event logs, pacing).
PLATFORM_API double deviceElapsedMs();
PLATFORM_API bool manualClock();
PLATFORM_API bool steppedClock();

// File-time stamps: calendar conversions (UTC, no zone applied) and the device's stamp of a
// host file time, which moves with the device clock.
PLATFORM_API bool systemTimeToFileTime(const SystemTime& time, FileTime& out);
PLATFORM_API bool fileTimeToSystemTime(FileTime time, SystemTime& out);
PLATFORM_API FileTime deviceFileTime(int64_t hostSeconds, int64_t hostNanoseconds);

namespace sim {
PLATFORM_API void setTimeScale(double scale);  // 1 = real time; ends the stepped clock
// Stepped mode ("--time-scale step"): the same key script and seed give the same device events
// however busy the host is. Timed waits go through sleep() and waitForDevice().
PLATFORM_API void setSteppedClock(bool stepped);
PLATFORM_API double timeScale();
PLATFORM_API void setTickCount(uint32_t ticks);  // ticks read so now and run on from there
// Manual mode: device time stands still until advanceClock; sleepers wake as it passes them.
PLATFORM_API void setManualClock(bool manual);
PLATFORM_API void advanceClock(uint32_t ms);
// How many timed waits (a sleep, a wait with a limit) have begun under the manual clock: a test
// moves the clock once the thread it drives has done its work and begun its next wait.
PLATFORM_API uint64_t manualWaitsBegun();
}  // namespace sim

namespace internal {
PLATFORM_API void noteManualWait();  // a timed wait begins under the manual clock
}  // namespace internal

}  // namespace platform
