// The key loop shared by the menu and the games.

#include "shell/games/game_keys.h"

#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"

namespace shell {

int readGameKey() {
    int key = 0;
    do {
        key = offerGlobalKey(getKey(kKeyWaitMs));
    } while (key == 0 && shellState().keys.sleepRequested == 0);
    return key;
}

}  // namespace shell
