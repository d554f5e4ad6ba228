// The carrier board as the board libraries see it: GPIO pins, the I2C bus with its chips, the
// processor's memory windows, the module-type query and the power latch. Here it is simulated:
// inputs come from the key source and the board-state controls below, outputs and writes go to
// the board log ("<device ms> gpio|i2c|window ..."), and the wiring follows the module type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/export.h"

namespace platform {

constexpr uint32_t kModuleZa61 = 0x00610000;

// The module type of the system-information query: 0x00610000 on ZA61, else the PXA type.
PLATFORM_API uint32_t moduleType();

// ---- GPIO (by the processor's GPIO number)
PLATFORM_API bool gpioOpen();
PLATFORM_API void gpioClose();
PLATFORM_API void gpioConfigure(int pin, bool output, bool high);
PLATFORM_API void gpioSet(int pin, bool high);  // the power latch driven high ends the process
PLATFORM_API bool gpioGet(int pin);             // an unconnected pin reads low
// Type 2 reads some key inputs by the module's connector-pin number.
PLATFORM_API bool gpioGetConnector(int connectorPin);
// Reads several inputs at one instant (a keyboard sample): levels[i] for pins[i].
struct GpioInput {
    int pin;
    bool connector;
};
PLATFORM_API void gpioGetMany(const GpioInput* inputs, int count, bool* levels);
// Keeps the lines as they are for `ms` device ms: the settle, setup and hold times a part
// clocked by hand needs between edges. The simulated parts act at each edge at once and need
// none, so here it returns at once; a time the part measures (a sensor's gate) is a sleep.
PLATFORM_API void gpioHold(uint32_t ms);
// The device ms at which the keys last changed: a key-script step's own time on the device
// clock, so a reader that samples late still learns when a press or a release happened.
PLATFORM_API double keysChangedAt();

// ---- I2C: one byte at a time at the parameters set ("BitRateHz", "SlaveAddr", "RegisterAddr").
// An absent chip fails every access.
class PLATFORM_API I2cBus {
public:
    static std::unique_ptr<I2cBus> open(const char16_t* name);  // only "I2C1" exists
    bool setParameter(const char* name, uint32_t value);
    bool readByte(uint8_t& value);
    bool writeByte(uint8_t value);

private:
    I2cBus() = default;
    uint8_t m_slave = 0;
    uint8_t m_register = 0;
};

// The bus lock that callers hold around a register access; false when not had within `ms`.
PLATFORM_API bool i2cLock(uint32_t ms);
PLATFORM_API void i2cUnlock();

// ---- Memory windows: 32-bit registers of the processor by physical address and byte offset.
constexpr uint32_t kGpioRegisterWindow = 0x40E00000;  // 4 KB
constexpr uint32_t kPadConfigWindow = 0x40E10000;     // 1200 bytes
// The GPIO level register: the three low-active extra keys (next, pause, previous) as the
// register bits below, each set while its key is up.
constexpr uint32_t kGpioLevelRegister = 0;
constexpr uint32_t kGpioLevelNextBit = 0x1000;
constexpr uint32_t kGpioLevelPauseBit = 0x400;
constexpr uint32_t kGpioLevelPreviousBit = 0x200;

class PLATFORM_API MemoryWindow {
public:
    static std::unique_ptr<MemoryWindow> map(uint32_t physical, uint32_t bytes);
    uint32_t read32(uint32_t offset) const;  // 0 outside the window
    void write32(uint32_t offset, uint32_t value);

private:
    MemoryWindow(uint32_t physical, uint32_t bytes) : m_physical(physical), m_bytes(bytes) {}
    uint32_t m_physical;
    uint32_t m_bytes;
};

// True while every supply line of the Bluetooth module is high (they are at power-up).
PLATFORM_API bool bluetoothSupplyOn();

namespace sim {
// "za61" (the default), "2", "8", "9" or "17"; false for anything else. Resets the board.
PLATFORM_API bool setModuleType(const std::string& name);
// A fresh board of the current module type: keys up, chips at their defaults, log kept.
PLATFORM_API void resetBoard();
PLATFORM_API bool setBoardLogFile(const std::string& hostPath);  // false (errno set): no file
PLATFORM_API std::vector<std::string> boardLog();
PLATFORM_API void clearBoardLog();
// One line of the board log from an outside stand-in (the WiFi library's calls), stamped as the
// board's own are.
PLATFORM_API void logBoardLine(const std::string& text);

// Board state (the key script's board lines come here).
enum class BatteryQuantity { Millivolts, Milliamperes, Percent, Temperature };
PLATFORM_API void setBattery(BatteryQuantity quantity, int value);
PLATFORM_API void setCharger(bool on);        // +500 mA on, -150 mA off
PLATFORM_API void setAccessory(int variant);  // 0 none, 1 or 2
// 12-bit values; with perMs above 0 they are those of a perMs integration and scale with the
// sensor's gate time (clamped to 4095), else every reading gives them as they are.
PLATFORM_API void setColour(int first, int second, int third, int perMs = 0);
PLATFORM_API void setLight(int first, int second, int third);
PLATFORM_API void setInputPin(int pin, bool high);  // overrides the wiring
PLATFORM_API void setChipPresent(uint8_t address, bool present);
PLATFORM_API void setChipRegister(uint8_t address, uint8_t reg, uint8_t value);
// Reads the chip's register directly (an absent chip still answers here); the clock ticks.
PLATFORM_API uint8_t chipRegister(uint8_t address, uint8_t reg);
// Sets both clock chips; weekday is the chip's own 1-7.
PLATFORM_API void setRtc(int year, int month, int day, int hour, int minute, int second,
                         int weekday);

// The keys held now: dots as bit (dot - 1), extras as the extra-key bits of KeyCode.h (others
// are dropped). Logged as "keys 12 next" or "keys up".
PLATFORM_API void setKeysDown(uint8_t dots, uint16_t extras);
}  // namespace sim

}  // namespace platform
