// The text utilities' fakes: class exports by fixed ASCII sets and a captured error log.
// They stand in for the bound speech manager and common services of ShellState only.

#include "tests/shell/core/text_fakes.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "UlmetBinding.h"
#include "shell/core/shell_state.h"

namespace test {

int fakeDescriptor = 0;

int takeKey(std::deque<int>& keys) {
    if (keys.empty())
        return 0;
    const int key = keys.front();
    keys.pop_front();
    return key;
}

namespace {

// Shared by all captures and emptied when the next one is constructed, not when one ends.
std::vector<std::string> g_logLines;

// The zero test is needed because strchr also finds the terminator of the set. The 0x80 limit
// keeps the cast from folding wide units onto ASCII: 0x0130 would otherwise turn into '0'.
bool inSet(void* descriptor, char16_t c, const char* set) {
    return descriptor == &fakeDescriptor && c != 0 && c < 0x80 &&
           std::strchr(set, static_cast<char>(c)) != nullptr;
}

int fakeIsDigit(void* d, char16_t c) {
    return inSet(d, c, "0123456789");
}
int fakeIsLowercase(void* d, char16_t c) {
    return inSet(d, c, "abcdefghijklmnopqrstuvwxyz");
}
int fakeIsUppercase(void* d, char16_t c) {
    return inSet(d, c, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}
int fakeIsLetter(void* d, char16_t c) {
    return fakeIsLowercase(d, c) || fakeIsUppercase(d, c);
}
int fakeIntonation(void* d, char16_t c) {
    return inSet(d, c, ".?!");
}
int fakeSome(void* d, char16_t c) {
    return inSet(d, c, ".");
}
int fakeMost(void* d, char16_t c) {
    return inSet(d, c, ".,");
}
int fakeAll(void* d, char16_t c) {
    return inSet(d, c, ".,;-!?");
}
const char16_t* fakeDescription(void* d, char16_t c) {
    // A wrong descriptor gives null, while a known one without a name for the character gives an
    // empty text, so callers can meet both.
    if (d != &fakeDescriptor)
        return nullptr;
    switch (c) {
        case u'.':
            return u"KROPKA";
        case u',':
            return u"PRZECINEK";
        case u';':
            return u"ŚREDNIK";
        default:
            return u"";
    }
}

void captureLine(const char* format, va_list args) {
    char line[512];
    // Cuts a message to 511 characters and terminates it.
    std::vsnprintf(line, sizeof line, format, args);
    g_logLines.emplace_back(line);
}

void capturePrintedError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    captureLine(format, args);
    va_end(args);
}

// Drops the three leading arguments, so both hooks leave lines of the same form, the formatted
// message alone.
void captureError(const char*, const char*, int, const char* format, ...) {
    va_list args;
    va_start(args, format);
    captureLine(format, args);
    va_end(args);
}

}  // namespace

shell::MessageText makeMessageText(const std::u16string& units) {
    // calloc zeroes one unit more than is copied, which leaves the terminator in place; empty
    // input gives a single zero unit. The returned MessageText takes over the buffer.
    auto* buffer = static_cast<char16_t*>(std::calloc(units.size() + 1, sizeof(char16_t)));
    std::memcpy(buffer, units.data(), units.size() * sizeof(char16_t));
    return shell::MessageText(buffer);
}

std::u16string numberedMessages(int count) {
    std::u16string text;
    for (int n = 0; n < count; ++n) {
        const std::string line = std::to_string(n) + "\tm" + std::to_string(n) + ".\r\n";
        // Widens char by char, which is right only because the line is plain ASCII.
        text.append(line.begin(), line.end());
    }
    return text;
}

FakeCharClasses::FakeCharClasses() {
    shell::ShellState& state = shell::shellState();
    shell::SpeechTable& speech = state.boundFunctions.speech;
    speech.rh_isDigit = fakeIsDigit;
    speech.rh_isLowercase = fakeIsLowercase;
    speech.rh_isUppercase = fakeIsUppercase;
    speech.rh_isLetter = fakeIsLetter;
    speech.rh_belongToIntonationPunctuation = fakeIntonation;
    speech.rh_belongToSomePunctuation = fakeSome;
    speech.rh_belongToMostPunctuation = fakeMost;
    speech.rh_belongToAllPunctuation = fakeAll;
    speech.rh_getCharDescription = fakeDescription;
    state.speech.systemLanguageDescriptor = &fakeDescriptor;
}

FakeCharClasses::~FakeCharClasses() {
    shell::ShellState& state = shell::shellState();
    // Replaces the whole table, so exports a test bound there itself are gone as well.
    state.boundFunctions.speech = shell::SpeechTable{};
    state.speech.systemLanguageDescriptor = nullptr;
}

ErrorLogCapture::ErrorLogCapture() {
    g_logLines.clear();
    g_ulmet.ul_reportError = captureError;
    g_ulmet.ul_error_printf = capturePrintedError;
}

ErrorLogCapture::~ErrorLogCapture() {
    g_ulmet.ul_reportError = nullptr;
    g_ulmet.ul_error_printf = nullptr;
}

const std::vector<std::string>& ErrorLogCapture::lines() const {
    // Refers to the shared list: lines logged later show up in it, and a new capture empties it.
    return g_logLines;
}

}  // namespace test
