// shell-harness echo: boots the shell, says the start-up message and the main menu's first item,
// then says for each key the message of its key-map entry, until the power key ends the run.

#include <KeyCode.h>
#include <VStrings>

#include <cstdint>
#include <cstdio>

#include "platform/base/clock.h"
#include "platform/board/key_source.h"
#include "shell/core/shell_state.h"
#include "tests/device/harness/harness_boot.h"
#include "tests/device/harness/harness_commands.h"

namespace harness {

namespace {

constexpr unsigned short kStartupMessage = 134;
constexpr int kKeyWaitMs = 1000;
// Device time without a key before the run gives up: a key script that ended without the power
// key must not hold a test for ever.
constexpr double kIdleLimitMs = 60000;

shell::SpeechTable& speech() {
    return shell::shellState().boundFunctions.speech;
}

SpeechStreamInfo* systemStream() {
    return shell::shellState().speech.systemStream;
}

// A first pause, so the text is under way, then a look every 100 ms.
void waitForSilence() {
    platform::sleep(100);
    while (speech().rh_isSpeaking(systemStream()))
        platform::sleep(100);
}

void speakLine(const shell::MessageText& text, unsigned short line) {
    speech().przeczytaj_komentarz(systemStream(), text.get(), line);
    waitForSilence();
}

void echoKey(uint16_t code) {
    const int entry = lowestEntryOf(code);
    if (entry >= 0) {
        std::printf("key 0x%04X %d\n", code, entry);
        std::fflush(stdout);
        speakLine(shell::shellState().menuTexts.systemComments, static_cast<unsigned short>(entry));
        return;
    }
    std::printf("key 0x%04X none\n", code);
    std::fflush(stdout);
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", code);
    speech().rh_speak(systemStream(), utf8ToUtf16(text).c_str());
    waitForSilence();
}

}  // namespace

int runEcho(const CommandArguments& arguments) {
    if (!arguments.empty()) {
        std::fprintf(stderr, "shell-harness: echo takes no arguments\n");
        return kExitUsage;
    }
    if (const int status = bootShell(TimelineAfterBoot::KeptHeld))
        return status;
    shell::ShellState& state = shell::shellState();
    speakLine(state.menuTexts.systemComments, kStartupMessage);
    speakLine(state.menuTexts.mainMenu, 0);
    // The greeting ends the boot, as the shell's own start-up ends with message 134. The
    // script's times count from here: keys due while nothing reads them would be lost, and how
    // long the boot and its speech take depends on the host's load.
    platform::sim::restartKeyTimeline();

    int keys = 0;
    for (double lastKey = platform::deviceElapsedMs();
         platform::deviceElapsedMs() - lastKey < kIdleLimitMs;) {
        const auto code = static_cast<uint16_t>(
            state.boundFunctions.keyboard.getc_klaw(kKeyWaitMs, state.parameters.keyboardMode));
        if (code == 0)
            continue;
        if (code != kExtraKeyPower) {
            ++keys;
            echoKey(code);
            lastKey = platform::deviceElapsedMs();
            continue;
        }
        return saveAndEnd("echo", keys);
    }
    releaseShell();
    std::fprintf(stderr, "echo: no key for %.0f s and no power key: the key script has ended\n",
                 kIdleLimitMs / 1000);
    return kExitFailure;
}

}  // namespace harness
