// Where a WAV file's audio is and what it is: the RIFF chunks walked to the format and the data
// chunk, and the formats the player accepts. Reading the audio is the player's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace shell {

struct WavAudio {
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    uint16_t blockAlign = 0;  // bytes of one frame
    uint32_t byteRate = 0;
    uint32_t dataStart = 0;  // the first audio byte in the file
    uint32_t dataBytes = 0;  // whole frames inside the file
    uint32_t dataEnd() const { return dataStart + dataBytes; }
};

// Reads up to `size` bytes at `offset`; the count read.
using WavReadAt = std::function<uint32_t(uint64_t offset, void* buffer, uint32_t size)>;

// The audio of a RIFF/WAVE file of `fileSize` bytes (below 4 GB): PCM, 8 or 16 bits, 1 or 2
// channels, 1000..96000 Hz, the data chunk starting inside the file (one that claims more than
// the file holds ends at the file's end). Nothing for anything else.
std::optional<WavAudio> findWavAudio(const WavReadAt& read, uint64_t fileSize);

}  // namespace shell
