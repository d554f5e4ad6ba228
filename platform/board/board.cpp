// The simulated board: pin levels from the wiring, the keys and the board state; the chips on
// the bus; memory windows; the board log.

#include "platform/board/board.h"

#include <unistd.h>

#include <KeyCode.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cinttypes>
#include <cstdlib>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "platform/board/board_chips_internal.h"
#include "platform/board/board_internal.h"
#include "platform/board/board_wiring_internal.h"
#include "platform/base/clock.h"
#include "platform/base/device_wait.h"
#include "platform/logs/line_log_internal.h"
#include "platform/base/settings.h"

namespace platform {
namespace {

using internal::BoardWiring;

// Simulates the board from one shared BoardState. Pin reads work out a level in inputLevel from
// forced pins, keys, accessories, the colour sensor and driven outputs; pin writes pass through
// setOutput and drive, which also clock the sensor and notice a switched Bluetooth supply. The I2C
// chips and memory windows live in the same state. Entry points lock g_mutex, many through enter,
// which first polls the key source. The mutex cannot be taken twice by one thread, so helpers
// given a BoardState expect it held, and the Bluetooth side is told only after it is released.
struct ColourSensor {
    bool gate = false, clock = false, data = false;
    std::array<int, 3> shifting{};  // the values being shifted out, LSB first
    int bit = -1;                   // next bit to put on the data line; -1 idle
    double gateRoseAt = 0;          // device ms
};

// The defaults matter: freshBoard assigns a new value over the old one, so each field here starts
// again from its initialiser.
struct BoardState {
    uint32_t type = kModuleZa61;
    // Goes with type; freshBoard sets the two together.
    const BoardWiring* wiring = internal::wiringFor(kModuleZa61);
    std::map<int, bool> levels;     // outputs as last driven
    std::map<int, bool> overrides;  // inputs forced by the board state
    uint8_t dots = 0;
    uint16_t extras = 0;
    double keysChangedAt = 0;  // device ms
    // Used as a bit number in a sense line's accessories mask; setAccessory keeps it from 0 to 2.
    int accessory = 0;
    std::array<int, 3> colour{{1200, 2100, 900}};
    int colourPerMs = 0;  // the integration the colour readings are of; 0: fixed readings
    std::array<int, 3> light{{3000, 3100, 2900}};
    ColourSensor sensor;
    internal::RtcChip rtc6F{0, true};
    internal::RtcChip rtc68{1, false};
    internal::GaugeChip gauge;
    std::map<uint32_t, std::vector<uint32_t>> windows;  // by physical address, in words
};

std::mutex g_mutex;  // guards g_state; the I2C bus lock is the callers' own, on top of it
BoardState* g_state = nullptr;

internal::LineLog& boardLogLines() {
    static internal::LineLog* log =
        internal::LineLog::fromEnvironment("board log", "VONDREL_BOARD_LOG");
    return *log;
}

void logLine(const std::string& text) {
    boardLogLines().add(internal::deviceMsStamp() + " " + text);
}

// The digits are a minimum width: 0x6F with 2 gives "0x6F", and a larger value is printed in full.
// Eight digits, the prefix and the terminator fit the buffer.
std::string hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*" PRIX32, digits, value);
    return text;
}

// Starts the board over: driven levels, forced pins, held keys, chip contents and windows are all
// dropped, and both clocks are set to the local time. For the shared state the caller holds
// g_mutex.
void freshBoard(BoardState& s, uint32_t type) {
    s = BoardState{};
    s.type = type;
    s.wiring = internal::wiringFor(type);
    for (int pin : s.wiring->bluetoothSupply)
        s.levels[pin] = true;  // the module is powered from power-up
    SystemTime now = localTime();
    // Sunday arrives as 0 and is passed on as 7; the other days keep their numbers 1 to 6.
    int weekday = now.dayOfWeek == 0 ? 7 : now.dayOfWeek;
    for (internal::RtcChip* chip : {&s.rtc6F, &s.rtc68})
        chip->setTime(now.year, now.month, now.day, now.hour, now.minute, now.second, weekday);
    bool za61 = type == kModuleZa61;
    // Just one of the two clocks answers at first, the one at 0x6F on a ZA61 and the one at 0x68
    // otherwise. setChipPresent can change that later.
    s.rtc6F.present = za61;
    s.rtc68.present = !za61;
}

// The state, created on first use; the caller holds g_mutex.
BoardState& state() {
    if (!g_state) {
        // The environment is read only when the state is created. An unknown name is reported and
        // the default kept.
        uint32_t type = kModuleZa61;
        if (const char* name = std::getenv("VONDREL_MODULE_TYPE")) {
            if (auto parsed = internal::moduleTypeByName(name))
                type = *parsed;
            else
                std::fprintf(stderr, "bad VONDREL_MODULE_TYPE value: %s\n", name);
        }
        g_state = new BoardState;
        freshBoard(*g_state, type);
    }
    return *g_state;
}

// Board entry: due key-script steps first, then the lock.
std::unique_lock<std::mutex> enter(bool sampling = false) {
    // The poll must come before the lock: a key step that reaches setKeysDownAt takes g_mutex
    // itself and would deadlock.
    internal::keySourcePoll(sampling);
    return std::unique_lock<std::mutex>(g_mutex);
}

// The chip is returned even when marked absent, so that the controls can still set it up; the bus
// calls test present themselves.
internal::I2cChip* chipAt(BoardState& s, uint8_t address) {
    switch (address) {
        case 0x6F:
            return &s.rtc6F;
        case 0x68:
            return &s.rtc68;
        case 0x34:
            return &s.gauge;
        default:
            return nullptr;
    }
}

// A pin that was never driven counts as low.
bool outputLevel(const BoardState& s, int pin) {
    auto it = s.levels.find(pin);
    return it != s.levels.end() && it->second;
}

// The result tells whether the pin belongs to a key, and only then is level set. A dot is matched
// by pin number and by connector, since the same number can occur on both sides.
bool keyPinLevel(const BoardState& s, int pin, bool connector, bool& level) {
    const BoardWiring& w = *s.wiring;
    for (int dot = 0; dot < 8; ++dot) {
        if (w.dots[dot].pin == pin && w.dots[dot].connector == connector) {
            // Dots pull their pin low when pressed: with dots at 0x05 the pins of the first and
            // third read low and the others high. The three extra keys below work the same way,
            // while the power key reads high when pressed.
            level = !(s.dots & (1u << dot));
            return true;
        }
    }
    if (connector)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (w.extras[i] == pin) {
            level = !(s.extras & kLowActiveExtraKeys[i]);
            return true;
        }
    }
    for (int power : w.powerKeys) {
        if (power == pin) {
            level = (s.extras & kExtraKeyPower) != 0;
            return true;
        }
    }
    return false;
}

// The order is the precedence: a forced level beats a key, a key beats a sense line, and the
// driven level comes last. Connector pins can only be keys, so any other reads low.
bool inputLevel(const BoardState& s, int pin, bool connector) {
    if (!connector) {
        auto forced = s.overrides.find(pin);
        if (forced != s.overrides.end())
            return forced->second;
    }
    bool level = false;
    if (keyPinLevel(s, pin, connector, level))
        return level;
    if (connector)
        return false;
    for (const internal::SenseLine& line : s.wiring->senses) {
        // An accessory is seen only while its supply output is high. Accessory 1 tests the mask
        // bit of value 2, so a line whose mask lacks that bit stays low.
        if (line.sense == pin)
            return (line.accessories & (1u << s.accessory)) && outputLevel(s, line.supply);
    }
    if (pin == s.wiring->colourData)
        return s.sensor.data;
    return outputLevel(s, pin);
}

// Readings given for an integration of perMs scale with the gate time the sensor saw (whole
// device milliseconds), as a real sensor's counts do, up to its 12-bit limit.
void scaleToGate(std::array<int, 3>& values, int perMs, double gateMs) {
    // With readings per 100 ms, a value of 1000 becomes 500 after a 50 ms gate and is capped at
    // 4095 after 500 ms. The product is taken in long long so that a long gate does not overflow
    // it. perMs must not be 0, which the caller checks.
    const long long gate = std::llround(gateMs > 0 ? gateMs : 0);
    for (int& value : values)
        value = static_cast<int>(std::min<long long>(4095, value * gate / perMs));
}

// The sensor latches its three readings when the gate falls (colour with the range line high,
// light otherwise) and puts the next bit on the data line at each falling clock edge.
void sensorEdge(BoardState& s, int pin, bool high) {
    const BoardWiring& w = *s.wiring;
    ColourSensor& c = s.sensor;
    if (pin == w.colourGate) {
        // The stored gate level makes this an edge test: driving the gate low again while it is
        // low latches nothing and does not restart the output.
        if (c.gate && !high) {
            const bool colour = outputLevel(s, w.colourRange);
            c.shifting = colour ? s.colour : s.light;
            if (colour && s.colourPerMs > 0)
                scaleToGate(c.shifting, s.colourPerMs, deviceElapsedMs() - c.gateRoseAt);
            c.bit = 0;
        } else if (high) {
            // Driving the gate high abandons any readout in progress, and clock edges then move
            // nothing until the next fall.
            c.bit = -1;
            // Only a true rise sets the start time, so writing high again does not shorten the
            // measured gate.
            if (!c.gate)
                c.gateRoseAt = deviceElapsedMs();
        }
        c.gate = high;
    } else if (pin == w.colourClock) {
        // Three values of 12 bits make 36. Bit 13 is bit 1 of the second value, as 13 / 12 is 1
        // and 13 % 12 is 1. Past the last bit the data line keeps its level.
        if (c.clock && !high && c.bit >= 0 && c.bit < 36) {
            c.data = (c.shifting[c.bit / 12] >> (c.bit % 12)) & 1;
            ++c.bit;
        }
        c.clock = high;
    }
}

// All the supply pins must be high together; a wiring that lists none counts as powered.
bool supplyOn(const BoardState& s) {
    for (int pin : s.wiring->bluetoothSupply) {
        if (!outputLevel(s, pin))
            return false;
    }
    return true;
}

// Drives an output; true when that switched the Bluetooth supply.
bool drive(BoardState& s, int pin, bool high) {
    // Comparing before and after reports only a real switch: with several supply pins, the first
    // to fall reports it and the next does not.
    bool before = supplyOn(s);
    s.levels[pin] = high;
    sensorEdge(s, pin, high);
    return supplyOn(s) != before;
}

}  // namespace

uint32_t moduleType() {
    auto lock = enter();
    return state().type;
}

bool gpioOpen() {
    internal::keyReaderPresent();
    auto lock = enter();
    state();
    return true;
}

void gpioClose() {}

namespace {

// Sets an output, then tells the Bluetooth module or ends the process, outside the lock.
void setOutput(int pin, bool high, const char* how) {
    // These are decided under the lock and acted on after it.
    bool supplyChanged, latch, commandBack;
    {
        auto lock = enter();
        BoardState& s = state();
        // This must be worked out before drive stores the new level, or the rise could no longer
        // be told from a pin that was already high.
        commandBack = high && pin == s.wiring->commandBack && !outputLevel(s, pin);
        supplyChanged = drive(s, pin, high);
        logLine("gpio " + std::to_string(pin) + how + (high ? "high" : "low"));
        latch = high && pin == s.wiring->powerLatch;
    }
    // bluetoothSupplyOn takes g_mutex itself, so this call has to stand outside the locked block.
    if (supplyChanged)
        internal::bluetoothSupplyChanged(bluetoothSupplyOn());
    if (commandBack)
        internal::bluetoothCommandBack();
    // This comes last because powerLatchOff ends the process. Driving the latch pin high is
    // enough, even if it was high before.
    if (latch)
        internal::powerLatchOff();
}

}  // namespace

void gpioConfigure(int pin, bool output, bool high) {
    if (output) {
        setOutput(pin, high, " out ");
        return;
    }
    // Turning a pin to input is only logged. Its stored output level stays and can still be read
    // back.
    auto lock = enter();
    logLine("gpio " + std::to_string(pin) + " in " + (high ? "high" : "low"));
}

void gpioSet(int pin, bool high) {
    setOutput(pin, high, " ");
}

bool gpioGet(int pin) {
    // The argument tells the key source that this entry samples the pins.
    auto lock = enter(true);
    return inputLevel(state(), pin, false);
}

bool gpioGetConnector(int connectorPin) {
    auto lock = enter(true);
    return inputLevel(state(), connectorPin, true);
}

void gpioGetMany(const GpioInput* inputs, int count, bool* levels) {
    // One lock covers the whole list, so the levels belong to one moment; a gpioGet for each pin
    // could let a key change in between.
    auto lock = enter(true);
    const BoardState& s = state();
    for (int i = 0; i < count; ++i)
        levels[i] = inputLevel(s, inputs[i].pin, inputs[i].connector);
}

void gpioHold(uint32_t) {}

double keysChangedAt() {
    // Locks directly instead of through enter, so asking for the time runs no key-script step.
    std::lock_guard<std::mutex> lock(g_mutex);
    return state().keysChangedAt;
}

bool bluetoothSupplyOn() {
    auto lock = enter();
    return supplyOn(state());
}

namespace internal {

// The same answer as bluetoothSupplyOn, but without polling the key source first.
bool bluetoothSupplyOnNow() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return supplyOn(state());
}

}  // namespace internal

// ---- I2C

std::unique_ptr<I2cBus> I2cBus::open(const char16_t* name) {
    // Only "I2C1" exists. The null test must come first, as a string cannot be built from a null
    // pointer.
    if (!name || std::u16string(name) != u"I2C1")
        return nullptr;
    return std::unique_ptr<I2cBus>(new I2cBus);
}

// A refused value leaves the parameter as it was, so the next access still reaches the chip and
// register last accepted, never one cut from the refused value.
bool I2cBus::setParameter(const char* name, uint32_t value) {
    // A null name becomes an empty key and is refused below. The bit rate is accepted but has no
    // effect here.
    const std::string key = name ? name : "";
    if (key == "BitRateHz")
        return true;
    if (key != "SlaveAddr" && key != "RegisterAddr")
        return false;
    if (value > 0xFF)
        return false;
    (key == "SlaveAddr" ? m_slave : m_register) = static_cast<uint8_t>(value);
    return true;
}

bool I2cBus::readByte(uint8_t& value) {
    auto lock = enter();
    internal::I2cChip* chip = chipAt(state(), m_slave);
    // An unknown address and an absent chip fail alike, and value is left as it was.
    if (!chip || !chip->present)
        return false;
    value = chip->read(m_register);
    return true;
}

bool I2cBus::writeByte(uint8_t value) {
    auto lock = enter();
    internal::I2cChip* chip = chipAt(state(), m_slave);
    bool ok = chip && chip->present;
    // The write is logged whether or not a chip takes it, with "failed" added when none does.
    logLine("i2c " + hex(m_slave, 2) + " " + hex(m_register, 2) + " <- " + hex(value, 2) +
            (ok ? "" : " failed"));
    if (ok)
        chip->write(m_register, value);
    return ok;
}

namespace {
// A flag under a mutex rather than a timed mutex: waits count device time, and every tool
// that checks threads sees the lock.
std::mutex g_busMutex;
std::condition_variable g_busFree;
bool g_busHeld = false;  // guarded by g_busMutex
}  // namespace

bool i2cLock(uint32_t ms) {
    std::unique_lock<std::mutex> lock(g_busMutex);
    // The condition is tested under g_busMutex, so of several waiters only one finds the bus free
    // and takes it. On a timeout the flag is left alone and the caller does not hold the bus.
    if (!waitForDevice(g_busFree, lock, ms, [] { return !g_busHeld; }))
        return false;
    g_busHeld = true;
    return true;
}

void i2cUnlock() {
    {
        std::lock_guard<std::mutex> lock(g_busMutex);
        g_busHeld = false;
    }
    // Notifying after the mutex is released lets the woken thread take it at once.
    g_busFree.notify_one();
}

// ---- Memory windows

std::unique_ptr<MemoryWindow> MemoryWindow::map(uint32_t physical, uint32_t bytes) {
    if (bytes == 0)
        return nullptr;
    auto lock = enter();
    // Windows mapped at the same physical address share these words. The store only grows, keeping
    // what was written, and new words are zero; 5 bytes round up to 2 words.
    std::vector<uint32_t>& words = state().windows[physical];
    if (words.size() < (bytes + 3) / 4)
        words.resize((bytes + 3) / 4);
    return std::unique_ptr<MemoryWindow>(new MemoryWindow(physical, bytes));
}

uint32_t MemoryWindow::read32(uint32_t offset) const {
    auto lock = enter(m_physical == kGpioRegisterWindow && offset == kGpioLevelRegister);
    BoardState& s = state();
    if (offset % 4 || offset + 4 > m_bytes)
        return 0;
    // This register is worked out from the keys at each read, with a bit set while its key is up.
    // A value written to it is stored but never read back here.
    if (m_physical == kGpioRegisterWindow && offset == kGpioLevelRegister) {
        uint32_t level = 0;
        if (!(s.extras & kExtraKeyNext))
            level |= kGpioLevelNextBit;
        if (!(s.extras & kExtraKeyPause))
            level |= kGpioLevelPauseBit;
        if (!(s.extras & kExtraKeyPrevious))
            level |= kGpioLevelPreviousBit;
        return level;
    }
    return s.windows[m_physical][offset / 4];
}

void MemoryWindow::write32(uint32_t offset, uint32_t value) {
    auto lock = enter();
    if (offset % 4 || offset + 4 > m_bytes)
        return;
    state().windows[m_physical][offset / 4] = value;
    logLine("window " + hex(m_physical, 8) + "+" + std::to_string(offset) + " <- " + hex(value, 8));
}

// ---- Controls

namespace sim {

bool setModuleType(const std::string& name) {
    auto type = internal::moduleTypeByName(name.c_str());
    if (!type)
        return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    // Even naming the current type starts the board over, while an unknown name has already
    // returned and left it as it was.
    freshBoard(state(), *type);
    return true;
}

void resetBoard() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The type is passed by value, so it survives the board being overwritten.
    freshBoard(state(), state().type);
}

bool setBoardLogFile(const std::string& hostPath) {
    return boardLogLines().setFile(hostPath);
}
std::vector<std::string> boardLog() {
    return boardLogLines().lines();
}
void clearBoardLog() {
    boardLogLines().clear();
}

void logBoardLine(const std::string& text) {
    logLine(text);
}

void setBattery(BatteryQuantity quantity, int value) {
    std::lock_guard<std::mutex> lock(g_mutex);
    internal::GaugeChip& gauge = state().gauge;
    switch (quantity) {
        case BatteryQuantity::Millivolts:
            gauge.setMillivolts(value);
            break;
        case BatteryQuantity::Milliamperes:
            gauge.setMilliamperes(value);
            break;
        case BatteryQuantity::Percent:
            gauge.setPercent(value);
            break;
        case BatteryQuantity::Temperature:
            gauge.setTemperature(value);
            break;
    }
}

void setCharger(bool on) {
    // The charger shows only as the sign of the current. No lock is taken here because setBattery
    // takes it.
    setBattery(BatteryQuantity::Milliamperes, on ? 500 : -150);
}

void setAccessory(int variant) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Anything outside 0 to 2 becomes 0, which keeps the shift in inputLevel within range.
    state().accessory = variant >= 0 && variant <= 2 ? variant : 0;
}

void setColour(int first, int second, int third, int perMs) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Only the low 12 bits are kept, as many as the sensor shifts out for each value: 5000 becomes
    // 904.
    state().colour = {{first & 0xFFF, second & 0xFFF, third & 0xFFF}};
    // Zero or less selects fixed readings, which also keeps scaleToGate from dividing by zero.
    state().colourPerMs = perMs > 0 ? perMs : 0;
}

void setLight(int first, int second, int third) {
    std::lock_guard<std::mutex> lock(g_mutex);
    state().light = {{first & 0xFFF, second & 0xFFF, third & 0xFFF}};
}

void setInputPin(int pin, bool high) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The level stays forced until the board starts over. It applies to pins off the connector and
    // wins over a key on the same pin.
    state().overrides[pin] = high;
}

void setChipPresent(uint8_t address, bool present) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (internal::I2cChip* chip = chipAt(state(), address))
        chip->present = present;
}

void setChipRegister(uint8_t address, uint8_t reg, uint8_t value) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Written straight to the chip: neither its presence nor the board log is involved.
    if (internal::I2cChip* chip = chipAt(state(), address))
        chip->write(reg, value);
}

uint8_t chipRegister(uint8_t address, uint8_t reg) {
    auto lock = enter();
    internal::I2cChip* chip = chipAt(state(), address);
    // An address without a chip gives 0xFF, but a chip marked absent is still read.
    return chip ? chip->read(reg) : 0xFF;
}

void setRtc(int year, int month, int day, int hour, int minute, int second, int weekday) {
    std::lock_guard<std::mutex> lock(g_mutex);
    BoardState& s = state();
    // Both clocks are set, so the one in use is right whichever it is.
    s.rtc6F.setTime(year, month, day, hour, minute, second, weekday);
    s.rtc68.setTime(year, month, day, hour, minute, second, weekday);
}

void setKeysDown(uint8_t dots, uint16_t extras) {
    internal::setKeysDownAt(dots, extras, deviceElapsedMs());
}

}  // namespace sim

namespace internal {

// Stores the held keys and logs them by name: dots 0x05 with the next key give "13 next". The time
// is the caller's and need not be the present moment.
void setKeysDownAt(uint8_t dots, uint16_t extras, double deviceMs) {
    std::string held;
    for (int dot = 0; dot < 8; ++dot) {
        if (dots & (1u << dot))
            held += static_cast<char>('1' + dot);
    }
    static const struct {
        uint16_t bit;
        const char* name;
    } kExtras[] = {{kExtraKeyNext, "next"},
                   {kExtraKeyPause, "pause"},
                   {kExtraKeyPrevious, "prev"},
                   {kExtraKeyPower, "power"}};
    for (const auto& extra : kExtras) {
        if (extras & extra.bit)
            held += (held.empty() ? "" : " ") + std::string(extra.name);
    }
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        BoardState& s = state();
        // The time moves only when the keys really differ, so the comparison must precede the
        // store. Bits outside kExtraKeyBits are masked off first and do not count as a change.
        if (s.dots != dots || s.extras != (extras & kExtraKeyBits))
            s.keysChangedAt = deviceMs;
        s.dots = dots;
        s.extras = extras & kExtraKeyBits;
    }
    // Logged on each call, even when nothing changed, and after g_mutex is released.
    logLine("keys " + (held.empty() ? std::string("up") : held));
}

void powerLatchOff() {
    logLine("power off");
    finishAudioCaptures();
    // _exit skips the exit handlers and leaves stdio buffers unwritten, so the output streams are
    // flushed by hand first.
    std::fflush(nullptr);
    ::_exit(90);
}

void addBoardLogLine(const std::string& text) {
    logLine(text);
}

}  // namespace internal

}  // namespace platform
