// The key and speech helpers over the key map, the global keys and the speaking calls.

#include "shell/core/app_keys.h"

#include <cstdint>

#include "platform/base/clock.h"
#include "shell/core/shell_state.h"
#include "shell/core/global_keys.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {
constexpr uint32_t kSilenceStepMs = 100;
}  // namespace

bool isEntryKey(int key, KeySlot entry) {
    return key != 0 && static_cast<uint16_t>(key) == shellState().keyMap.slot(entry);
}

int offerGlobalKey(int key) {
    if (key == 0 || handleGlobalKey(key) == 0)
        return key;
    while (isSystemSpeaking() != 0)
        platform::sleep(kSilenceStepMs);
    return 0;
}

void speakComposed() {
    ShellState& state = shellState();
    speakText(state.speech.systemStream, state.spokenTexts.speechBuffer.text.data());
}

void saySystemMessage(int message) {
    ShellState& state = shellState();
    speakMessage(state.speech.systemStream, state.menuTexts.systemComments.get(), message);
}

bool outsideGameMissing(uint32_t code) {
    const GamesTable& games = shellState().boundFunctions.games;
    switch (code) {
        case kJakaToLiczbaSlot:
            return games.JakaToLiczba == nullptr;
        case kPuzzleSlot:
            return games.Puzzle == nullptr;
        case kFlashcardsSlot:
            return games.Fiszki == nullptr;
        case kUkladankaSlot:
            return games.Ukladanka == nullptr;
        case kLabiryntSlot:
            return games.Labirynt == nullptr;
        case kTestySlot:
            return games.Testy == nullptr;
        case kSwietaSlot:
            return games.Swieta == nullptr;
        case kGeoRadarSlot:
            return games.GeoRadar == nullptr;
        case kMonopolySlot:
            return games.Monopoly == nullptr;
        case kJakiToWyrazSlot:
            return games.JakiToWyraz == nullptr;
        case kGra33Slot:
            return games.Gra_33 == nullptr;
        case kTimerSlot:
            return games.Czasomierz == nullptr;
        default:
            return false;
    }
}

void sayOutsideGameMissing(int message) {
    playWarningSound();
    saySystemMessage(message);
}

}  // namespace shell
