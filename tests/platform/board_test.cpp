// The simulated board's I2C bus as the board libraries drive it: parameters set, then one byte
// moved. The GPIO pins and key inputs are tested through the keyboard libraries.

#include <gtest/gtest.h>

#include "platform/board/board.h"

namespace {

using namespace platform;

constexpr uint8_t kGauge = 0x34, kClock = 0x6F;

// A refused address or register leaves the last accepted one in place: the access after it
// still reaches that chip's register, never one named by the cut value.
TEST(I2cBus, RefusedParametersKeepTheLastAccepted) {
    sim::setModuleType("za61");
    sim::setChipRegister(kGauge, 0x10, 0xAB);
    sim::setChipRegister(kClock, 0x10, 0x11);
    sim::setChipRegister(kGauge, 0x11, 0x22);
    std::unique_ptr<I2cBus> bus = I2cBus::open(u"I2C1");
    ASSERT_TRUE(bus);
    ASSERT_TRUE(bus->setParameter("SlaveAddr", kGauge));
    ASSERT_TRUE(bus->setParameter("RegisterAddr", 0x10));
    const struct {
        const char* name;
        uint32_t value;
    } kRefused[] = {
        {"SlaveAddr", 0x100 | kClock}, {"SlaveAddr", 0x1FF}, {"RegisterAddr", 0x111}, {"Speed", 1}};
    for (const auto& refused : kRefused) {
        SCOPED_TRACE(std::string(refused.name) + " " + std::to_string(refused.value));
        EXPECT_FALSE(bus->setParameter(refused.name, refused.value));
        uint8_t value = 0;
        ASSERT_TRUE(bus->readByte(value));
        EXPECT_EQ(value, 0xAB);
    }
    EXPECT_FALSE(bus->setParameter(nullptr, 0));
    EXPECT_TRUE(bus->setParameter("BitRateHz", 50000));

    EXPECT_FALSE(bus->setParameter("SlaveAddr", 0x100 | kClock));
    ASSERT_TRUE(bus->writeByte(0x5C));
    EXPECT_EQ(sim::chipRegister(kGauge, 0x10), 0x5C);
    EXPECT_EQ(sim::chipRegister(kClock, 0x10), 0x11);
}

}  // namespace
