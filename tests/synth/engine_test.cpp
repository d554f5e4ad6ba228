// The engine's stages on their own: generators over a small synthetic unit set, the output's
// buffer split, prosody, and the driver's pauses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/audio/audio_settings.h"
#include "synth/engine/engine.h"

namespace {

// A unit set where every unit has the given first code, natural length, period and cross-fade.
std::shared_ptr<nvl::UnitData> uniformUnits(int natural, int period, int crossFade) {
    auto data = std::make_shared<nvl::UnitData>();
    // The period tests expect (code - 8) times the amplitude, so code 8 is the zero level: the
    // first 4000 codes stand 100 to 106 above it, and the rest give silence.
    data->codes.assign(nvl::kCodeCount, 8);
    for (int i = 0; i < 4000; ++i)
        data->codes[i] = static_cast<int16_t>(8 + 100 + i % 7);
    data->first.assign(nvl::kUnitCount, 0);
    data->natural.assign(nvl::kUnitCount, static_cast<int16_t>(natural));
    data->period.assign(nvl::kUnitCount, static_cast<int16_t>(period));
    data->crossFade.assign(nvl::kUnitCount, static_cast<int16_t>(crossFade));
    return data;
}

std::unique_ptr<NvlEngine> engineWith(std::shared_ptr<nvl::UnitData> units) {
    auto engine = std::make_unique<NvlEngine>();
    engine->units = std::move(units);
    return engine;
}

std::vector<int> writtenBytes() {
    std::vector<int> sizes;
    for (const std::string& line : platform::sim::audioEvents()) {
        std::size_t at = line.find(" write ");
        if (at == std::string::npos)
            continue;
        sizes.push_back(std::stoi(line.substr(line.find("bytes=") + 6)));
    }
    return sizes;
}

TEST(Generators, CrossFadeCountFollowsSpeed) {
    auto units = uniformUnits(100, 100, 3);
    auto engine = engineWith(units);
    // The counts fit one period of 100 samples plus one more for each step the speed lies below
    // the cross-fade of 3: speed 2 gives 1 + 1 periods, or 200 samples, and speed -2 gives 1 + 5,
    // or 600. From speed 3 up a single period is left.
    struct Case {
        int speed, samples;
    } cases[] = {{5, 100}, {3, 100}, {2, 200}, {0, 400}, {-2, 600}};
    for (const Case& c : cases) {
        engine->phraseCount = 0;
        nvl::joinUnits(*engine, 0, 1, 10, 0, c.speed);
        EXPECT_EQ(engine->phraseCount, c.samples) << "speed " << c.speed;
    }
}

TEST(Generators, PitchShortensPeriodsDownToHalf) {
    auto engine = engineWith(uniformUnits(120, 120, 0));
    // The offset is taken from the period sample for sample: 120 - 30 is 90, and -2 lengthens it
    // to 122. Offset 100 would leave 20, so the floor of 60 applies. A cross-fade of 0 at speed 0
    // keeps the join to one period.
    struct Case {
        int pitch, samples;
    } cases[] = {{0, 120}, {-2, 122}, {30, 90}, {60, 60}, {100, 60}};
    for (const Case& c : cases) {
        engine->phraseCount = 0;
        nvl::joinUnits(*engine, 0, 1, 10, c.pitch, 0);
        EXPECT_EQ(engine->phraseCount, c.samples) << "pitch offset " << c.pitch;
    }
}

TEST(Generators, VoicedPeriodsRiseStayAndFall) {
    auto engine = engineWith(uniformUnits(100, 100, 0));
    int16_t out[nvl::kMaxPeriod];
    ASSERT_EQ(nvl::makeUnitPeriod(*engine, 0, 100, 100, 10, out), 100);
    EXPECT_EQ(out[0], 0);
    // The rise takes the first tenth of the period, 10 samples here. Sample 5 is halfway up: 105 *
    // 10 * 10 * 5 / 100 is 525, half of the full 1050.
    EXPECT_EQ(out[5], (engine->units->codes[5] - 8) * 10 * 10 * 5 / 100);
    EXPECT_EQ(out[50], (engine->units->codes[50] - 8) * 10);
    EXPECT_LT(out[95], out[50]);
    // Longer than stored: the stored part, then silence; amplitude 0: silence.
    ASSERT_EQ(nvl::makeUnitPeriod(*engine, 0, 100, 150, 10, out), 150);
    EXPECT_NE(out[50], 0);
    EXPECT_TRUE(std::all_of(out + 100, out + 150, [](int16_t s) { return s == 0; }));
    ASSERT_EQ(nvl::makeUnitPeriod(*engine, 0, 100, 80, 0, out), 80);
    EXPECT_TRUE(std::all_of(out, out + 80, [](int16_t s) { return s == 0; }));
}

TEST(Generators, NoiseIsFlatFromAMovingWindow) {
    auto units = uniformUnits(1000, 700, 0);
    // Each code is its own index plus 8, so an output sample divided by the amplitude 2 names the
    // code it came from: out[299] is 399 * 2 because the window began at code 100.
    for (int i = 0; i < 1000; ++i)
        units->codes[i] = static_cast<int16_t>(8 + i);
    auto engine = engineWith(units);
    int16_t out[nvl::kMaxPeriod];
    ASSERT_EQ(nvl::makeUnitPeriod(*engine, 0, 1000, 300, 2, out), 300);
    EXPECT_EQ(out[0], 100 * 2);  // the window has moved by 100 codes, no envelope
    EXPECT_EQ(out[299], 399 * 2);
    nvl::makeUnitPeriod(*engine, 0, 1000, 300, 2, out);
    EXPECT_EQ(out[0], 200 * 2);
    // The window's position outlasts a call, so the number of calls matters: these are the third
    // to seventh, each 100 codes further on, ending at 1000 - 300 = 700.
    for (int i = 0; i < 5; ++i)
        nvl::makeUnitPeriod(*engine, 0, 1000, 300, 2, out);
    EXPECT_EQ(out[0], 700 * 2);  // the last window that fits: N - L
    nvl::makeUnitPeriod(*engine, 0, 1000, 300, 2, out);
    EXPECT_EQ(out[0], 0);  // past it the window starts again at the beginning
}

TEST(Generators, SamplesSaturateAndTheBufferNeverOverflows) {
    auto units = uniformUnits(100, 100, 0);
    for (int i = 0; i < 100; ++i)
        units->codes[i] = static_cast<int16_t>(8 + 2000);
    auto engine = engineWith(units);
    int16_t out[nvl::kMaxPeriod];
    // 2000 * 26 is 52,000, above the 16-bit range; without the clamp the sample would wrap to a
    // negative value.
    nvl::makeUnitPeriod(*engine, 0, 100, 100, 26, out);
    EXPECT_EQ(out[50], 32767);
    // Setting the count by hand leaves room for 150 samples. The first 100 go in; the next 50
    // would fit exactly, yet are refused, because the count has to stay below kPhraseSamples.
    engine->phraseCount = nvl::kPhraseSamples - 150;
    nvl::appendSamples(*engine, out, 100);
    EXPECT_EQ(engine->phraseCount, nvl::kPhraseSamples - 50);
    nvl::appendSamples(*engine, out, 50);  // would reach 560,000: dropped whole
    EXPECT_EQ(engine->phraseCount, nvl::kPhraseSamples - 50);
}

TEST(Generators, FastSpeechLeavesOutTheFirstJoinOfEveryUnit) {
    // Part 0 of every unit is loud, parts 1 and 2 quiet: only part 0 to part 1 joins play part 0.
    auto units = uniformUnits(100, 100, 0);
    for (int i = 0; i < 100; ++i)
        units->codes[i] = static_cast<int16_t>(8 + 1000);
    for (int i = 100; i < 200; ++i)
        units->codes[i] = static_cast<int16_t>(8 + 1);
    // Units run in threes, and u % 3 is the part. The natural length of 100 keeps parts 1 and 2
    // inside the quiet codes 100 to 199.
    for (int u = 0; u < nvl::kUnitCount; ++u)
        units->first[u] = u % 3 == 0 ? 0 : 100;
    auto engine = engineWith(units);
    const std::uint8_t phonemes[16] = {'+', 1, 2, 1, '+', '*', '*', 0xFF};
    for (int speed : {5, 6}) {
        std::fill(std::begin(engine->prosody.amplitude), std::end(engine->prosody.amplitude), 10);
        std::fill(std::begin(engine->prosody.speed), std::end(engine->prosody.speed), speed);
        std::fill(std::begin(engine->prosody.pitch), std::end(engine->prosody.pitch), 0);
        // The count is not reset between speeds: finding no loud samples at speed 6 relies on
        // renderPhonemes starting the phrase afresh.
        nvl::renderPhonemes(*engine, phonemes, 6);
        int loud = 0;
        for (int i = 0; i < engine->phraseCount; ++i)
            loud += std::abs(engine->phrase[i]) > 500;
        if (speed < 6)
            EXPECT_GT(loud, 0);
        else
            EXPECT_EQ(loud, 0);
    }
}

TEST(Prosody, ParametersScaleAndClamp) {
    // Volume is divided by 5 and held to 0 to 20; speed and pitch are (value - 50) / 5, held to
    // -10 to 10. Pitch 49 gives -1 / 5, which truncates to 0, where dividing first would give 49 /
    // 5 - 10 = -1.
    struct Case {
        int volume, speed, pitch, v, s, p;
    } cases[] = {{50, 50, 50, 10, 0, 0},  {80, 80, 80, 16, 6, 6},       {100, 100, 0, 20, 10, -10},
                 {0, 0, 100, 0, -10, 10}, {200, 300, -50, 20, 10, -10}, {75, 75, 49, 15, 5, 0}};
    for (const Case& c : cases) {
        nvl::Scaled s = nvl::scaleParameters(c.volume, c.speed, c.pitch);
        EXPECT_EQ(s.v, c.v);
        EXPECT_EQ(s.s, c.s) << c.speed;
        EXPECT_EQ(s.p, c.p) << c.pitch;
    }
}

struct StressCase {
    const char* phrase;
    int stressedVowel;  // which vowel code of the phrase (0-based) is stressed; -1 none
};

class Stress : public ::testing::TestWithParam<StressCase> {};

TEST_P(Stress, FallsWhereAPolishSpeakerPutsIt) {
    auto engine = engineWith(uniformUnits(100, 100, 0));
    engine->scaled.v = 16;
    std::uint8_t ph[nvl::kPhonemeBuffer] = {};
    int length = nvl::lettersToPhonemes(GetParam().phrase, '.', ph);
    ASSERT_GT(length, 0);
    // The codes start at 16, the level volume 80 scales to, so a 21 found afterwards comes from
    // applyClitics. The fill has to stand before that call, or it would wipe the stress out.
    std::fill(std::begin(engine->prosody.amplitude), std::end(engine->prosody.amplitude), 16);
    nvl::applyClitics(*engine, GetParam().phrase, ph, length);
    std::vector<int> stressed;
    int vowel = 0;
    for (int i = 1; i < length; ++i) {
        if (ph[i] < 1 || ph[i] > 8)
            continue;
        if (engine->prosody.amplitude[i] == 21)
            stressed.push_back(vowel);
        ++vowel;
    }
    if (GetParam().stressedVowel < 0)
        EXPECT_TRUE(stressed.empty());
    else
        EXPECT_EQ(stressed, std::vector<int>{GetParam().stressedVowel});
}

INSTANTIATE_TEST_SUITE_P(Phrases, Stress,
                         ::testing::Values(StressCase{"kota ", 0}, StressCase{"nie ma ", 1},
                                           StressCase{"tak ", -1},
                                           StressCase{"daj mi ", 1},  // the enclitic takes it
                                           StressCase{"w domu ", 0}));

TEST(Prosody, QuestionsRiseAndFullStopsFall) {
    auto engine = engineWith(uniformUnits(100, 100, 0));
    std::uint8_t ph[nvl::kPhonemeBuffer] = {};
    int length = nvl::lettersToPhonemes("ala ma kota ", '?', ph);
    // These end as the places of the last two vowels: for "ala ma kota" the o and the a of "kota".
    int a = 0, b = 0;
    for (int i = 1; i < length; ++i)
        if (ph[i] >= 1 && ph[i] <= 8)
            a = b, b = i;
    for (char stop : {'?', '.', ','}) {
        // applyPhraseIntonation adds to what it finds, so pitch and speed are set anew for each
        // stop. Starting pitch at -2 rather than 0 shows the adding: a value set outright would be
        // 28, not 26.
        std::fill(std::begin(engine->prosody.pitch), std::end(engine->prosody.pitch), -2);
        std::fill(std::begin(engine->prosody.speed), std::end(engine->prosody.speed), 0);
        nvl::applyPhraseIntonation(*engine, ph, length, stop);
        const auto& pr = engine->prosody;
        if (stop == '?') {
            EXPECT_EQ(pr.pitch[b], -2 + 28);
            EXPECT_EQ(pr.pitch[b - 1], -2 + 20);
            EXPECT_EQ(pr.pitch[a], -2 - 16);
            EXPECT_EQ(pr.speed[b], -2);
            EXPECT_EQ(pr.speed[a], -2);
            EXPECT_EQ(pr.speed[a - 1], -1);
        } else if (stop == '.') {
            EXPECT_EQ(pr.pitch[b], -2 - 12);
            EXPECT_EQ(pr.pitch[a], -2 - 6);
        } else {
            EXPECT_EQ(pr.pitch[b], -2);
        }
    }
}

class WithNullAudio : public ::testing::Test {
protected:
    void SetUp() override {
        platform::sim::setAudioSink("null");
        platform::sim::clearAudioEvents();
    }
};

TEST_F(WithNullAudio, ABlockIsSplitIntoFreshBuffers) {
    nvl::AudioOutput output;
    ASSERT_TRUE(output.open());
    std::vector<int16_t> samples(2500, 100);
    std::atomic<int16_t> stop{0};
    output.write(samples.data(), 2500, stop);
    output.write(samples.data(), 10, stop);
    // A buffer takes up to 2048 bytes, or 1024 samples: 2500 samples fill two and leave 452, or
    // 904 bytes. The 10 samples of the second write get a buffer of their own instead of topping
    // that one up.
    EXPECT_EQ(writtenBytes(), (std::vector<int>{2048, 2048, 904, 20}));
    EXPECT_EQ(output.close(), 0u);
}

TEST_F(WithNullAudio, PunctuationAddsPausesThatSpeedShortens) {
    auto engine = engineWith(uniformUnits(100, 100, 0));
    ASSERT_TRUE(engine->audio.open());
    engine->volume = 80;
    // The counts fit 9 minus the scaled speed after a full stop or question mark and 7 minus it
    // after a comma, never below 0: speed 0 scales to -10 and gives 19, speed 100 scales to 10 and
    // gives none.
    struct Case {
        const char* text;
        int speed, blocks;
    } cases[] = {{"tak.", 50, 9},  {"tak,", 50, 7},  {"tak?", 50, 9}, {"tak-", 50, 0},
                 {"tak.", 100, 0}, {"tak,", 100, 0}, {"tak.", 0, 19}};
    for (const Case& c : cases) {
        platform::sim::clearAudioEvents();
        std::strcpy(engine->text, c.text);
        engine->speed = static_cast<int16_t>(c.speed);
        engine->pitch = 50;
        nvl::synthesizeText(*engine);
        std::vector<int> sizes = writtenBytes();
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes.back(), 1000) << "the closing silence";
        // A pause is written in blocks of 100 samples, or 200 bytes. Counting them by size relies
        // on the speech itself leaving no buffer of that length.
        EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 200), c.blocks)
            << c.text << " " << c.speed;
    }
}

}  // namespace
