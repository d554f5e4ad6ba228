// The key and speech helpers over the key map, the global keys and the speaking calls.

#include "shell/core/app_keys.h"

#include <cstdint>

#include "platform/base/clock.h"
#include "shell/core/shell_state.h"
#include "shell/core/global_keys.h"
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

}  // namespace shell
