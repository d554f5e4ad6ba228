// Gorsen: the PXA modules' boards (types 2, 8, 9 and 17), pins by module type, the clock at
// 0x68, register accesses under the bus lock, the extras' level register in the GPIO window.

#include <Gorsen>
#include <atomic>
#include <memory>
#include <vector>

#include "drivers/keyboard/board_common.h"
#include "drivers/keyboard/keyboard_core.h"
#include "platform/board/board.h"
#include "platform/base/clock.h"

using namespace gorsen;

namespace {

// Picks one row of kPins by module type and drives the board through it: keys, supplies, colour
// sensor, clock and battery gauge. Open_GPIO sets up the pins, maps the register windows and opens
// the bus, then raises g_open; Close_GPIO undoes this in turn. The key, supply and sensor
// functions test g_open and give an empty result or do nothing without it. readKeys and
// readAudioKeys reach the shared chord reader through keyboardFamily, while clock and gauge calls
// go through readRegister and writeRegister. A pin a board lacks is kNone.
constexpr int kNone = -1;

// The flag is part of the pin's identity: type 2 uses 70 twice, as connector pin 70 for dot 5 and
// as plain pin 70 for dot 8. Without it both dots would follow one input.
struct DotPin {
    int pin;
    bool connector;  // read by connector-pin number
};

// One row per module type. Only the second power key, audioSupply and commandLine may be kNone;
// Open_GPIO configures the other pins without a test, so a new row must give them real numbers.
// The Bluetooth list varies in length, four pins on type 9 and five on the others.
struct PxaPins {
    uint32_t type;
    DotPin dots[8];
    int extras[3];     // kLowActiveExtraKeys in order, low when pressed
    int powerKeys[2];  // kExtraKeyPower, high when pressed
    int powerLatch, audioSupply;
    std::vector<int> bluetoothSupply;
    int commandLine;
    ColourPins colour;  // gate, clock, data, range
};

// Type 8 names pin 80 both as the power latch and the audio supply; driving the audio supply
// there would switch the device off, so type 8 has no audio supply here.
const PxaPins kPins[] = {
    {2,
     {{68, false},
      {67, false},
      {66, false},
      {69, false},
      {70, true},
      {80, true},
      {56, true},
      {70, false}},
     {54, 6, 5},
     {42, kNone},
     78,
     kNone,
     {57, 125, 107, 17, 11},
     75,
     {77, 53, 49, 55}},
    {8,
     {{67, false},
      {66, false},
      {65, false},
      {68, false},
      {73, false},
      {72, false},
      {74, false},
      {69, false}},
     {44, 41, 42},
     {110, kNone},
     80,
     kNone,
     {82, 47, 125, 107, 16},
     kNone,
     {79, 43, 39, 45}},
    {9,
     {{67, false},
      {66, false},
      {65, false},
      {68, false},
      {73, false},
      {72, false},
      {74, false},
      {69, false}},
     {44, 41, 42},
     {110, 31},
     10,
     19,
     {47, 125, 107, 17},
     8,
     {49, 43, 39, 45}},
    {17,
     {{71, false},
      {70, false},
      {69, false},
      {72, false},
      {75, false},
      {74, false},
      {76, false},
      {73, false}},
     {48, 51, 50},
     {14, kNone},
     19,
     11,
     {82, 47, 125, 107, 16},
     20,
     {53, 52, 81, 17}},
};

// Set once by Open_GPIO, before the shell starts its other threads.
const PxaPins* g_pins = nullptr;
std::atomic<bool> g_open{false};
std::unique_ptr<platform::I2cBus> g_bus;
std::unique_ptr<platform::MemoryWindow> g_gpioWindow, g_padWindow, g_window16, g_window224;

// Ignores kNone, so callers need no test per board: audio_power_on on type 2 simply does nothing.
void setPin(int pin, bool high) {
    if (pin != kNone)
        platform::gpioSet(pin, high);
}

KeySample readKeys() {
    if (!g_open || !g_pins)
        return KeySample{};
    // Dots 1-8, the three low-active extras, the power key and its second input (or the first
    // again where there is none).
    platform::GpioInput inputs[13];
    for (int dot = 0; dot < 8; ++dot)
        inputs[dot] = {g_pins->dots[dot].pin, g_pins->dots[dot].connector};
    for (int i = 0; i < 3; ++i)
        inputs[8 + i] = {g_pins->extras[i], false};
    inputs[11] = {g_pins->powerKeys[0], false};
    // Repeating the first pin keeps kNone out of the batch read and leaves the OR below unchanged.
    inputs[12] = {g_pins->powerKeys[1] != kNone ? g_pins->powerKeys[1] : g_pins->powerKeys[0],
                  false};
    bool levels[13];
    platform::gpioGetMany(inputs, 13, levels);
    // sampleFromLevels looks at twelve levels only, so the second power input is folded into the
    // first. On type 9 either pin 110 or pin 31 going high reports the power key.
    levels[11] = levels[11] || levels[12];
    return sampleFromLevels(levels);
}

int readAudioKeys() {
    if (!g_open || !g_gpioWindow)
        return 0;
    uint32_t level = g_gpioWindow->read32(platform::kGpioLevelRegister);
    static const uint32_t kBits[3] = {platform::kGpioLevelNextBit, platform::kGpioLevelPauseBit,
                                      platform::kGpioLevelPreviousBit};
    // A pressed key reads as a clear bit. The lowest index wins when several are down: next and
    // previous together give 1, not 3.
    for (int i = 0; i < 3; ++i) {
        if (!(level & kBits[i]))
            return i + 1;
    }
    return 0;
}

// One register byte under the bus lock; -1 when the access fails.
int readRegister(uint8_t address, uint8_t reg) {
    uint8_t value = 0;
    return busRead(g_bus.get(), address, reg, value) ? value : -1;
}

int writeRegister(uint8_t address, uint8_t reg, uint8_t value) {
    return busWrite(g_bus.get(), address, reg, value) ? 0 : -1;
}

void readClock(uint8_t regs[15]) {
    for (uint8_t reg = 0; reg < 15; ++reg) {
        // A failed read becomes 0, so the callers get a fully set array.
        int value = readRegister(kClockPxa, reg);
        regs[reg] = static_cast<uint8_t>(value < 0 ? 0 : value);
    }
}

}  // namespace

namespace gorsen {
const KeyboardFamily& keyboardFamily() {
    // Holds are polled every 1 ms. With both flags false, dots 7+8 held long arm no modifier, and
    // a lone dot 7 or 8 ends the read however long it was held.
    static const KeyboardFamily family{readKeys, readAudioKeys, 1, false, false};
    return family;
}
}  // namespace gorsen

void Open_GPIO() {
    if (g_open)
        return;
    const uint32_t type = platform::moduleType();
    for (const PxaPins& pins : kPins) {
        // With a module type not in the table g_pins stays null: the windows and the bus are still
        // opened, but the pin functions do nothing.
        if (pins.type == type)
            g_pins = &pins;
    }
    platform::gpioOpen();
    if (g_pins) {
        for (const DotPin& d : g_pins->dots) {
            // Connector pins carry a different numbering, so they are not passed to gpioConfigure,
            // which would take the number for another pin.
            if (!d.connector)
                platform::gpioConfigure(d.pin, false, false);
        }
        for (int pin : g_pins->extras)
            platform::gpioConfigure(pin, false, false);
        for (int pin : g_pins->powerKeys) {
            if (pin != kNone)
                platform::gpioConfigure(pin, false, false);
        }
        platform::gpioConfigure(g_pins->colour.data, false, false);
        platform::gpioConfigure(g_pins->powerLatch, true, false);
        for (int pin : {g_pins->audioSupply, g_pins->commandLine, g_pins->colour.gate,
                        g_pins->colour.clock, g_pins->colour.range}) {
            if (pin != kNone)
                platform::gpioConfigure(pin, true, false);
        }
        for (int pin : g_pins->bluetoothSupply)
            platform::gpioConfigure(pin, true, true);
    }
    g_gpioWindow = platform::MemoryWindow::map(platform::kGpioRegisterWindow, 4096);
    g_padWindow = platform::MemoryWindow::map(platform::kPadConfigWindow, 1200);
    // The word at byte 16 lies just past a 16-byte window: map it whole.
    g_window16 = platform::MemoryWindow::map(0x41340000, 20);
    // Only bit 4 is raised; the word's other bits are written back as read.
    g_window16->write32(16, g_window16->read32(16) | 0x10);
    g_window224 = platform::MemoryWindow::map(0x40A00000, 224);
    g_window224->write32(196, 0xCC);
    g_window224->write32(132, 12);
    g_window224->write32(68, 0);
    g_window224->write32(28, g_window224->read32(28) | 0x20);
    g_bus = openBus();
    // Raised last, so a thread that sees it true also finds the pins, windows and bus in place.
    g_open = true;
}

void Close_GPIO() {
    // Must come before g_open falls: readKeys then returns an empty sample, which a chord read in
    // its hold phase would otherwise take for a release and turn into a key code.
    stopKeyReads();
    if (!g_open)
        return;
    g_open = false;
    g_gpioWindow.reset();
    g_padWindow.reset();
    g_window16.reset();
    g_window224.reset();
    g_bus.reset();
}

void power_off() {
    if (g_open && g_pins)
        setPin(g_pins->powerLatch, true);
}

void audio_power_on() {
    if (g_open && g_pins)
        setPin(g_pins->audioSupply, true);
}

void audio_power_off() {
    if (g_open && g_pins)
        setPin(g_pins->audioSupply, false);
}

// Returns 1 only when the sensed input follows the driven pin both ways, high and then low. The
// driven pin is the row's audioSupply (11 on type 17, 19 on type 9), so the test also switches the
// audio supply. Other types give 0.
int TOLU_PLUS_DET() {
    if (!g_open || !g_pins)
        return 0;
    if (g_pins->type == 17) {
        platform::gpioSet(11, true);
        if (!platform::gpioGet(44))
            return 0;
        platform::gpioSet(11, false);
        return platform::gpioGet(44) ? 0 : 1;
    }
    if (g_pins->type == 9) {
        platform::gpioSet(19, true);
        platform::sleep(10);
        if (!platform::gpioGet(111))
            return 0;
        platform::gpioSet(19, false);
        platform::sleep(10);
        return platform::gpioGet(111) ? 0 : 1;
    }
    return 0;
}

int RTC_odczyt(int field) {
    uint8_t regs[15];
    readClock(regs);
    return decodeRtcField(regs + 1, regs + 8, field);
}

// The six fields land in registers 2 to 7 in argument order, minute in 2 and year in 7, each cut
// to its low byte. Clearing 8 to 14 also wipes what RTC_alarm_set put in 10 to 13, so set the
// alarm after the time.
int RTC_zapis(int minute, int hour, int weekday, int day, int month, int year) {
    const int fields[6] = {minute, hour, weekday, day, month, year};
    writeRegister(kClockPxa, 0, 0);
    writeRegister(kClockPxa, 1, 0);
    for (uint8_t i = 0; i < 6; ++i)
        writeRegister(kClockPxa, static_cast<uint8_t>(2 + i), static_cast<uint8_t>(fields[i]));
    for (uint8_t reg = 8; reg <= 14; ++reg)
        writeRegister(kClockPxa, reg, 0);
    return 0;
}

int RTC_alarm_set(int a, int b, int c, int d) {
    uint8_t regs[15];
    readClock(regs);
    platform::sleep(100);
    // Registers 0 to 9 go back as they were read; a to d then fill 10 to 13.
    for (uint8_t reg = 0; reg <= 9; ++reg)
        writeRegister(kClockPxa, reg, regs[reg]);
    const int alarm[4] = {a, b, c, d};
    for (uint8_t i = 0; i < 4; ++i)
        writeRegister(kClockPxa, static_cast<uint8_t>(10 + i), static_cast<uint8_t>(alarm[i]));
    writeRegister(kClockPxa, 14, 0);
    return 0;
}

// Every quantity read in one pass; a failed probe or read is the shell's "no reading".
int battery_get(int quantity) {
    // Indexed by register number; the registers not read below stay 0.
    uint8_t regs[16] = {};
    for (int reg : {1, 6, 10, 11, 12, 13, 14, 15}) {
        int value = readRegister(kGauge, static_cast<uint8_t>(reg));
        if (value < 0)
            return kBatteryFailure;
        regs[reg] = static_cast<uint8_t>(value);
    }
    return gaugeQuantity(quantity, regs);
}

int battery_set() {
    for (int reg = 0x61; reg <= 0x7A; ++reg) {
        // The 26 registers 0x61 to 0x7A map to kModelPxa entries 0 to 25. The first failed write
        // returns 0 before anything is stored.
        if (writeRegister(kGauge, static_cast<uint8_t>(reg), kModelPxa[reg - 0x61]) < 0)
            return 0;
        readRegister(kGauge, static_cast<uint8_t>(reg));
    }
    return gaugeStoreAndRecall(g_bus.get());
}

int battery_set_100() {
    writeRegister(kGauge, 0x10, 0x2C);
    writeRegister(kGauge, 0x11, 0xFF);
    return gaugeStoreAndRecall(g_bus.get());
}

// Writes the same two registers as battery_set_100 with other bytes, so the later call of the two
// decides what they hold.
int battery_set_2() {
    writeRegister(kGauge, 0x10, 0x00);
    writeRegister(kGauge, 0x11, 0xF5);
    return gaugeStoreAndRecall(g_bus.get());
}

void BLUETOOTH_POWER_OFF() {
    if (!g_open || !g_pins)
        return;
    for (int pin : g_pins->bluetoothSupply)
        platform::gpioSet(pin, false);
}

void BLUETOOTH_POWER_ON() {
    if (!g_open || !g_pins)
        return;
    for (int pin : g_pins->bluetoothSupply)
        platform::gpioSet(pin, true);
}

// Gives a 100 ms high pulse and leaves both lines low. Type 8 has no command line, so only the
// range pin pulses there. That pin is also handed to the colour sensor, so don't overlap this with
// RGB_get or Light_get.
void BLUETOOTH_COMMAND_BACK() {
    if (!g_open || !g_pins)
        return;
    setPin(g_pins->colour.range, true);
    setPin(g_pins->commandLine, true);
    platform::sleep(100);
    setPin(g_pins->colour.range, false);
    setPin(g_pins->commandLine, false);
}

// Shares the sensor and its pins with Light_get; only the flag given to readSensor differs.
void RGB_get(int gate_ms, int* first, int* second, int* third) {
    if (g_open && g_pins)
        readSensor(g_pins->colour, true, gate_ms, first, second, third);
    else
        noSensor(first, second, third);
}

void Light_get(int gate_ms, int* first, int* second, int* third) {
    if (g_open && g_pins)
        readSensor(g_pins->colour, false, gate_ms, first, second, third);
    else
        noSensor(first, second, third);
}
