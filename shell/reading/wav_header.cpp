// Field by field, little-endian, so the bytes are the same on every host.

#include "shell/reading/wav_header.h"

#include <cstring>

namespace shell {

namespace {

// Builds the header in memory by appending fields in file order, each at a running offset, with
// numbers split into bytes from the lowest up. The order of the calls is the layout, and the
// fields must add up to exactly the array's 44 bytes.
class HeaderWriter {
public:
    explicit HeaderWriter(WavHeader& header) : m_header(header) {}
    // A four-letter literal has five characters; its closing zero is not written.
    void text(const char (&four)[5]) { put(reinterpret_cast<const uint8_t*>(four), 4); }
    void u32(uint32_t value) {
        const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                                  uint8_t(value >> 24)};
        put(bytes, 4);
    }
    void u16(uint16_t value) {
        const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
        put(bytes, 2);
    }

private:
    void put(const uint8_t* bytes, std::size_t size) {
        std::memcpy(m_header.data() + m_at, bytes, size);
        m_at += size;
    }
    WavHeader& m_header;
    std::size_t m_at = 0;
};

}  // namespace

WavHeader writeWavHeader(uint32_t dataBytes, uint16_t channels, uint32_t sampleRate,
                         uint16_t bitsPerSample) {
    WavHeader header{};
    HeaderWriter out(header);
    const uint32_t bytesPerSample = bitsPerSample / 8u;
    out.text("RIFF");
    // Counts what follows this field: 44 less the 8 bytes so far, so 1000 audio bytes give 1036.
    out.u32(dataBytes + 36);
    out.text("WAVE");
    out.text("fmt ");
    out.u32(16);
    out.u16(1);  // PCM
    out.u16(channels);
    out.u32(sampleRate);
    out.u32(bytesPerSample * sampleRate * channels);
    out.u16(uint16_t(channels * bytesPerSample));
    out.u16(bitsPerSample);
    out.text("data");
    out.u32(dataBytes);
    return header;
}

}  // namespace shell
