// The chips on the simulated I2C bus: the battery-backed clocks and the fuel gauge. Each is a
// bank of byte registers with a little behaviour behind some of them. Internal to libplatform;
// the board serialises every access.
#pragma once

#include <cstdint>

namespace platform::internal {

class I2cChip {
public:
    virtual ~I2cChip() = default;
    virtual uint8_t read(uint8_t reg) = 0;
    virtual void write(uint8_t reg, uint8_t value) = 0;
    bool present = true;
};

// A BCD clock whose seconds..year sit at registers base..base+6 and that ticks with the device
// clock. With a start bit (bit 7 of the seconds register) it runs only while that bit is set.
class RtcChip : public I2cChip {
public:
    RtcChip(int base, bool startBit);
    uint8_t read(uint8_t reg) override;
    void write(uint8_t reg, uint8_t value) override;
    void setTime(int year, int month, int day, int hour, int minute, int second, int weekday);

private:
    bool running() const;
    void tick();           // brings the registers up to the device clock
    void takeRegisters();  // the time registers were written: they are the time from now on
    void putRegisters();

    int m_base;
    bool m_startBit;
    uint8_t m_regs[32] = {};
    bool m_valid = false;     // the registers hold a calendar time that can tick
    long long m_seconds = 0;  // seconds since 2000-01-01 of the time the registers show
    long long m_days = 0;     // its day number, for the weekday
    double m_since = 0;       // device ms when m_seconds was right
};

// The fuel gauge at 0x34: measured words at 10-15, charge at 6, the battery model block at
// 0x60-0x7F with a stored copy (command register 0xFE: 0x44 stores it, 0xB4 recalls it).
class GaugeChip : public I2cChip {
public:
    GaugeChip();
    uint8_t read(uint8_t reg) override { return m_regs[reg]; }
    void write(uint8_t reg, uint8_t value) override;
    void setMillivolts(int mv);
    void setMilliamperes(int ma);
    void setTemperature(int degrees);
    void setPercent(int percent);

private:
    void setWord(uint8_t reg, uint16_t word);
    uint8_t m_regs[256] = {};
    uint8_t m_stored[32] = {};
};

}  // namespace platform::internal
