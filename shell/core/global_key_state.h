// The run-time state the device-wide keys keep besides the parameters: the level saved over a
// mute, the Braille grade a voice change picks, the Bluetooth
// session. What the keys do with it is global_keys.cpp's and voice_settings.cpp's.
#pragma once

#include <atomic>
#include <cstdint>

#include "shell/core/bluetooth_session.h"

namespace shell {

struct GlobalKeyState {
    // masterVolume before a mute; the power monitor's exhausted path restores it, so atomic.
    std::atomic<int16_t> savedMasterVolume{0};
    std::atomic<uint8_t> temporaryVolumeActive{0};  // set while the output is muted
    int32_t brailleGrade = 0;                       // set by nextVoice; main thread only
    BluetoothSession bluetooth;
};

}  // namespace shell
