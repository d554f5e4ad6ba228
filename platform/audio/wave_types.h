// What wave-out and wave-in share: the PCM format, the buffer header, result codes and callback
// messages, in the numbering the device's audio callers test for.
#pragma once

#include <cstdint>

namespace platform {

// Results of the wave calls.
enum WaveResult : uint32_t {
    kWaveOk = 0,
    kWaveBadDeviceId = 2,
    kWaveInvalidHandle = 5,
    kWaveNotSupported = 8,
    kWaveInvalidParameter = 11,
    kWaveHandleBusy = 12,  // reset or close from the device's own callback
    kWaveBadFormat = 32,
    kWaveStillPlaying = 33,  // buffers still queued
    kWaveUnprepared = 34,
};

constexpr uint32_t kWaveMapper = 0xFFFFFFFF;  // the default device

constexpr uint16_t kWaveFormatPcm = 1;

struct WaveFormat {
    uint16_t formatTag = kWaveFormatPcm;
    uint16_t channels = 1;
    uint32_t samplesPerSecond = 0;
    uint32_t averageBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 16;

    static WaveFormat pcm(uint32_t rate, uint16_t channels, uint16_t bits) {
        WaveFormat f;
        f.channels = channels;
        f.samplesPerSecond = rate;
        f.bitsPerSample = bits;
        f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
        f.averageBytesPerSecond = rate * f.blockAlign;
        return f;
    }
};

// Header flags.
constexpr uint32_t kWaveHeaderDone = 0x01;
constexpr uint32_t kWaveHeaderPrepared = 0x02;
constexpr uint32_t kWaveHeaderInQueue = 0x10;

// One buffer handed to a device; the caller owns it and its data until it comes back done.
struct WaveHeader {
    char* data = nullptr;
    uint32_t length = 0;         // bytes to play, or room to record into
    uint32_t bytesRecorded = 0;  // wave-in: bytes filled
    uintptr_t user = 0;
    uint32_t flags = 0;  // written by the device; DONE is set before the callback
};

// Callback messages.
constexpr uint32_t kWaveOutOpened = 0x3BB;
constexpr uint32_t kWaveOutClosed = 0x3BC;
constexpr uint32_t kWaveOutDone = 0x3BD;
constexpr uint32_t kWaveInOpened = 0x3BE;
constexpr uint32_t kWaveInClosed = 0x3BF;
constexpr uint32_t kWaveInData = 0x3C0;

// The device's private message that writes a codec register: (kCodecRegisterMessage, register,
// value). Register 4 is the headphone attenuation that carries the master volume.
constexpr uint32_t kCodecRegisterMessage = 0x40A;

// The DONE flag as a poller reads it: the device publishes the buffer's contents with it.
// Devices write the flags on their own threads while callers poll them unlocked: both sides
// go through these.
inline uint32_t waveHeaderFlags(const WaveHeader& header) {
    return __atomic_load_n(&header.flags, __ATOMIC_ACQUIRE);
}
inline void setWaveHeaderFlags(WaveHeader& header, uint32_t flags) {
    __atomic_store_n(&header.flags, flags, __ATOMIC_RELEASE);
}
inline bool waveHeaderDone(const WaveHeader& header) {
    return (waveHeaderFlags(header) & kWaveHeaderDone) != 0;
}

}  // namespace platform
