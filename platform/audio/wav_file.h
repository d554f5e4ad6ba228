// RIFF/WAVE PCM files: the 44-byte header of the files we write, and the reading of a PCM WAV's
// format and data from bytes (cues, the recording source). Little-endian throughout.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/export.h"
#include "platform/audio/wave_types.h"

namespace platform {

constexpr std::size_t kWavHeaderBytes = 44;

// The canonical header: "RIFF", dataBytes + 36, "WAVE", a 16-byte "fmt " chunk, "data".
PLATFORM_API std::string wavHeader(const WaveFormat& format, uint32_t dataBytes);

struct WavContents {
    WaveFormat format;
    std::size_t dataOffset = 0;  // where the samples start in the bytes given
    std::size_t dataBytes = 0;   // what the file really holds (a header may claim more)
};

// False unless the bytes are RIFF/WAVE with a PCM "fmt " chunk and a "data" chunk.
PLATFORM_API bool parseWav(const std::string& bytes, WavContents& contents);

}  // namespace platform
