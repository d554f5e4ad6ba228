// The battery as an upgrade needs it, for tests of the applications that check the power; the
// rest of the shell's state is the tests' own.
#pragma once

#include <cstdint>

#include "shell/core/shell_state.h"

namespace test {

// Charging at 4100 mV for the life of the object; the state's zeros again after.
class ChargingBattery {
public:
    ChargingBattery() { set(200, 4100); }
    ~ChargingBattery() { set(0, 0); }
    ChargingBattery(const ChargingBattery&) = delete;
    ChargingBattery& operator=(const ChargingBattery&) = delete;

private:
    static void set(int32_t current, int32_t millivolts) {
        shell::PowerState& power = shell::shellState().power;
        power.batteryCurrent = current;
        power.batteryVoltage = millivolts;
    }
};

}  // namespace test
