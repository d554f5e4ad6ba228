// Fakes for the core applications' tests: a key script read through getc_klaw, speech recorded
// as "message N", "tools N" and "text T" lines, the radio link and the module's supply recorded
// as "send ..." and "power on/off", and the key map and texts of a fresh state.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace test {

struct AppFakes {
    std::deque<int> keys;                // getc_klaw's answers; 0 after the last
    std::vector<std::string> spoken;     // what was said, in order (spokenNow beside a thread)
    std::vector<std::string> module;     // what the module was sent, and its supply
    std::deque<std::string> replies;     // the module's answers to receive, in order
    std::function<void(int key)> onKey;  // called as each scripted key is read
};

extern AppFakes g_app;

// Installs the fakes in ShellState (speech, keyboard, radio link, texts) and resets the state
// the applications read; the destructor unbinds them.
class AppFakesScope {
public:
    AppFakesScope();
    ~AppFakesScope();
    AppFakesScope(const AppFakesScope&) = delete;
    AppFakesScope& operator=(const AppFakesScope&) = delete;
};

// A copy of g_app.spoken taken under the lock the speech fakes record under: what a test reads
// while a thread of the code under test may speak.
std::vector<std::string> spokenNow();

// The clock fields the applications read (year from 2000, weekday 0..7).
void setClockFields(int year, int month, int day, int weekday, int hours, int minutes);

// The code the default key map gives entry k.
int entryKey(int entry);

// ASCII as it is, any other unit as {hex}.
std::string ascii(const std::u16string& text);

}  // namespace test
