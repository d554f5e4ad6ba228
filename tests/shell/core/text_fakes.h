// Test fakes for the text utilities: an in-memory message text, a key script's reader, character
// classes in place of the speech manager's exports, and a capture of the error log.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "shell/core/message_text.h"

namespace test {

// A message text as loadTextResource leaves it: the units, then a zero unit.
shell::MessageText makeMessageText(const std::u16string& units);
// Lines "N<TAB>mN.\r\n" for N 0..count-1, as the generated test folder has them.
std::u16string numberedMessages(int count);

// A key script's next key, taken off its front; 0 once the script has run out, as getc_klaw
// answers when no key came.
int takeKey(std::deque<int>& keys);

// The descriptor the fakes expect; any other gives "not in the class".
extern int fakeDescriptor;

// Installs ASCII letters and digits, and punctuation sets, as the bound speech exports
// (some ".", most ". ,", all ". , ; - ! ?", intonation ". ? !"); descriptions "KROPKA",
// "PRZECINEK" and so on. The destructor unbinds them and clears the descriptor.
class FakeCharClasses {
public:
    FakeCharClasses();
    ~FakeCharClasses();
    FakeCharClasses(const FakeCharClasses&) = delete;
    FakeCharClasses& operator=(const FakeCharClasses&) = delete;
};

// Captures ul_reportError and ul_error_printf lines while it lives.
class ErrorLogCapture {
public:
    ErrorLogCapture();
    ~ErrorLogCapture();
    ErrorLogCapture(const ErrorLogCapture&) = delete;
    ErrorLogCapture& operator=(const ErrorLogCapture&) = delete;
    const std::vector<std::string>& lines() const;
};

}  // namespace test
