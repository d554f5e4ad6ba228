// What both board layers do the same way: decoding the clock's BCD registers, converting the
// gauge's words, the battery model block, and the bit-banged colour sensor.
#pragma once

#include <cstdint>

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

struct ColourPins {
    int gate, clock, data, range;
};
// Reads the sensor's three 12-bit values: colour (with the range line) or light.
void readSensor(const ColourPins& pins, bool colour, int gateMs, int* first, int* second,
                int* third);
// Without the GPIO access the readings are 0.
void noSensor(int* first, int* second, int* third);

}  // namespace gorsen
