// How the clocks say durations and read the device time: the stopwatch's hours, minutes,
// seconds and hundredths, and the chess clock's Polish plural forms (used by the countdown too).
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// Device milliseconds on the monotonic clock: never set, never wraps.
int64_t clockNowMs();

// A duration in milliseconds as "N unit" pieces (hours 125, minutes 126, seconds 127,
// hundredths 128), zero parts left out; "0" for 0 ms or a day and more.
std::u16string elapsedTimeText(int64_t ms);
// Interrupts: elapsedTimeText on the system stream.
void speakElapsedTime(int64_t ms);

// A duration in seconds with the Polish plural forms (hour 197/198/199, minute 200/201/202,
// second 203/204/205, 567 before a final two); empty for 100 hours or more, or below 0.
std::u16string chessTimeText(int32_t seconds);

// Interrupts: text on the system stream.
void sayClockText(const std::u16string& text);

}  // namespace shell
