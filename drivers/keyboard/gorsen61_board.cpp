// Gorsen61: the ZA61 module's board on fixed pins, the clock at 0x6F (else 0x68).

#include <Gorsen>
#include <atomic>
#include <memory>

#include "drivers/keyboard/board_common.h"
#include "drivers/keyboard/keyboard_core.h"
#include "platform/board/board.h"
#include "platform/base/clock.h"

using namespace gorsen;

namespace {

// Maps the keyboard library's board calls onto fixed GPIO pins and, through one shared I2C bus,
// onto the clock and the battery gauge. Open_GPIO has to run first: before it, pin calls do
// nothing or answer zero, and battery_get reports its failure value. RTC_odczyt finds which clock
// answers and leaves the address for RTC_zapis, so a read must come before a write. Key reading is
// handed out as function pointers by keyboardFamily.
constexpr int kDotPins[8] = {54, 52, 50, 66, 70, 80, 56, 64};
constexpr int kExtraPins[3] = {97, 101, 103};  // kLowActiveExtraKeys in order, low when pressed
constexpr int kPowerKeyPin = 63;               // kExtraKeyPower, high when pressed
constexpr int kPowerLatch = 55, kAudioSupply = 28, kSenseA = 58, kSenseB = 32;
constexpr ColourPins kColour{75, 79, 71, 67};
constexpr int kCommandLine = 69;  // with the colour range line 67
constexpr int kBluetoothSupply[2] = {85, 30};

std::atomic<bool> g_open{false};
std::unique_ptr<platform::I2cBus> g_bus;  // set by Open_GPIO before any other thread reads
std::atomic<int> g_clockAddress{0};       // found by RTC_odczyt; 0 none yet

// The twelve key inputs in one read: dots 1-8, the three low-active extras, the power key.
constexpr platform::GpioInput kKeyInputs[12] = {
    {kDotPins[0], false},   {kDotPins[1], false},   {kDotPins[2], false},   {kDotPins[3], false},
    {kDotPins[4], false},   {kDotPins[5], false},   {kDotPins[6], false},   {kDotPins[7], false},
    {kExtraPins[0], false}, {kExtraPins[1], false}, {kExtraPins[2], false}, {kPowerKeyPin, false}};

KeySample readKeys() {
    if (!g_open)
        return KeySample{};
    bool levels[12];
    // The levels must stay in the order of kKeyInputs, since sampleFromLevels gets no pin numbers.
    platform::gpioGetMany(kKeyInputs, 12, levels);
    return sampleFromLevels(levels);
}

// Returns the position of the first pressed key, counted from 1, or 0 for none. With pins 101 and
// 103 both low the answer is 2.
int readAudioKeys() {
    if (!g_open)
        return 0;
    for (int i = 0; i < 3; ++i) {
        if (!platform::gpioGet(kExtraPins[i]))
            return i + 1;
    }
    return 0;
}

bool readRegister(uint8_t address, uint8_t reg, uint8_t& value) {
    return busRead(g_bus.get(), address, reg, value);
}

bool writeRegister(uint8_t address, uint8_t reg, uint8_t value) {
    return busWrite(g_bus.get(), address, reg, value);
}

// A clock register write followed by the one-byte read the chip expects.
void writeClock(uint8_t address, uint8_t reg, uint8_t value) {
    uint8_t ignored;
    writeRegister(address, reg, value);
    readRegister(address, reg, ignored);
}

// The high byte sits at the lower register: 0x10 and 0x20 give 4128. The output is left untouched
// unless both reads succeed.
bool readCapacity(int& capacity) {
    uint8_t high, low;
    if (!readRegister(kGauge, 0x62, high) || !readRegister(kGauge, 0x63, low))
        return false;
    capacity = (high << 8) | low;
    return true;
}

void writeWord(uint8_t reg, int value) {
    writeRegister(kGauge, reg, static_cast<uint8_t>(value >> 8));
    writeRegister(kGauge, static_cast<uint8_t>(reg + 1), static_cast<uint8_t>(value));
}

}  // namespace

namespace gorsen {
const KeyboardFamily& keyboardFamily() {
    static const KeyboardFamily family{readKeys, readAudioKeys, 2, true, true};
    return family;
}
}  // namespace gorsen

int Close_klaw(int value) {
    return value;
}

void Open_GPIO() {
    // A repeated call must not configure the pins again, which would reset outputs already
    // switched on.
    if (g_open)
        return;
    platform::gpioOpen();
    for (int pin : kDotPins)
        platform::gpioConfigure(pin, false, false);
    for (int pin : kExtraPins)
        platform::gpioConfigure(pin, false, false);
    for (int pin : {kPowerKeyPin, kSenseA, kSenseB, kColour.data})
        platform::gpioConfigure(pin, false, false);
    platform::gpioConfigure(kPowerLatch, true, false);
    platform::gpioConfigure(kAudioSupply, true, false);
    for (int pin : {kColour.gate, kColour.clock, kColour.range, kCommandLine})
        platform::gpioConfigure(pin, true, false);
    // These two get true, the level BLUETOOTH_POWER_ON sets, where the other outputs get false.
    for (int pin : kBluetoothSupply)
        platform::gpioConfigure(pin, true, true);
    g_bus = openBus();
    // Set last, so a thread that sees it true finds the pins configured and g_bus in place. It is
    // set even when the bus is null; pin calls then work and register calls fail.
    g_open = true;
}

// The GPIO access stays open; only a key read in progress ends.
void Close_GPIO() {
    stopKeyReads();
}

void power_off() {
    if (g_open)
        platform::gpioSet(kPowerLatch, true);
}

void audio_power_on() {
    if (g_open)
        platform::gpioSet(kAudioSupply, true);
}

void audio_power_off() {
    if (g_open)
        platform::gpioSet(kAudioSupply, false);
}

// Takes a sense line as present when its high level is gone 100 ms after the audio supply is cut;
// a line that stays high does not count. Returns 2 for kSenseA, tried first, 1 for kSenseB, else
// 0. The call blocks for 100 to 300 ms and switches the supply itself, whatever was set before.
int TOLU_PLUS_DET() {
    if (!g_open)
        return 0;
    platform::gpioSet(kAudioSupply, true);
    platform::sleep(100);
    if (platform::gpioGet(kSenseA)) {
        platform::gpioSet(kAudioSupply, false);
        platform::sleep(100);
        if (!platform::gpioGet(kSenseA))
            return 2;
    }
    if (!platform::gpioGet(kSenseB))
        return 0;
    platform::gpioSet(kAudioSupply, false);
    platform::sleep(100);
    return platform::gpioGet(kSenseB) ? 0 : 1;
}

int RTC_odczyt(int field) {
    if (!g_bus)
        return 0;
    uint8_t probe;
    uint8_t address = kClockZa61, base = 0;
    // The second address is assumed, not probed. Its time registers start one later, hence base 1:
    // minutes are register 1 at 0x6F but register 2 at 0x68. Registers 8 to 14 are not shifted.
    if (!readRegister(kClockZa61, 0, probe)) {
        address = kClockPxa;
        base = 1;
    }
    g_clockAddress = address;
    uint8_t time[7] = {}, high[7] = {};
    for (uint8_t i = 0; i < 7; ++i)
        readRegister(address, static_cast<uint8_t>(base + i), time[i]);
    for (uint8_t i = 0; i < 7; ++i)
        readRegister(address, static_cast<uint8_t>(8 + i), high[i]);
    return decodeRtcField(time, high, field);
}

// Writes the fields as raw bytes with no BCD conversion: a minute that RTC_odczyt should return as
// 59 must be passed as 0x59. Returns -1 until RTC_odczyt has stored an address.
int RTC_zapis(int minute, int hour, int weekday, int day, int month, int year) {
    const int address = g_clockAddress;
    if (!address)
        return -1;
    const int fields[6] = {minute, hour, weekday, day, month, year};
    if (address == kClockZa61) {
        writeClock(kClockZa61, 0, 0);
        for (uint8_t i = 0; i < 6; ++i)
            writeClock(kClockZa61, static_cast<uint8_t>(1 + i), static_cast<uint8_t>(fields[i]));
        writeClock(kClockZa61, 8, 0xFF);
        // Register 0 is written again only after all fields are in. The seconds still read as 0,
        // because decodeRtcField masks off the top bit.
        writeClock(kClockZa61, 0, 0x80);
        return 0;
    }
    writeRegister(kClockPxa, 0, 0);
    writeRegister(kClockPxa, 1, 0);
    for (uint8_t i = 0; i < 6; ++i)
        writeRegister(kClockPxa, static_cast<uint8_t>(2 + i), static_cast<uint8_t>(fields[i]));
    for (uint8_t reg = 8; reg <= 14; ++reg)
        writeRegister(kClockPxa, reg, 0);
    return 0;
}

int RTC_alarm_set(int, int, int, int) {
    return 0;
}

int battery_get(int quantity) {
    uint8_t regs[16] = {};
    // Tests that the gauge answers before anything else is read; gaugeQuantity does not use this
    // byte.
    if (!readRegister(kGauge, 1, regs[1]))
        return kBatteryFailure;
    int first = 6, count = 1;
    if (quantity >= 0 && quantity <= 2) {
        // Quantities 0, 1 and 2 take the pairs 10-11, 12-13 and 14-15. Each byte is kept at its
        // own register number, as gaugeQuantity expects.
        first = 10 + 2 * quantity;
        count = 2;
    }
    for (int i = 0; i < count; ++i) {
        if (!readRegister(kGauge, static_cast<uint8_t>(first + i), regs[first + i]))
            return kBatteryFailure;
    }
    return gaugeQuantity(quantity, regs);
}

int battery_set() {
    // The four ranges cover 0x61 to 0x7A once each, 3 + 2 + 6 + 15 = 26 registers, matching the
    // model's 26 entries.
    static const uint8_t kOrder[][2] = {{0x61, 0x63}, {0x6A, 0x6B}, {0x64, 0x69}, {0x6C, 0x7A}};
    for (const auto& range : kOrder) {
        for (int reg = range[0]; reg <= range[1]; ++reg)
            writeRegister(kGauge, static_cast<uint8_t>(reg), kModelZa61[reg - 0x61]);
    }
    return gaugeStoreAndRecall(g_bus.get());
}

int battery_set_100() {
    // Recalling first makes the capacity below come from the stored copy. If it cannot be read,
    // the word writes are skipped but the store and recall still run.
    writeRegister(kGauge, kGaugeCommand, kGaugeRecall);
    int capacity = 0;
    if (readCapacity(capacity)) {
        writeWord(0x6A, capacity);
        writeWord(0x10, capacity);
    }
    return gaugeStoreAndRecall(g_bus.get());
}

int battery_set_2() {
    writeRegister(kGauge, kGaugeCommand, kGaugeRecall);
    int capacity = 0;
    if (readCapacity(capacity)) {
        // A capacity of 1000 becomes 900, and register 0x10 gets 2 percent of that, 18. The
        // reduced value is stored, so another call starts from 900 and gives 810.
        capacity = capacity * 9 / 10;
        writeWord(0x62, capacity);
        writeWord(0x6A, capacity);
        writeWord(0x10, capacity * 2 / 100);
    }
    return gaugeStoreAndRecall(g_bus.get());
}

void BLUETOOTH_POWER_OFF() {
    if (!g_open)
        return;
    for (int pin : kBluetoothSupply)
        platform::gpioSet(pin, false);
}

void BLUETOOTH_POWER_ON() {
    if (!g_open)
        return;
    for (int pin : kBluetoothSupply)
        platform::gpioSet(pin, true);
}

// Pulses both lines together for 200 ms. The range line is shared with the colour sensor and must
// end low, since a light reading never drives it.
void BLUETOOTH_COMMAND_BACK() {
    if (!g_open)
        return;
    platform::gpioSet(kCommandLine, true);
    platform::gpioSet(kColour.range, true);
    platform::sleep(200);
    platform::gpioSet(kCommandLine, false);
    platform::gpioSet(kColour.range, false);
}

void RGB_get(int gate_ms, int* first, int* second, int* third) {
    if (g_open)
        readSensor(kColour, true, gate_ms, first, second, third);
    else
        noSensor(first, second, third);
}

// Blocks for at least the gate time, like RGB_get; null outputs are skipped.
void Light_get(int gate_ms, int* first, int* second, int* third) {
    if (g_open)
        readSensor(kColour, false, gate_ms, first, second, third);
    else
        noSensor(first, second, third);
}
