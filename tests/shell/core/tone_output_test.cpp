// The tone synthesiser: the table's periods, a note's envelope, the output's refusals and that a
// note allocates nothing.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/audio/audio_settings.h"
#include "shell/core/shell_state.h"
#include "shell/core/tone_output.h"

namespace {

// Checks the tone synthesiser from its table of single periods to the writes an open output makes.
// table() fills one ToneTable for all tests; note() sizes a buffer by toneBytes and has
// fillToneSamples write into it. The output test uses the null sink and counts write events in the
// audio log. The counter is fed by a replaced global operator new that serves the whole test
// program, so only a difference between two readings means anything.
std::atomic<long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for a failure here, so an empty request asks for
    // one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Blocks from the replaced operator new come from malloc, so this and the sized form must both
// give them to free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using shell::ToneTable;

const ToneTable& table() {
    // Built on first use. If the allocation test runs alone, that falls inside its measured
    // stretch, so fillToneTable must not allocate either.
    static ToneTable t = [] {
        ToneTable filled{};
        shell::fillToneTable(filled);
        return filled;
    }();
    return t;
}

std::vector<int16_t> note(int n, int ms, int dotted) {
    // toneBytes counts bytes; half of that is the number of 16-bit samples.
    std::vector<int16_t> samples(shell::toneBytes(ms, dotted) / 2);
    shell::fillToneSamples(table(), n, shell::toneBytes(ms, dotted), samples.data());
    return samples;
}

TEST(ToneTable, PeriodsAreWholeSamplesOfEachNote) {
    // Twelve notes up halve the period: 337, 168, 84 for notes 0, 12 and 24. At 44100 samples a
    // second, A4 at 440 Hz gives 100.2, kept as 100.
    const int kLengths[36] = {337, 318, 300, 283, 267, 252, 238, 225, 212, 200, 189, 178,
                              168, 159, 150, 141, 133, 126, 119, 112, 106, 100, 94,  89,
                              84,  79,  75,  70,  66,  63,  59,  56,  53,  50,  47,  44};
    for (int n = 0; n < 36; ++n) {
        SCOPED_TRACE(n);
        const shell::ToneNote& period = table().notes[n];
        ASSERT_EQ(period.length, kLengths[n]);
        for (int x = 0; x < period.length; ++x)
            ASSERT_EQ(period.sample[x],
                      static_cast<int>(std::trunc(30000 * std::sin(x * 2 * M_PI / period.length))));
    }
}

TEST(ToneNote, StartsAtHalfPlaysTheBodyWholeAndFadesAtTheEnd) {
    const std::vector<int16_t> a = note(21, 500, 0);  // A4, periods of 100 samples
    ASSERT_EQ(a.size(), 22050u);
    const int16_t* period = table().notes[21].sample;
    int16_t firstPeak = 0;
    for (int x = 0; x < 100; ++x) {
        EXPECT_EQ(a[x], period[x] / 2);
        firstPeak = std::max(firstPeak, a[x]);
    }
    EXPECT_EQ(firstPeak, 15000);
    // 220 periods: the last 220 / 16 = 13 fade.
    for (std::size_t i = 100; i < 207 * 100; ++i)
        ASSERT_EQ(a[i], period[i % 100]) << i;
    int lastPeak = 0;
    // Covers the last whole period and the 50 samples left over after 220 periods.
    for (std::size_t i = 219 * 100; i < a.size(); ++i)
        lastPeak = std::max<int>(lastPeak, a[i]);
    EXPECT_LE(lastPeak, 30000 / 11);
    EXPECT_GT(lastPeak, 0);

    // A dotted 3000 ms lasts 4500 ms: 198450 samples of two bytes.
    EXPECT_EQ(shell::toneBytes(3000, 1), 396900u);
    for (int16_t s : note(shell::kToneRest, 500, 0))
        ASSERT_EQ(s, 0);
}

// 13 / 16 is 0 in whole numbers, so no full period fades. The 29 samples after 13 * 337 = 4381
// still drop to an eleventh, and the first period, halved as usual, is left out of the check.
TEST(ToneNote, FewerThanSixteenPeriodsNeverFade) {
    // C3 for 100 ms: 4410 samples, 13 periods of 337 and a part.
    const std::vector<int16_t> c = note(0, 100, 0);
    const int16_t* period = table().notes[0].sample;
    for (std::size_t i = 337; i < 13 * 337; ++i)
        ASSERT_EQ(c[i], period[i % 337]) << i;
    for (std::size_t i = 13 * 337; i < c.size(); ++i)
        ASSERT_EQ(c[i], period[i % 337] / 11) << i;
}

TEST(ToneNote, FillingANoteAllocatesNothing) {
    // A static buffer, because the vector made by note() would itself be counted.
    static int16_t samples[shell::kToneBufferBytes / 2];
    const long before = g_allocations.load();
    for (int n = 0; n <= shell::kToneRest; ++n)
        shell::fillToneSamples(table(), n, shell::toneBytes(3000, 1), samples);
    EXPECT_EQ(g_allocations.load() - before, 0);
}

// The writes the audio event log holds.
int writes() {
    int count = 0;
    for (const std::string& line : platform::sim::audioEvents())
        count += line.find(" write buffer=") != std::string::npos;
    return count;
}

TEST(ToneOutput, RefusesBadNotesAndLengthsAndPlaysWithoutAnOutputNothing) {
    ASSERT_TRUE(platform::sim::setAudioSink("null"));
    platform::sim::clearAudioEvents();
    EXPECT_EQ(shell::playTone(0, 500, 0, 0), 0);  // no output open
    ASSERT_EQ(shell::openToneOutput(), 1);
    shell::buildToneTable();
    // Each pair breaks one limit: notes run from 0 to 36, the rest included, and lengths from 0 to
    // 3000 ms.
    for (const auto& [n, ms] : {std::pair{37, 500}, {-1, 500}, {0, 3001}, {0, -1}})
        EXPECT_EQ(shell::playTone(n, ms, 0, 0), 0);
    // playTone returns 0 for refused and for played notes here, so the write count is what tells
    // them apart.
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(shell::playTone(36, 100, 0, 0), 0);
    EXPECT_EQ(shell::playTone(21, 100, 1, 0), 0);
    EXPECT_EQ(shell::playTone(21, 100, 0, 0), 0);
    shell::closeToneOutput();
    // The rest at 36 is written like a note, which makes three writes.
    EXPECT_EQ(writes(), 3);
    EXPECT_EQ(shell::shellState().tone.output.device, nullptr);
}

}  // namespace
