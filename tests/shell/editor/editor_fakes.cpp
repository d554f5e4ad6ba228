// The fakes behind FakeEditorIo: one script and one capture for the process.

#include "tests/shell/editor/editor_fakes.h"

#include "VStrings"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "tests/shell/core/text_fakes.h"

namespace test {

namespace {

// Replaces the shell's keyboard and speech exports with functions that read keys from a script and
// write down what is said. The exports are plain function pointers without an object, so script
// and capture are globals that the constructor clears and the destructor leaves; two FakeEditorIo
// alive at once would share them.
constexpr int kSpeedParameter = 2;

EditorIo g_io;
bool g_sleepWhenDry = true;

int fakeGetc(int, int) {
    // Looks before taking a key, so the last scripted key is still delivered and the sleep request
    // comes with the read after it.
    if (g_sleepWhenDry && g_io.keys.empty())
        shell::shellState().keys.sleepRequested = 1;
    return takeKey(g_io.keys);
}
int fakeStopAndSpeak(SpeechStreamInfo* stream, const char16_t* text) {
    // Without the null test, speech on no stream would count as reading whenever no reading stream
    // is set.
    const bool reading = stream != nullptr && stream == shell::shellState().speech.readingStream;
    g_io.spoken.push_back((reading ? "R:" : "") +
                          utf16ToUtf8(text != nullptr ? std::u16string(text) : u""));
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
int fakeSetParameter(SpeechStreamInfo*, int id, const void* value) {
    if (id == kSpeedParameter)
        g_io.speeds.push_back(*static_cast<const int16_t*>(value));
    return 1;
}

}  // namespace

FakeEditorIo::FakeEditorIo(bool sleepWhenDry) {
    g_io = EditorIo{};
    g_sleepWhenDry = sleepWhenDry;
    shell::ShellState& s = shell::shellState();
    shell::SpeechTable& speech = s.boundFunctions.speech;
    speech.rh_stopAndSpeak = fakeStopAndSpeak;
    speech.przeczytaj_komentarz = fakeMessage;
    speech.rh_isSpeaking = fakeQuiet;
    speech.rh_stop = fakeStop;
    speech.rh_setParameter = fakeSetParameter;
    s.boundFunctions.keyboard.getc_klaw = fakeGetc;
    s.menuTexts.systemComments = makeMessageText(numberedMessages(900));
    s.parameters.idleLimit = 1000;
    s.parameters.sleepLimit = shell::kSleepLimitNever;
    // Also clears a sleep request left by an earlier script, which would end the next loop before
    // its first key.
    s.keys = shell::KeyState{};
    s.prompts = shell::PromptState{};
}

FakeEditorIo::~FakeEditorIo() {
    shell::ShellState& s = shell::shellState();
    s.boundFunctions.keyboard = shell::KeyboardTable{};
    s.boundFunctions.speech = shell::SpeechTable{};
    s.menuTexts.systemComments.reset();
    s.keys = shell::KeyState{};
}

EditorIo& FakeEditorIo::io() {
    return g_io;
}

int FakeEditorIo::key(shell::KeySlot slot) {
    return shell::shellState().keyMap.slot(slot);
}

}  // namespace test
