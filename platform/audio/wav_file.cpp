// WAV header writing and chunk walking; unknown chunks are skipped, odd chunk sizes padded.

#include "platform/audio/wav_file.h"

namespace platform {
namespace {

void put16(std::string& out, uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Does no bounds check: the caller makes sure two bytes exist at `at`. Going through uint8_t keeps
// a byte of 0x80 or more from sign-extending over the other half.
uint32_t get16(const std::string& bytes, std::size_t at) {
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
}

uint32_t get32(const std::string& bytes, std::size_t at) {
    return get16(bytes, at) | get16(bytes, at + 2) << 16;
}

}  // namespace

std::string wavHeader(const WaveFormat& format, uint32_t dataBytes) {
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte chunk head: the 44-byte header less 8 gives the 36.
    put32(out, dataBytes + 36);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, format.formatTag);
    put16(out, format.channels);
    put32(out, format.samplesPerSecond);
    put32(out, format.averageBytesPerSecond);
    put16(out, format.blockAlign);
    put16(out, format.bitsPerSample);
    out += "data";
    put32(out, dataBytes);
    return out;
}

bool parseWav(const std::string& bytes, WavContents& contents) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    bool haveFormat = false;
    std::size_t at = 12;
    // A whole 8-byte chunk head must be left, which keeps get32 in bounds and `available` from
    // wrapping below zero.
    while (at + 8 <= bytes.size()) {
        uint32_t size = get32(bytes, at + 4);
        std::size_t body = at + 8;
        std::size_t available = bytes.size() - body;
        if (bytes.compare(at, 4, "fmt ") == 0) {
            if (size < 16 || available < 16)
                return false;
            WaveFormat& f = contents.format;
            // Filled before the checks, so a refused file still leaves its tag here; sourceProblem
            // reads it to word its reason.
            f.formatTag = static_cast<uint16_t>(get16(bytes, body));
            f.channels = static_cast<uint16_t>(get16(bytes, body + 2));
            f.samplesPerSecond = get32(bytes, body + 4);
            f.averageBytesPerSecond = get32(bytes, body + 8);
            f.blockAlign = static_cast<uint16_t>(get16(bytes, body + 12));
            f.bitsPerSample = static_cast<uint16_t>(get16(bytes, body + 14));
            if (f.formatTag != kWaveFormatPcm || f.channels == 0 || f.blockAlign == 0)
                return false;
            haveFormat = true;
        } else if (bytes.compare(at, 4, "data") == 0) {
            // The rounding below divides by blockAlign, known to be nonzero only once a format
            // chunk was accepted.
            if (!haveFormat)
                return false;
            contents.dataOffset = body;
            // A cut-off file yields what it holds, in whole blocks: size 1000 with 501 bytes
            // available and blockAlign 2 gives 500.
            std::size_t held = size < available ? size : available;
            contents.dataBytes = held - held % contents.format.blockAlign;
            return true;
        }
        if (size > available)
            return false;
        // An odd chunk has a pad byte its size omits: size 5 advances 6.
        at = body + size + (size & 1);
    }
    return false;
}

}  // namespace platform
