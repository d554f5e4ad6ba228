// The dice game over the shared generator.

#include "shell/games/dice.h"

#include "platform/base/clock.h"
#include "platform/base/random.h"
#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_start.h"
#include "shell/games/game_cues.h"

namespace shell {

namespace {
// Draws a number for a die of any size and runs a loop that turns key presses into spoken
// six-sided throws. The loop throws through rollDice with sound on, so the cue and the pause come
// before the value is drawn. No result is kept from one throw to the next.
constexpr int kDiceIntroMessage = 575;
constexpr uint32_t kThrowPauseMs = 100;
constexpr int kVolumeParameter = 1;
}  // namespace

int rollDice(int sides, bool withSound) {
    if (withSound)
        playGameCue(u"kostka.wav");
    // The hold time of the key that threw is read and, as ever, not used.
    const auto pressTime = shellState().boundFunctions.keyboard.getc_klaw_press_time;
    if (pressTime)
        static_cast<void>(pressTime());
    platform::sleep(kThrowPauseMs);
    const int value = platform::randomValue();
    // The test on sides avoids a remainder by zero. With six sides a draw of 13 gives 13 % 6 + 1 =
    // 2.
    return sides > 0 ? value % sides + 1 : 1;
}

void runDice() {
    ShellState& s = shellState();
    saySystemMessage(kDiceIntroMessage);
    for (;;) {
        const int key = getKey(kKeyWaitMs);
        stopSpeaking(s.speech.systemStream);
        // Sleep is tested before the empty key, or a request that comes without a key would leave
        // the loop running.
        if (s.keys.sleepRequested != 0 || isEntryKey(key, KeySlot::kmBack))
            return;
        if (key == 0)
            continue;
        const int value = rollDice(6, true);
        int32_t volume = s.parameters.systemVoiceVolume;
        setSpeechParameter(s.speech.systemStream, kVolumeParameter, &volume);
        // One character is enough, since six sides keep the value within 1..6.
        const char16_t digit[] = {static_cast<char16_t>(u'0' + value), 0};
        speakText(s.speech.systemStream, digit);
    }
}

}  // namespace shell
