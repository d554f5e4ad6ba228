// The espeak-ng voices through the engine stand-in: PCM delivered while synthesising, word
// events in UTF-16 positions, output that never depends on what was spoken before or beside it.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "nscube.h"
#include "tests/platform/standins/nscube/nscube_fixture.h"
#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/pcm_peak.h"

namespace {

using test::EngineFixture;
using test::Heard;
using test::voiceFile;

const std::vector<std::pair<std::string, std::string>> kVoices = {
    {"Ania.voice", voiceFile("Ania", "espeak", 1045, "pl")},
    {"Will.voice", voiceFile("Will", "espeak", 2057, "en")},
    {"Nobody.voice", voiceFile("Nobody", "espeak", 1045, "xx-nonexistent")},
};

const std::u16string kPolish = u"Zażółć gęślą jaźń. Dzień dobry, jak się masz?";
const std::u16string kEnglish = u"Good morning. The quick brown fox jumps over the lazy dog.";

TEST(EspeakVoices, UnknownEspeakVoiceIsSkipped) {
    EngineFixture engine(kVoices);
    NscServerInfo info;
    ASSERT_EQ(nscGetServerInfo(engine.context(), &info), 0);
    EXPECT_EQ(info.nVoiceCount, 2);
    NscChannelId* id = nullptr;
    EXPECT_EQ(nscInitChannel(engine.context(), "Nobody", 0, 0, engine.dispatcher(), &id),
              NSC_E_CHANNEL_INIT);
}

TEST(EspeakVoices, PolishTextGivesSpeechWordsAndTheEnd) {
    EngineFixture engine(kVoices);
    NscChannel* channel = engine.openChannel("Ania");
    Heard heard;
    engine.speak(channel, kPolish, heard);
    EXPECT_GT(heard.samples(), 22050u);  // well over a second of speech
    EXPECT_GT(test::pcmPeak(heard.pcm), 3000);
    ASSERT_GE(heard.events.size(), 3u);
    EXPECT_EQ(heard.events.front(), std::make_pair(0, 0));
    EXPECT_EQ(heard.events.back(), std::make_pair(1, static_cast<int>(kPolish.size())));
    std::vector<int> words;
    for (const auto& event : heard.events) {
        if (event.first == 2)
            words.push_back(event.second);
    }
    // "Zażółć gęślą jaźń. Dzień dobry, jak się masz?": the words start at these units.
    EXPECT_EQ(words, (std::vector<int>{0, 7, 13, 19, 25, 32, 36, 40}));
    for (std::size_t size : heard.blockSizes)
        EXPECT_LE(size, 10000u);
}

TEST(EspeakVoices, SurrogatesAndLoneSurrogatesAreSpoken) {
    EngineFixture engine(kVoices);
    NscChannel* channel = engine.openChannel("Will");
    std::u16string text = u"one \xD83D\xDE00 two ";
    text += char16_t(0xD800);  // a lone surrogate becomes U+FFFD for espeak-ng
    text += u" three";
    Heard heard;
    engine.speak(channel, text, heard);
    EXPECT_GT(test::pcmPeak(heard.pcm), 3000);
    EXPECT_EQ(heard.events.back(), std::make_pair(1, static_cast<int>(text.size())));
    std::vector<int> words;
    for (const auto& event : heard.events) {
        if (event.first == 2)
            words.push_back(event.second);
    }
    ASSERT_FALSE(words.empty());
    // UTF-16 positions: "two" comes after the pair (two units, one code point for espeak-ng).
    EXPECT_EQ(words.front(), 0);
    EXPECT_NE(std::find(words.begin(), words.end(), 7), words.end());
    EXPECT_TRUE(std::is_sorted(words.begin(), words.end()));
    EXPECT_LT(words.back(), static_cast<int>(text.size()));
}

TEST(EspeakVoices, OutputDoesNotDependOnWhatCameBefore) {
    EngineFixture engine(kVoices);
    NscChannel* polish = engine.openChannel("Ania");
    NscChannel* english = engine.openChannel("Will");
    Heard first, between, second;
    engine.speak(polish, kPolish, first);
    engine.speak(english, kEnglish, between);
    engine.speak(polish, kPolish, second);
    EXPECT_EQ(first.pcm, second.pcm);
    EXPECT_EQ(first.events, second.events);
}

TEST(EspeakVoices, TwoThreadsEachGetTheirSingleThreadOutput) {
    EngineFixture engine(kVoices);
    NscChannel* polishAlone = engine.openChannel("Ania");
    NscChannel* englishAlone = engine.openChannel("Will");
    Heard polishReference, englishReference;
    engine.speak(polishAlone, kPolish, polishReference);
    engine.speak(englishAlone, kEnglish, englishReference);

    // Each thread has a dispatcher and a channel of its own, as two speech streams do.
    auto speakOnThread = [&](const char* voice, const std::u16string& text, Heard& heard) {
        NscDispatcher* dispatcher = nullptr;
        ASSERT_EQ(nscCreateDispatcher(&dispatcher), 0);
        NscChannelId* id = nullptr;
        NscChannel* channel = nullptr;
        ASSERT_EQ(nscInitChannel(engine.context(), voice, 0, 0, dispatcher, &id), 0);
        ASSERT_EQ(nscLockChannel(engine.context(), id, dispatcher, &channel), 0);
        for (int repeat = 0; repeat < 3; ++repeat) {
            Heard once;
            ASSERT_EQ(nscAddTextW(channel, text.c_str(), nullptr), 0);
            NscExecRecord record = once.record();
            ASSERT_EQ(nscStartChannel(channel, &record), 0);
            ASSERT_TRUE(test::pumpUntilDone(dispatcher, {&once}));
            if (repeat == 0)
                heard.pcm = once.pcm;
            else
                EXPECT_EQ(once.pcm, heard.pcm) << voice << " repeat " << repeat;
        }
        EXPECT_EQ(nscUnlockChannel(channel), 0);
        EXPECT_EQ(nscCloseChannel(engine.context(), id), 0);
        EXPECT_EQ(nscDeleteDispatcher(dispatcher), 0);
    };
    Heard polish, english;
    std::thread a([&] { speakOnThread("Ania", kPolish, polish); });
    std::thread b([&] { speakOnThread("Will", kEnglish, english); });
    a.join();
    b.join();
    EXPECT_EQ(polish.pcm, polishReference.pcm);
    EXPECT_EQ(english.pcm, englishReference.pcm);
}

TEST(EspeakVoices, ExitWhileSynthesisingStopsAtOnce) {
    EngineFixture engine(kVoices);
    NscChannel* channel = engine.openChannel("Ania");
    std::u16string longText;
    for (int i = 0; i < 40; ++i)
        longText += kPolish + u" ";
    Heard heard;
    ASSERT_EQ(nscAddTextW(channel, longText.c_str(), nullptr), 0);
    NscExecRecord record = heard.record();
    ASSERT_EQ(nscStartChannel(channel, &record), 0);
    while (heard.pcm.empty())
        ASSERT_GE(nscGetandProcess(engine.dispatcher(), 10), 0);
    ASSERT_EQ(nscExitChannel(channel), 0);
    EXPECT_EQ(nscGetandProcess(engine.dispatcher(), 5), NSC_W_TIMEOUT);
    EXPECT_FALSE(heard.done);
    Heard after;
    engine.speak(channel, kPolish, after);  // the engine is free again
    EXPECT_GT(after.samples(), 22050u);
}

// User and system time of every child process waited for so far.
double childCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

TEST(EspeakVoices, ProgramEndingMidTextEndsAtOnceWithItsOutput) {
    test::TempDeviceRoot root;
    root.makeFolder("FlashDisk/TTS-DATA/Voices");
    root.writeFile("FlashDisk/TTS-DATA/Voices/Ania.voice", voiceFile("Ania", "espeak", 1045, "pl"));
    // The processor time each run costs, counted whatever else the host runs: a program that
    // waited for its producer at exit would cost what making the whole text costs.
    auto run = [&](std::vector<std::string> args, double& cpuSeconds) {
        const double before = childCpuSeconds();
        test::ProgramRun r = test::runProgram(args, root.path(), 600000);  // a hang guard
        cpuSeconds = childCpuSeconds() - before;
        return r;
    };
    double cutShort = 0, whole = 0;
    test::ProgramRun r = run({ESPEAK_AT_EXIT, "--root", root.path()}, cutShort);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "speaking\n");
    r = run({ESPEAK_AT_EXIT, "--root", root.path(), "--whole"}, whole);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_LT(cutShort, whole / 2) << "seconds of processor time, against the whole text's";
}

TEST(EspeakVoices, UnloadingTheEngineAfterEspeakStartedEndsCleanly) {
    test::TempDeviceRoot root;
    root.makeFolder("FlashDisk/TTS-DATA/Voices");
    root.writeFile("FlashDisk/TTS-DATA/Voices/Ania.voice", voiceFile("Ania", "espeak", 1045, "pl"));
    test::ProgramRun r =
        test::runProgram({NSCUBE_UNLOAD, "--root", root.path(), NSCUBE_LIBRARY}, root.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "unloaded\n");
}

}  // namespace
