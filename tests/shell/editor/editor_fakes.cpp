// The fakes behind FakeFileManagerIo: one script and one capture for the process.

#include "tests/shell/editor/file_manager_fakes.h"

#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "tests/shell/core/text_fakes.h"

namespace test {

namespace {

FileManagerIo g_io;

std::string ascii(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

int fakeGetc(int, int) {
    if (g_io.keys.empty())
        shell::shellState().keys.sleepRequested = 1;
    return takeKey(g_io.keys);
}
int fakeStopAndSpeak(SpeechStreamInfo* stream, const char16_t* text) {
    const bool reading = stream != nullptr && stream == shell::shellState().speech.readingStream;
    g_io.spoken.push_back((reading ? "R:" : "") + ascii(text));
    return 1;
}
int fakeMessage(SpeechStreamInfo*, const char16_t*, unsigned short n) {
    g_io.spoken.push_back("m" + std::to_string(n) + ".");
    return 1;
}
int fakeQuiet(SpeechStreamInfo*) {
    return 0;
}
int fakeStop(SpeechStreamInfo*) {
    return 1;
}

}  // namespace

FakeFileManagerIo::FakeFileManagerIo() {
    g_io = FileManagerIo{};
    shell::ShellState& s = shell::shellState();
    shell::SpeechTable& speech = s.boundFunctions.speech;
    speech.rh_stopAndSpeak = fakeStopAndSpeak;
    speech.przeczytaj_komentarz = fakeMessage;
    speech.rh_isSpeaking = fakeQuiet;
    speech.rh_stop = fakeStop;
    s.boundFunctions.keyboard.getc_klaw = fakeGetc;
    s.menuTexts.systemComments = makeMessageText(numberedMessages(900));
    s.parameters.idleLimit = 1000;
    s.parameters.sleepLimit = shell::kSleepLimitNever;
    s.keys = shell::KeyState{};
    s.prompts = shell::PromptState{};
}

FakeFileManagerIo::~FakeFileManagerIo() {
    shell::ShellState& s = shell::shellState();
    s.boundFunctions.keyboard = shell::KeyboardTable{};
    s.boundFunctions.speech = shell::SpeechTable{};
    s.menuTexts.systemComments.reset();
    s.keys = shell::KeyState{};
}

FileManagerIo& FakeFileManagerIo::io() {
    return g_io;
}

int FakeFileManagerIo::key(shell::KeySlot slot) {
    return shell::shellState().keyMap.slot(slot);
}

}  // namespace test
