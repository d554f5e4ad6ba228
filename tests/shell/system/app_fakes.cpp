// The application fakes over ShellState's bound tables; each records into g_app.

#include "tests/shell/system/app_fakes.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/base/clock.h"
#include "shell/core/shell_state.h"
#include "tests/shell/core/text_fakes.h"

namespace test {

// Replaces the speech, keyboard and Bluetooth functions in the shared ShellState with fakes for as
// long as an AppFakesScope lives. Tests put keys and replies into g_app, the fakes take them from
// the front, and what the code says or sends is added to g_app as text lines. The scope's
// constructor clears g_app, so a test fills it after creating the scope.
AppFakes g_app;

namespace {

std::mutex g_spokenMutex;  // the speech fakes may be called from the code's own threads

void say(std::string line) {
    std::lock_guard<std::mutex> lock(g_spokenMutex);
    g_app.spoken.push_back(std::move(line));
}

int fakeGetc(int, int) {
    if (g_app.keys.empty())
        return 0;
    const int key = g_app.keys.front();
    // The key is taken off before onKey runs, so the callback sees only the keys still to come and
    // may change the queue.
    g_app.keys.pop_front();
    if (g_app.onKey)
        g_app.onKey(key);
    return key;
}
int fakeStopAndSpeak(SpeechStreamInfo*, const char16_t* text) {
    say("text " + ascii(text));
    return 1;
}
int fakeMessage(SpeechStreamInfo*, const char16_t* text, unsigned short n) {
    // The tools menu is recognised by its pointer, not its content; a message from any other table
    // is recorded as "message".
    const bool tools = text == shell::shellState().menuTexts.toolsMenu.get();
    say((tools ? "tools " : "message ") + std::to_string(n));
    return 1;
}
int fakeQuiet(SpeechStreamInfo*) {
    return 0;
}
int fakeStop(SpeechStreamInfo*) {
    return 1;
}
int fakeSetParameter(SpeechStreamInfo*, int, const void*) {
    return 1;
}
int fakeSend(const char* text) {
    g_app.module.push_back("send " + std::string(text));
    return 1;
}
int fakeReceive(void* buffer, int size) {
    if (g_app.replies.empty())
        return 0;
    // One reply answers one call: what does not fit in size is dropped with it, and no terminating
    // zero is written.
    const std::string reply = g_app.replies.front().substr(0, static_cast<std::size_t>(size));
    g_app.replies.pop_front();
    reply.copy(static_cast<char*>(buffer), reply.size());
    return static_cast<int>(reply.size());
}
void fakePowerOn() {
    g_app.module.push_back("power on");
}
void fakePowerOff() {
    g_app.module.push_back("power off");
}

void resetNeighbours() {
    shell::NeighbourServices& n = shell::shellState().neighbours;
    n.reading = shell::ReadingServices{};
    n.editor = shell::EditorServices{};
    n.tools = shell::ToolServices{};
    n.connect = shell::ConnectServices{};
    n.applications = shell::ApplicationServices{};
    n.flags.deleteTreeConfirmed = 0;
}

}  // namespace

AppFakesScope::AppFakesScope() {
    g_app = AppFakes{};
    platform::sim::setTimeScale(100);  // the module's second-long waits
    shell::ShellState& s = shell::shellState();
    shell::SpeechTable& speech = s.boundFunctions.speech;
    speech.rh_stopAndSpeak = fakeStopAndSpeak;
    speech.przeczytaj_komentarz = fakeMessage;
    speech.rh_isSpeaking = fakeQuiet;
    speech.rh_stop = fakeStop;
    speech.rh_setParameter = fakeSetParameter;
    s.boundFunctions.keyboard.getc_klaw = fakeGetc;
    s.boundFunctions.keyboard.BLUETOOTH_POWER_ON = fakePowerOn;
    s.boundFunctions.keyboard.BLUETOOTH_POWER_OFF = fakePowerOff;
    s.boundFunctions.bluetooth.WT32i_send_data = fakeSend;
    s.boundFunctions.bluetooth.WT32i_receive_data = fakeReceive;
    s.menuTexts.systemComments = makeMessageText(numberedMessages(900));
    s.menuTexts.toolsMenu = makeMessageText(numberedMessages(11));
    s.keyMap = shell::KeyMap{};
    s.parameters = shell::Parameters{};
    // The defaults go in before idleLimit is set, so they cannot replace the short limit.
    shell::setDefaultParameters(s.parameters);
    // A script run dry ends a wait as a sleep request.
    s.parameters.idleLimit = 2;
    s.keys = shell::KeyState{};
    s.prompts = shell::PromptState{};
    s.spokenTexts.readingMode = 0;
    resetNeighbours();
}

// The tables are emptied, not put back as they were, so scopes must not be nested: the end of an
// inner one would take the fakes from the outer. g_app is left alone and can still be read.
AppFakesScope::~AppFakesScope() {
    platform::sim::setTimeScale(1);
    shell::ShellState& s = shell::shellState();
    s.boundFunctions.speech = shell::SpeechTable{};
    s.boundFunctions.keyboard = shell::KeyboardTable{};
    s.boundFunctions.bluetooth = shell::BluetoothTable{};
    s.menuTexts.systemComments.reset();
    s.menuTexts.toolsMenu.reset();
    s.keys = shell::KeyState{};
    resetNeighbours();
}

// Returns a copy made under the lock, for looking at the lines while another thread may still be
// speaking.
std::vector<std::string> spokenNow() {
    std::lock_guard<std::mutex> lock(g_spokenMutex);
    return g_app.spoken;
}

void setClockFields(int year, int month, int day, int weekday, int hours, int minutes) {
    shell::ClockState& clock = shell::shellState().clock;
    clock.year = year;
    clock.month = month;
    clock.day = day;
    clock.weekday = weekday;
    clock.hours = hours;
    clock.minutes = minutes;
}

int entryKey(int entry) {
    return shell::shellState().keyMap.slotAt(entry);
}

// Makes UTF-16 text comparable with plain literals: ł becomes {0142}. It works on single code
// units, so a character outside the basic plane gives two groups.
std::string ascii(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Two braces, four hex digits and the terminating zero take 7 of the 8 bytes.
            char hex[8];
            std::snprintf(hex, sizeof hex, "{%04X}", static_cast<unsigned>(c));
            out += hex;
        }
    }
    return out;
}

}  // namespace test
