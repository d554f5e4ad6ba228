// The recorder's WAV header and the filter each full capture buffer goes through.

#include "shell/reading/recording_filter.h"
#include "shell/reading/wav_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

uint32_t u32At(const shell::WavHeader& h, std::size_t at) {
    return uint32_t(h[at]) | uint32_t(h[at + 1]) << 8 | uint32_t(h[at + 2]) << 16 |
           uint32_t(h[at + 3]) << 24;
}
uint16_t u16At(const shell::WavHeader& h, std::size_t at) {
    return uint16_t(h[at] | h[at + 1] << 8);
}
std::string textAt(const shell::WavHeader& h, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(h.data() + at), 4);
}

struct HeaderCase {
    uint32_t dataBytes;
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    uint32_t byteRate;
    uint16_t align;
};

TEST(WavHeader, FieldsForMonoStereoEightAndSixteenBits) {
    const HeaderCase cases[] = {
        {320000, 1, 16000, 16, 32000, 2},           {0, 1, 11025, 8, 11025, 1},
        {882000, 2, 44100, 16, 176400, 4},          {64000, 2, 32000, 8, 64000, 2},
        {0xFFFFFFFFu - 36, 1, 44100, 16, 88200, 2},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.bits << " bits " << c.rate);
        const shell::WavHeader h = shell::writeWavHeader(c.dataBytes, c.channels, c.rate, c.bits);
        EXPECT_EQ(textAt(h, 0), "RIFF");
        EXPECT_EQ(u32At(h, 4), c.dataBytes + 36);
        EXPECT_EQ(textAt(h, 8), "WAVE");
        EXPECT_EQ(textAt(h, 12), "fmt ");
        EXPECT_EQ(u32At(h, 16), 16u);
        EXPECT_EQ(u16At(h, 20), 1u);
        EXPECT_EQ(u16At(h, 22), c.channels);
        EXPECT_EQ(u32At(h, 24), c.rate);
        EXPECT_EQ(u32At(h, 28), c.byteRate);
        EXPECT_EQ(u16At(h, 32), c.align);
        EXPECT_EQ(u16At(h, 34), c.bits);
        EXPECT_EQ(textAt(h, 36), "data");
        EXPECT_EQ(u32At(h, 40), c.dataBytes);
    }
}

using Samples = std::vector<int16_t>;

Samples filtered(Samples s, uint32_t rate, bool amplify) {
    shell::filterRecordedBuffer(s.data(), s.size(), rate, amplify);
    return s;
}

struct FilterCase {
    const char* what;
    uint32_t rate;
    bool amplify;
    Samples in;
    Samples out;
};

TEST(RecordingFilter, ClicksGainAndSaturation) {
    const FilterCase cases[] = {
        // Low rates are never smoothed: a spike stays.
        {"11025 untouched", 11025, false, {0, 9000, 0, 0, 0}, {0, 9000, 0, 0, 0}},
        {"16000 untouched", 16000, false, {0, 9000, 0, 0, 0}, {0, 9000, 0, 0, 0}},
        // One rule at 32000: the jump to s[1] beats three times the step to s[2].
        {"32000 spike", 32000, false, {100, 9000, 110, 120, 130}, {100, 100, 110, 120, 130}},
        {"32000 steep slope kept", 32000, false, {0, 1000, 2000, 3000}, {0, 1000, 2000, 3000}},
        // At 44100 the step to s[3] also counts: s[2] close to s[0] is no longer needed.
        {"44100 first rule",
         44100,
         false,
         {100, 9000, 110, 5000, 5000},
         {100, 100, 110, 5000, 5000}},
        // Each replaced sample is compared on: the step to 600 is a click after the first goes.
        {"44100 second rule", 44100, false, {0, 900, 600, 100, 100}, {0, 0, 0, 100, 100}},
        {"32000 ignores the second rule", 32000, false, {0, 900, 600, 100}, {0, 900, 600, 100}},
        // The last samples: nothing past the end is read.
        {"spike before the last", 32000, false, {0, 0, 0, 8000, 0}, {0, 0, 0, 0, 0}},
        {"spike last kept", 32000, false, {0, 0, 0, 0, 8000}, {0, 0, 0, 0, 8000}},
        {"44100 spike last kept", 44100, false, {0, 0, 0, 0, 8000}, {0, 0, 0, 0, 8000}},
        // Gain: doubled up to a peak of 20000, saturating instead of wrapping.
        {"quiet doubled", 16000, true, {5000, -5000, 1}, {10000, -10000, 2}},
        {"loud unchanged", 16000, true, {30000, -100}, {30000, -100}},
        {"peak 20000 saturates", 16000, true, {20000, -20000, 17000}, {32767, -32767, 32767}},
        {"negative peak counts", 16000, true, {100, -25000}, {100, -25000}},
        {"silence", 16000, true, {0, 0, 0}, {0, 0, 0}},
        {"amplification off", 16000, false, {5000}, {5000}},
        {"empty", 44100, true, {}, {}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(filtered(c.in, c.rate, c.amplify), c.out);
    }
}

}  // namespace
