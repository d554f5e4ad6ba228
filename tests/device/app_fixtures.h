// What the applications' device tests share: key-script presses, the files they put on the
// test root (UTF-16 texts, place records; archives are zip_writer.h's) and readers of the logs
// they leave. Running a program on the root is test_device.h's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/core/key_map.h"
#include "tests/shell/reading/zip_writer.h"

namespace test {

// Saved parameters with the test voice (index 1) as the system voice: it speaks at once.
inline constexpr char kTestVoiceParameters[] =
    "0,100,50,50,0,0,1,0,0,0,0,32,1,300,1,-1,1,1,100,50,50,0,5400,16000,0,40,0,2056,15,0,0,4,"
    "2000,0,0,29,0,0,5,1,1,10,100,100";

// Presses chord code C (held the script's usual 60 ms), then waits `thenMs` device ms.
std::string press(uint16_t code, int thenMs = 3000);
// One line of an --audio wav: folder's event log: its device ms and its text after the stamp.
struct AudioEvent {
    double ms;
    std::string text;
};
std::vector<AudioEvent> audioEvents(const std::string& folder);

// press() of a key-map slot's default code.
std::string pressSlot(shell::KeySlot slot, int thenMs = 1500);
std::string presses(uint16_t code, int times, int thenMs = 3000);
// Each character of `text` typed as its chord code.
std::string typed(const std::string& text, int thenMs = 3000);

// The bytes of a UTF-16LE text with its byte-order mark.
std::string utf16File(const std::u16string& text);

// The book paths file ksiazki.vdl naming the last document read: its name and folder (the
// current folder and file at their defaults, no last book).
std::string bookPaths(const std::u16string& documentFolder, const std::u16string& documentName);

// One scheduler event record: hour, minute, lead, kind, the text and zeros to 560 bytes.
std::string eventRecord(int hour, int minute, int lead, int kind, const std::string& text);

// A bluetooth_dev.vdl whose slot 0 holds `address` as a phone in mode 3 (with a stale HFP id);
// the other slots empty.
std::string phoneSlotTable(const std::string& address);

// A record of the places file: path and name, each padded with zeros to its field.
std::string placeRecord(const std::u16string& path, const std::u16string& name);

// A wifi_net.vdl record: name, key and security as UTF-16LE in their fields, the 8-bit peer
// address, the port (16 bits, low byte first).
std::string wifiNetworkRecord(const std::string& name, const std::string& key,
                              const std::string& security, const std::string& peer, int port);

// Lines of a serial log the shell sent to the module ("> ...") that begin with `start`.
long sentLines(const std::string& log, const std::string& start);

// What orlam says for main-menu line `item`.
std::string mainMenuLine(int item);
// From the greeting to a main-menu item (the menu starts on item 0), then the select key.
std::string openMainMenuItem(int item);
// The power key held past the switch-off limit: orlam ends with the power latch's status.
std::string switchOff();

// The device time a key script takes: its waits, and each press held 60 ms (or as said) with
// the script's 60 ms gap after it.
int scriptMs(const std::string& script);

// How long a device must stay quiet, waiting for a key, after its key script before a run ends.
inline constexpr int kQuietEndMs = 3000;
// orlam's options for a run of `script` that ends (status 3, as at its limit) once the script is
// done and the device has been quiet for kQuietEndMs; at the latest `limitAfterMs` after the
// script's own time, however late the host ran it.
std::vector<std::string> endWhenScriptDone(const std::string& script, int limitAfterMs = 60000);

// kTestVoiceParameters with field `index` (from 0) set to `value`.
std::string testParametersWith(std::size_t index, const std::string& value);

// The most bytes of `data`, from its start, that one wave-out capture of an `--audio wav:`
// folder holds: of the devices opened at `rate` after the first event-log line holding `after`
// (what a player played of a file whose audio is `data`).
std::size_t longestPlayedPrefix(const std::string& audioFolder, const std::string& data,
                                uint32_t rate, const std::string& after);

// The period in samples of a stretch of a tone, from its rising zero crossings; 0 for silence.
double measuredPeriod(const int16_t* samples, std::size_t count);

// True when each of `wanted` is found in `texts` after the one before it.
bool inOrder(const std::vector<std::string>& texts, const std::vector<std::string>& wanted);

}  // namespace test
