// Comparing keys with the editor's entries, and waiting for an answer key.

#include "shell/editor/editor_keys.h"

#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"

namespace shell {

uint16_t editorEntryCode(int entry) {
    return shellState().keyMap.slotAt(entry);
}

bool isEditorEntry(int key, int entry) {
    const auto code = static_cast<uint16_t>(key & 0xFFFF);
    return code != 0 && code == editorEntryCode(entry);
}

int readAnswerKey() {
    for (;;) {
        const int key = getKey(kKeyWaitMs);
        if (key != 0 || shellState().keys.sleepRequested != 0)
            return key;
    }
}

}  // namespace shell
