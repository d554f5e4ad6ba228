// Finding a WAV file's audio: chunks before the data stepped over, formats the player cannot
// play refused.

#include "shell/reading/wav_chunks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/reading/wav_header.h"

namespace {

// Builds WAV files in memory and runs shell::findWavAudio on them through a read callback, so
// nothing is put on disk. A file is either a header from writeWavHeader with filler audio, or
// chunks joined by hand. The first test checks where the audio starts and how much of it counts,
// the second which files give no audio at all.
std::string le32(uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// The size field counts the body alone: after an odd body a reader has to step over one byte more
// than the size says.
std::string chunk(const char* id, const std::string& body) {
    std::string c = std::string(id, 4) + le32(static_cast<uint32_t>(body.size())) + body;
    if (body.size() % 2)
        c += '\0';
    return c;
}

std::string plain(uint32_t dataBytes, uint16_t channels, uint32_t rate, uint16_t bits) {
    const shell::WavHeader h = shell::writeWavHeader(dataBytes, channels, rate, bits);
    return std::string(h.begin(), h.end()) + std::string(dataBytes, 'a');
}

// The callback behaves like a file read: a short count at the end of the file, 0 beyond it.
std::optional<shell::WavAudio> find(const std::string& file) {
    return shell::findWavAudio(
        [&file](uint64_t offset, void* buffer, uint32_t size) -> uint32_t {
            if (offset >= file.size())
                return 0;
            const std::size_t n = std::min<std::size_t>(size, file.size() - offset);
            std::memcpy(buffer, file.data() + offset, n);
            return static_cast<uint32_t>(n);
        },
        file.size());
}

TEST(WavChunks, TheDataChunkAfterOtherChunks) {
    const std::string plainFile = plain(44100, 2, 11025, 16);
    std::optional<shell::WavAudio> audio = find(plainFile);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->dataStart, 44u);
    EXPECT_EQ(audio->dataBytes, 44100u);
    EXPECT_EQ(audio->blockAlign, 4);
    EXPECT_EQ(audio->byteRate, 44100u);

    // fmt, then LIST (odd size, padded) and fact before the data.
    const std::string fmt = plainFile.substr(20, 16);
    // The RIFF size is left at zero, and the audio must be found all the same.
    const std::string file = "RIFF" + le32(0) + "WAVE" + chunk("fmt ", fmt) +
                             chunk("LIST", "INFOISFT\x05\0\0\0abcde") + chunk("fact", le32(11025)) +
                             chunk("data", std::string(400, 'b'));
    audio = find(file);
    ASSERT_TRUE(audio);
    EXPECT_EQ(file.substr(audio->dataStart, audio->dataBytes), std::string(400, 'b'));
    // A data chunk claiming more than the file holds ends at the file's end, in whole frames.
    audio = find(file.substr(0, file.size() - 3));
    ASSERT_TRUE(audio);
    // 397 data bytes are left; 99 whole frames of 4 bytes make 396.
    EXPECT_EQ(audio->dataBytes, 396u);
}

TEST(WavChunks, RefusedFormats) {
    std::string float3 = plain(0, 3, 11025, 24).substr(0, 43);
    float3[20] = 3;  // format tag 3
    struct Row {
        const char* what;
        std::string file;
    };
    // 36 bytes end right after the fmt chunk, before the data chunk's own header.
    std::string noData = plain(0, 1, 8000, 16).substr(0, 36);
    const std::vector<Row> rows = {
        {"tag 3, three channels, 24 bits, 43 bytes", float3},
        {"three channels", plain(30, 3, 8000, 16)},
        {"24 bits", plain(30, 1, 8000, 24)},
        {"rate zero", plain(30, 1, 0, 16)},
        {"rate 999", plain(30, 1, 999, 16)},
        {"rate 96001", plain(30, 1, 96001, 8)},
        {"no data chunk", noData},
        {"not RIFF", "RIFX" + plain(4, 1, 8000, 16).substr(4)},
        {"empty", ""},
    };
    for (const Row& row : rows)
        EXPECT_FALSE(find(row.file)) << row.what;
    // With 999 and 96001 refused above, these two show that both limits, 1000 and 96000, are
    // themselves accepted.
    EXPECT_TRUE(find(plain(30, 1, 96000, 8)));
    EXPECT_TRUE(find(plain(30, 1, 1000, 16)));
}

}  // namespace
