// While a Bluetooth transfer runs (a connect, a typed file) the idle sleep must not cut it: the
// shared flag is raised for the scope and put back as it was.
#pragma once

#include <cstdint>

#include "shell/core/shell_state.h"

namespace shell {

class BluetoothBusy {
public:
    BluetoothBusy() : m_was(shellState().neighbours.flags.autoSleepInhibit.exchange(1)) {}
    ~BluetoothBusy() { shellState().neighbours.flags.autoSleepInhibit = m_was; }
    BluetoothBusy(const BluetoothBusy&) = delete;
    BluetoothBusy& operator=(const BluetoothBusy&) = delete;

private:
    uint8_t m_was;
};

}  // namespace shell
