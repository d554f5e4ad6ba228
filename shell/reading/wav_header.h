// The 44-byte header of a PCM WAV file, as the recorder and the WAV editor write it.
#pragma once

#include <array>
#include <cstdint>

namespace shell {

constexpr std::size_t kWavHeaderBytes = 44;
using WavHeader = std::array<uint8_t, kWavHeaderBytes>;

// RIFF/WAVE with one "fmt " chunk (PCM) and the "data" chunk's size; little-endian.
WavHeader writeWavHeader(uint32_t dataBytes, uint16_t channels, uint32_t sampleRate,
                         uint16_t bitsPerSample);

}  // namespace shell
