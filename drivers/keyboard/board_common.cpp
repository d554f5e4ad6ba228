// Shared board helpers.

#include "drivers/keyboard/board_common.h"

#include "platform/board/board.h"
#include "platform/base/clock.h"

namespace gorsen {
namespace {

// Supplies register-level helpers: single-byte I2C transfers under a bus lock, conversion of raw
// clock and gauge bytes, and bit-banged readout of the colour sensor. Bytes fetched with busRead
// are meant for decodeRtcField and gaugeQuantity, which do no I/O themselves. A null bus or a lock
// not obtained comes back as false from the transfer.
int bcd(uint8_t value, int tensMask) {
    return ((value >> 4) & tensMask) * 10 + (value & 0x0F);
}

// Holds the bus lock for one register access.
class BusAccess {
public:
    // The null test comes first, so without a bus no lock is asked for and the object tests false.
    explicit BusAccess(platform::I2cBus* bus) : m_locked(bus && platform::i2cLock(5000)) {}
    ~BusAccess() {
        if (m_locked)
            platform::i2cUnlock();
    }
    BusAccess(const BusAccess&) = delete;
    BusAccess& operator=(const BusAccess&) = delete;
    explicit operator bool() const { return m_locked; }

private:
    bool m_locked;
};

}  // namespace

bool busRead(platform::I2cBus* bus, uint8_t address, uint8_t reg, uint8_t& value) {
    BusAccess access(bus);
    // The order is fixed: chip, register, then byte. The first failing step ends the chain, so no
    // byte moves after a failed address or register.
    return access && bus->setParameter("SlaveAddr", address) &&
           bus->setParameter("RegisterAddr", reg) && bus->readByte(value);
}

bool busWrite(platform::I2cBus* bus, uint8_t address, uint8_t reg, uint8_t value) {
    BusAccess access(bus);
    return access && bus->setParameter("SlaveAddr", address) &&
           bus->setParameter("RegisterAddr", reg) && bus->writeByte(value);
}

std::unique_ptr<platform::I2cBus> openBus() {
    std::unique_ptr<platform::I2cBus> bus = platform::I2cBus::open(u"I2C1");
    if (bus)
        bus->setParameter("BitRateHz", 50000);
    return bus;
}

int gaugeStoreAndRecall(platform::I2cBus* bus) {
    busWrite(bus, kGauge, kGaugeCommand, kGaugeStore);
    // The store must finish before the recall loads the EEPROM contents back.
    platform::sleep(1000);
    busWrite(bus, kGauge, kGaugeCommand, kGaugeRecall);
    return 1;
}

int decodeRtcField(const uint8_t time[7], const uint8_t high[7], int field) {
    switch (field) {
        case 1:
            // Mask 7 keeps three tens bits and drops the top bit: 0x59 gives 5 * 10 + 9 = 59, and
            // so does 0xD9.
            return bcd(time[0], 7);
        case 2:
            return bcd(time[1], 7);
        case 3:
            return bcd(time[2], 3);
        case 4:
            return time[3] & 7;
        case 5:
            return bcd(time[4], 3);
        case 6:
            return bcd(time[5], 7);
        case 7:
            return bcd(time[6], 15);
        case 8:
            return ((high[2] & 0x10) ? 10 : 0) + (high[2] & 0x0F);  // register 10
        case 9:
            return bcd(high[3], 3);  // register 11
        case 10:
            return bcd(high[4], 3);  // register 12
        case 11:
            return bcd(high[5], 7);  // register 13
        default:
            return high[6];  // register 14
    }
}

int gaugeQuantity(int quantity, const uint8_t regs[16]) {
    auto word = [&](int reg) { return static_cast<int16_t>((regs[reg] << 8) | regs[reg + 1]); };
    switch (quantity) {
        case 0:
            // The shift drops five low bits: 0x1900 is 6400, shifted 200, and divided by 8 gives
            // 25 degrees.
            return (word(10) >> 5) / 8;  // 0.125 degree steps
        case 1:
            // The unsigned cast keeps a set top bit from making the voltage negative. 0x6900
            // shifts to 840, and 840 * 488 / 100 gives 4099 mV.
            return (static_cast<uint16_t>(word(12)) >> 5) * 488 / 100;  // 4.88 mV steps
        case 2:
            // The word stays signed, so the current's direction survives: 1000 gives 78, -1000
            // gives -78.
            return word(14) * 1563 / 20000;  // x 0.1563 / 2 mA
        default:
            return regs[6];
    }
}

const uint8_t kModelZa61[26] = {0x04, 0x2C, 0xFF, 0xD7, 0x20, 0xAD, 0x1B, 0x06, 0x32,
                                0x2C, 0xFF, 0x10, 0x17, 0x3C, 0x49, 0x06, 0x0D, 0x15,
                                0x2F, 0x03, 0x05, 0x08, 0x1B, 0x04, 0x1F, 0x00};
const uint8_t kModelPxa[26] = {0x04, 0x0C, 0x84, 0xD7, 0x20, 0xB5, 0x18, 0x06, 0x32,
                               0x2D, 0x00, 0x10, 0x17, 0x3C, 0x49, 0x06, 0x0D, 0x15,
                               0x2F, 0x03, 0x05, 0x08, 0x1B, 0x04, 0x1F, 0x00};

void noSensor(int* first, int* second, int* third) {
    for (int* out : {first, second, third}) {
        if (out)
            *out = 0;
    }
}

// Only the gate time is slept: it is the sensor's integration, which its counts measure. The
// settle and clock times between edges are the port's holds.
void readSensor(const ColourPins& pins, bool colour, int gateMs, int* first, int* second,
                int* third) {
    platform::gpioSet(pins.gate, false);
    platform::gpioSet(pins.clock, false);
    platform::gpioHold(colour ? 20 : 2);
    for (int i = 0; i < 36; ++i) {
        platform::gpioSet(pins.clock, true);
        platform::gpioHold(1);
        platform::gpioSet(pins.clock, false);
        platform::gpioHold(1);
    }
    if (colour)
        platform::gpioSet(pins.range, true);
    platform::gpioHold(1);
    platform::gpioSet(pins.gate, true);
    // A negative time would wrap to a huge unsigned sleep, so it counts as 0.
    platform::sleep(gateMs > 0 ? static_cast<uint32_t>(gateMs) : 0);
    platform::gpioSet(pins.gate, false);
    if (colour) {
        platform::gpioSet(pins.range, false);
        platform::gpioHold(2);
    } else {
        platform::gpioHold(20);
    }
    int* out[3] = {first, second, third};
    // All twelve bits are clocked out even for a null target; skipping them would shift the next
    // value.
    for (int* target : out) {
        int value = 0;
        for (int bit = 0; bit < 12; ++bit) {
            platform::gpioSet(pins.clock, true);
            platform::gpioHold(1);
            platform::gpioSet(pins.clock, false);
            // Bits arrive lowest first: each enters as 2048 and is halved by every later one, so
            // the first of twelve ends as 1.
            value /= 2;
            if (platform::gpioGet(pins.data))
                value += 2048;
            platform::gpioHold(1);
        }
        if (target)
            *target = value;
    }
}

}  // namespace gorsen
