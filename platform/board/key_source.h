// The key source: what drives the simulated keyboard pins. A key script (a file) is a timeline
// on the device clock; the terminal ("-") reads the same lines as they are typed, where a bare
// list of keys is a press and "@MS KEYS" a hold (terminals have no key-up of their own).
//
// Script lines (UTF-8, '#' starts a comment, times in device ms):
//   press KEYS [for MS]   held MS (default 60), then a 60 ms gap
//   down KEYS | up KEYS | up all | wait MS
//   KEYS: dot digits 1-8, together or apart ("12", "1 2"), and x1000/next, x4000/prev,
//   x8000/pause, x2000/power
//   battery mv|ma|percent|temp N; charger on|off; accessory none|1|2; colour R G B [per MS];
//   light A B C; pin N high|low; i2c ADDR absent|present; i2c ADDR REG VALUE;
//   rtc YYYY-MM-DD HH:MM:SS W; signal int|term; mark WORD (noted in the board log and the
//   transcript: a stop signal sent, or only the mark)
//   bt device ADDR PROFILES NAME (PROFILES: hid,a2dp,hfp,spp); bt link ADDR PROFILE [in];
//   bt drop ADDR; bt silent on|off; bt send TEXT (escapes \r \n \\ \xHH): the simulated
//   Bluetooth module's remotes, links, silence and raw output (serial_port.h)
// Board lines before the first wait or key line apply at once; the timeline itself starts at
// the program's first use of the board, or again at sim::restartKeyTimeline. A program without
// options takes VONDREL_KEYS (and the board VONDREL_MODULE_TYPE, VONDREL_BOARD_LOG,
// VONDREL_SERIAL_LOG).
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/export.h"

namespace platform {

// Waits up to `ms` device milliseconds for a key to be down, or to have gone down since the
// wait began (suspend waits here). A stop signal (stop_signals.h) ends the wait too, within a
// quarter of a device second: false, with stopRequested() true.
PLATFORM_API bool waitForKeyDown(uint32_t ms);
// The same for a key reader with nothing held: it sees each key the moment it goes down, so the
// script's steps go on as for a reader that samples the keys all along, without its wake-ups.
PLATFORM_API bool watchForKeyDown(uint32_t ms);

namespace sim {
// "-" reads the terminal (standard input). False with "keys:<line>: <reason>" for a script
// with a bad line; nothing of it has run then.
PLATFORM_API bool setKeyScriptFile(const std::string& hostPath, std::string& error);
PLATFORM_API bool setKeyScript(const std::string& text, std::string& error);
// Forgets the script and the timeline, and lets every key up.
PLATFORM_API void clearKeyScript();
// Makes now the script's zero: the steps not yet applied fall due their own time from now, so a
// program that boots first counts the script from the end of its boot, however long that took.
// What has been applied stays so.
PLATFORM_API void restartKeyTimeline();
// Holds the timeline until restartKeyTimeline: no timed step falls due meanwhile (the board
// lines before the first wait still apply at once), so a boot of any length loses no key.
PLATFORM_API void holdKeyTimeline();
}  // namespace sim

}  // namespace platform
