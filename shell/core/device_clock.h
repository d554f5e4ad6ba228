// Application kit: the shell's applications may include this header.
// The clock fields spoken and kept right: the time and the date said from them, the device
// clock set from them, the chip reset when they are no date, and the spoken date/time dialog.
// The power monitor's refresh of the fields is power_monitor.h's.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

constexpr int kClockResetMessage = 672;

// Interrupts: "hour message, minutes" on systemStream. Fields that are no time reset the clock
// first (message 672), and the reset time is said.
void speakTime();
// Interrupts: day, month, weekday (when 0..6; 7 is kept as 0) and the year on systemStream;
// a day or month that is no date resets the clock first, as speakTime.
void speakDate();
// The device clock from the fields, as local time, seconds 0. Fields that are no date (a day
// past its month included) reset the chip and take the reset values first. 1 when the device
// clock took the time.
int setSystemClock();
// Says message 672, waits for silence, then writes 00:00, 1 January 2010 to the chip. The
// RTC_zapis result (-1 when it failed or is not bound; logged).
int resetClock();
// The fields from the chip, on the caller's thread (start-up, wake).
void readClockFields();
// Waits (at most 1 s) while the monitor refreshes the fields.
void waitClockRefresh();

// The dialog: weekday, day, month, year, hour, minute, each with its prompt; the back key ends
// it with nothing written; after the minute field the chip and the device clock are set.
void runDateTimeSettings();

// Days in a month (1..12) of a full year (2024), leap years counted.
int daysInMonth(int month, int year);

// An announcement piece: message N with one final "." removed, after one blank when the text
// holds something already. False (nothing appended) for a missing message.
bool appendAnnouncementPiece(std::u16string& text, int message);
void appendAnnouncementNumber(std::u16string& text, int number);

}  // namespace shell
