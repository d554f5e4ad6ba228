// The codec's start-up register writes, as the board's audio driver takes them: message 0x40A
// with a register number and its value.

#include "shell/core/audio_codec.h"

#include <atomic>
#include <limits>

#include "platform/audio/wave_out.h"
#include "platform/audio/wave_types.h"
#include "platform/base/clock.h"
#include "platform/board/board.h"

namespace shell {

namespace {

constexpr uint32_t kExtendedAudioRegister = 0x2A;
constexpr uint32_t kDacRateRegister = 0x2C;
constexpr uint32_t kSecondDacRateRegister = 0x32;
constexpr uint32_t kRecordSelectRegister = 0x1A;
constexpr uint32_t kRecordGainRegister = 0x1C;
constexpr uint32_t kMasterVolumeRegister = 4;
constexpr uint32_t kVolumeSettleMs = 10;

void writeCodecRegister(uint32_t reg, uint32_t value) {
    platform::waveOutMessage(0, platform::kCodecRegisterMessage, reg, value);
}

}  // namespace

void setUpAudioCodec(uint32_t moduleType) {
    writeCodecRegister(kExtendedAudioRegister, 0x0411);
    writeCodecRegister(kDacRateRegister, moduleType == platform::kModuleZa61 ? 48000 : 44100);
    writeCodecRegister(kRecordSelectRegister, 0x4000);
    writeCodecRegister(kRecordGainRegister, 0x8F8F);
}

void setUpAudioCodecAfterWake(uint32_t moduleType) {
    const bool za61 = moduleType == platform::kModuleZa61;
    writeCodecRegister(kExtendedAudioRegister, 0x0411);
    writeCodecRegister(kDacRateRegister, za61 ? 48000 : 44100);
    if (za61)
        writeCodecRegister(kSecondDacRateRegister, 48000);
    writeCodecRegister(kRecordSelectRegister, 0x4000);
    writeCodecRegister(kRecordGainRegister, 0x8F8F);
}

void writeCodecVolume(int masterVolume) {
    // The register is 16 bits wide: the signed parameter goes in as its 16-bit pattern.
    writeCodecRegister(kMasterVolumeRegister, static_cast<uint16_t>(masterVolume));
}

void writeCodecVolumeBeforeSpeech(int masterVolume) {
    // The change count after this function's last write; none yet at first.
    static std::atomic<uint32_t> changesAfterOwnWrite{std::numeric_limits<uint32_t>::max()};
    const bool disturbed =
        platform::codecRegisterChanges(kMasterVolumeRegister) != changesAfterOwnWrite ||
        platform::codecRegister(kMasterVolumeRegister) != static_cast<uint16_t>(masterVolume);
    for (int write = 0; write < (disturbed ? 2 : 1); ++write) {
        writeCodecVolume(masterVolume);
        if (disturbed)
            platform::sleep(kVolumeSettleMs);
    }
    changesAfterOwnWrite = platform::codecRegisterChanges(kMasterVolumeRegister);
}

}  // namespace shell
