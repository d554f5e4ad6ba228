// The codec's start-up registers as the platform's audio driver keeps them, on both module kinds.

#include <gtest/gtest.h>

#include "platform/audio/wave_out.h"
#include "platform/board/board.h"
#include "shell/core/audio_codec.h"

namespace {

// Sets up the codec for kModuleZa61 and for type 0x00020000, then reads the registers back. Only
// 0x2C follows the module, 48000 against 44100; the other three written match on both. Register 4
// must read 0, so nothing earlier in the process may have set it.
TEST(AudioCodec, StartUpWritesTheFourRegistersWithTheModulesDacRate) {
    const struct {
        uint32_t moduleType;
        uint16_t dacRate;
    } kCases[] = {{platform::kModuleZa61, 48000}, {0x00020000, 44100}};
    for (const auto& c : kCases) {
        shell::setUpAudioCodec(c.moduleType);
        EXPECT_EQ(platform::codecRegister(0x2A), 0x0411);
        EXPECT_EQ(platform::codecRegister(0x2C), c.dacRate) << std::hex << c.moduleType;
        EXPECT_EQ(platform::codecRegister(0x1A), 0x4000);
        EXPECT_EQ(platform::codecRegister(0x1C), 0x8F8F);
        EXPECT_EQ(platform::codecRegister(4), 0) << "master volume is not start-up's to write";
    }
}

}  // namespace
