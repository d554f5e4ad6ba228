// The parameter load's hand-over through the BoundFunctionTable and the neighbour table.
// Pointers are read at the call, so a hand-over made before binding still finds them.

#include "shell/core/volume_hand_over.h"

#include "shell/core/shell_state.h"

namespace shell {

ParameterHandOver boundHandOver() {
    ParameterHandOver handOver;
    handOver.tmbSetGlobalVolume = [](int volume) {
        if (auto set = shellState().boundFunctions.mp3Engine().tmb_setGlobalVolume)
            set(volume);
    };
    handOver.rhSetGlobalVolume = [](int volume) {
        if (auto set = shellState().boundFunctions.speech.rh_setGlobalVolume)
            set(volume);
    };
    handOver.nvlGlobalVolume = [](int volume) {
        if (auto set = shellState().boundFunctions.speech.nvl_GlobalVolume)
            set(volume);
    };
    handOver.setGlosnosc = [](int masterVolume, int gamesVolume) {
        if (auto set = shellState().boundFunctions.games.Set_glosnosc)
            set(masterVolume, gamesVolume);
    };
    handOver.clearBluetoothDevices = [] {
        if (auto clear = shellState().neighbours.connect.clearBluetoothDevices)
            clear();
    };
    return handOver;
}

}  // namespace shell
