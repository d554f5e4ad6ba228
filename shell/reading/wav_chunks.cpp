// Chunks other than the format and the data (LIST, fact, cue...) are stepped over by their
// sizes, padded to even as RIFF says.

#include "shell/reading/wav_chunks.h"

#include <algorithm>
#include <cstring>

namespace shell {

namespace {

// Finds the audio by walking the chunks through the caller's read function. A format chunk must be
// accepted before the data chunk, because its frame size trims the data length. A short read, a
// refused format or no data chunk gives nothing.
constexpr uint32_t kMinRate = 1000;
constexpr uint32_t kMaxRate = 96000;
constexpr uint32_t kFormatBytes = 16;

uint32_t u32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t u16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Fills the fields before judging them, so after false the record holds refused values and the
// caller drops it.
bool acceptFormat(const unsigned char* f, WavAudio& audio) {
    const uint16_t tag = u16(f);
    audio.channels = u16(f + 2);
    audio.sampleRate = u32(f + 4);
    audio.bitsPerSample = u16(f + 14);
    if (tag != 1 || audio.channels < 1 || audio.channels > 2 ||
        (audio.bitsPerSample != 8 && audio.bitsPerSample != 16) || audio.sampleRate < kMinRate ||
        audio.sampleRate > kMaxRate)
        return false;
    // Two channels of 16 bits give 4 bytes a frame; at 44100 Hz that is 176400 bytes a second.
    audio.blockAlign = static_cast<uint16_t>(audio.channels * (audio.bitsPerSample / 8));
    audio.byteRate = audio.sampleRate * audio.blockAlign;
    return true;
}

}  // namespace

std::optional<WavAudio> findWavAudio(const WavReadAt& read, uint64_t fileSize) {
    unsigned char riff[12];
    if (fileSize > 0xFFFFFFFFu || read(0, riff, 12) != 12 || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WavAudio audio;
    bool haveFormat = false;
    uint64_t at = 12;
    // Eight bytes must remain for the chunk's head, so body never passes fileSize and the
    // subtraction below cannot wrap.
    while (at + 8 <= fileSize) {
        unsigned char chunk[8];
        if (read(at, chunk, 8) != 8)
            return std::nullopt;
        const uint32_t size = u32(chunk + 4);
        const uint64_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char format[kFormatBytes];
            if (size < kFormatBytes || read(body, format, kFormatBytes) != kFormatBytes ||
                !acceptFormat(format, audio))
                return std::nullopt;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return std::nullopt;
            const uint64_t bytes = std::min<uint64_t>(size, fileSize - body);
            audio.dataStart = static_cast<uint32_t>(body);
            // Drops a partial last frame: 1003 bytes in 4-byte frames become 1000.
            audio.dataBytes = static_cast<uint32_t>(bytes - bytes % audio.blockAlign);
            return audio;
        }
        // An odd size takes one pad byte: 5 steps over 6.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace shell
