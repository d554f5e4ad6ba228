// The settings application: a ring of device settings, each announced with its value and
// changed by the space key. The values live in the parameters; saving them is the main loop's.
// Renaming the Bluetooth module is module_name.h's, the date dialog date_time_dialog's.
#pragma once

namespace shell {

constexpr int kSettingsItemCount = 14;  // 15 with the WiFi library
constexpr int kIdleLimitOff = 900;
constexpr int kSleepLimitOff = 5400;

// Runs until back or a sleep request; the first pass announces item 1 without a key.
void runSettings();

// The item after a move: next above the last item (15 with WiFi, else 14) wraps to 1; previous
// below 1 wraps to 14, also with WiFi.
int nextSettingsItem(int item, bool wifi);
int previousSettingsItem(int item);

// The space steps of the limits and the percentages, each wrapping as the device does.
int nextIdleLimit(int limit);            // +150; 1050 or more wraps to 150; 900 is off
int nextSleepLimit(int limit);           // +450; 5850 or more wraps to 450; 5400 is off
int nextSpeechVolume(int volume);        // +10 below 100, else 10
int nextLowBatteryPercent(int percent);  // +1; above 15 wraps to 5

}  // namespace shell
