// Application kit: the shell's applications may include this header.
// Reading the user's keys: the waiting read with idle and sleep counting, the long pause press,
// the two letter modes, the pending key a prompt left, and the waits a key can cut short.
// Speaking (speaking.h), the hot keys (global_keys.h) and the line editor are others'.
#pragma once

#include <atomic>
#include <cstdint>

namespace shell {

// Key codes are the keyboard's 16-bit codes seen as signed 16-bit values in an int.
constexpr int kPolishLanguage = 1045;
constexpr int kLongPressMs = 1000;           // a longer KEY_PAUSE is the long-press key
constexpr int kIdleNeverBelow = 900;         // idle steps at or above this never sleep
constexpr int kSleepLimitNever = 5400;       // a sleep limit at or above this never fires
constexpr uint32_t kSpeechStopWaitMs = 300;  // stopSpeechAndWait waits at most this long
constexpr uint32_t kSpeechStopStepMs = 10;

// Waits for a key in steps of timeoutMs, counting idle steps (no book playing) and sleep-timer
// steps (a book playing); returns 0 when sleepRequested ended the wait. A pending key comes
// first, as it is. A key stops system speech; the two mode keys toggle their modes and are
// consumed; while a mode is on, letters are translated. With rawKeyMode 1, getRawKey.
int getKey(int timeoutMs);
// True while a power-off or suspend request stands for the main loop (KeyState::powerRequest),
// which also keeps sleepRequested set. A stop signal (Ctrl-C, SIGTERM) becomes the power-off
// request here; a power-off request still standing a second later switches the device off from
// this call, for an application that never left. getKey and getRawKey give 0 at once while one
// stands, and the power key (0x2000) held 1000 ms or more inside an application raises the suspend
// request, 3200 ms or more the power-off request.
bool powerRequestPending();
// getKey until a key that handleGlobalKey does not take.
int getUnhandledKey(int timeoutMs);
// getKey over getb_klaw (Braille number and capital signs applied by the keyboard library):
// its counters are its own, no mode keys, no translation.
int getRawKey(int timeoutMs);
// One getc_klaw read: no counting, no modes, no speech stop. While a power request stands
// (raised before or by this read) it gives the back key, so a polling loop leaves as on it.
int readKeyNow(int timeoutMs);
// For a key read outside getKey (the key poller's): the power key held raises the power request
// as in getKey, and while one stands the back key comes instead; else the key as it is.
int keyOrBackOnPowerRequest(int key);

// The letter modes; both change nothing unless the voices are Polish while reading.
// a..i give 1..9 and j gives 0.
int translateDigitMode(int key);
// A Polish letter (q and x among them, not v) to the other case.
int translateCaseMode(int key);

// The number an entry field gave: nothing (length 0 or below) gives 0; else the text read as
// _wtol does (blanks, a sign, digits), held to the 32-bit range.
int32_t numberFromEntry(const char16_t* text, int length);

// 0 for the extra-key codes (0x1000, 0x4000, 0x8000, 0x9000, 0xC000, 0xD000), else 1.
int isOrdinaryKey(int key);

// The key a prompt was cut short with.
int hasPendingKey();
void setPendingKey(int key);
int isPendingKey(int key);  // compared on 16 bits
int takePendingKey();       // returns it and clears it

// Reads keys in 10 ms steps into the pending key until the flag is set, a key is pending or a
// power request stands (powerRequestPending);
// ending with a key pending sets speechInterrupted. Returns the last key read (0 if none).
int waitFlagOrKey(const std::atomic<int32_t>& flag);
// Stops systemStream and waits (10 ms steps, at most 300 ms) until it is silent; then clears
// speechInterrupted and the pending key.
void stopSpeechAndWait();

}  // namespace shell
