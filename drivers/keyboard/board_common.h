// What both board layers do the same way: decoding the clock's BCD registers, converting the
// gauge's words, the battery model block, and the bit-banged colour sensor.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/board/board.h"

namespace gorsen {

constexpr int kBatteryFailure = 0xFFFF;  // the shell's "no reading"
constexpr uint8_t kGauge = 0x34;
constexpr uint8_t kGaugeCommand = 0xFE, kGaugeStore = 0x44, kGaugeRecall = 0xB4;
constexpr uint8_t kClockZa61 = 0x6F, kClockPxa = 0x68;

// time: the seven registers seconds..year; high: registers 8..14.
int decodeRtcField(const uint8_t time[7], const uint8_t high[7], int field);

// The gauge's registers 6 and 10-15 into a BatteryQuantity (0 temperature, 1 mV, 2 mA,
// anything else the relative charge).
int gaugeQuantity(int quantity, const uint8_t regs[16]);

// The battery model block 0x61-0x7A of each family.
extern const uint8_t kModelZa61[26];
extern const uint8_t kModelPxa[26];

// One register byte moved on `bus` (null: no bus). The address and register are set, then the
// byte moves: the shell's power monitor and main thread both read the clock and the gauge, so
// each access holds the bus lock, lest one thread's read go to the chip the other just addressed.
bool busRead(platform::I2cBus* bus, uint8_t address, uint8_t reg, uint8_t& value);
bool busWrite(platform::I2cBus* bus, uint8_t address, uint8_t reg, uint8_t value);

// The I2C bus at the boards' 50 kHz; null when there is none.
std::unique_ptr<platform::I2cBus> openBus();

// The gauge's RAM stored to its EEPROM, a second for the store, then recalled; returns 1.
int gaugeStoreAndRecall(platform::I2cBus* bus);

struct ColourPins {
    int gate, clock, data, range;
};
// Reads the sensor's three 12-bit values: colour (with the range line) or light.
void readSensor(const ColourPins& pins, bool colour, int gateMs, int* first, int* second,
                int* third);
// Without the GPIO access the readings are 0.
void noSensor(int* first, int* second, int* third);

}  // namespace gorsen
