// How the clocks say durations and read the device time: the stopwatch's hours, minutes,
// seconds and hundredths, the chess clock's and the countdown's, all in their Polish forms.
#pragma once

#include <cstdint>
#include <string>

#include "shell/core/count_words.h"

namespace shell {

// Appends the count and its unit (countWords) after a blank, as a piece of a clock's sentence:
// a full stop ending the unit's line is left out.
void appendClockCount(std::u16string& text, int64_t count, const CountUnit& unit);

// Device milliseconds on the monotonic clock: never set, never wraps.
int64_t clockNowMs();

// A duration in milliseconds as hours, minutes, seconds and hundredths, each in the form its
// count takes (countWords), zero parts left out; "0" for 0 ms or a day and more.
std::u16string elapsedTimeText(int64_t ms);
// Interrupts: elapsedTimeText on the system stream.
void speakElapsedTime(int64_t ms);

// A duration in seconds with the Polish plural forms (hour 197/198/199, minute 200/201/202,
// second 203/204/205, 567 before a final two); empty for 100 hours or more, or below 0.
std::u16string chessTimeText(int32_t seconds);
// The same in the accusative the countdown's "ustawiony na" asks ("jedną minutę").
std::u16string countdownTimeText(int32_t seconds);

// Interrupts: text on the system stream.
void sayClockText(const std::u16string& text);

}  // namespace shell
