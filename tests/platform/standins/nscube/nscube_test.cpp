// The engine stand-in through its exported calls: voice files and the voices folder, handles
// and result codes, parameters, the test voice's samples and events, pause, exit, dispatching.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "nscube.h"
#include "platform/standins/nscube/voice_file.h"
#include "tests/platform/standins/nscube/nscube_fixture.h"

namespace {

using test::EngineFixture;
using test::Heard;
using test::voiceFile;

// ---- Voice files

struct VoiceFileCase {
    const char* label;
    std::string bytes;
    const char* error;  // nullptr: the file gives a voice
};

TEST(VoiceFile, RefusesWhatCannotGiveAVoice) {
    const VoiceFileCase cases[] = {
        {"minimal", "name=A\nlcid=1045\nengine=test\n", nullptr},
        {"comments, blanks, CRLF and BOM",
         "\xEF\xBB\xBF; c\r\n\r\n name = A \r\nlcid=1045\r\nengine=test\r\n", nullptr},
        {"no name", "lcid=1045\nengine=test\n", "no name"},
        {"no lcid", "name=A\nengine=test\n", "no lcid"},
        {"no engine", "name=A\nlcid=1045\n", "no engine"},
        {"unknown engine", "name=A\nlcid=1045\nengine=sapi\n", "unknown engine 'sapi'"},
        {"espeak without its voice", "name=A\nlcid=1045\nengine=espeak\n", "no engine_voice"},
        {"bad number", "name=A\nlcid=10x45\nengine=test\n", "bad number for lcid: '10x45'"},
        {"number too big", "name=A\nlcid=1045\ngender=99999999999\nengine=test\n",
         "bad number for gender: '99999999999'"},
        {"invalid UTF-8", "name=A\xC3\x28\nlcid=1045\nengine=test\n", "not valid UTF-8"},
        {"NUL byte", std::string("name=") + '\0' + "A\nlcid=1045\nengine=test\n", "a NUL byte"},
        {"line without '='", "name=A\nlcid 1045\nengine=test\n", "line 2 has no '='"},
    };
    for (const VoiceFileCase& c : cases) {
        nscube::VoiceEntry voice;
        std::string error;
        EXPECT_EQ(nscube::parseVoiceFile(c.bytes, voice, error), c.error == nullptr) << c.label;
        if (c.error) {
            EXPECT_EQ(error, c.error) << c.label;
        }
    }
}

TEST(VoiceFile, FillsTheRecord) {
    nscube::VoiceEntry voice;
    std::string error;
    std::string longValue(300, 'x');
    ASSERT_TRUE(
        nscube::parseVoiceFile("name=Żaneta\nspeaker=Ża\nlanguage=Polish\niso=pl-PL\nlcid=1045\n"
                               "gender=1\nquality=" +
                                   longValue + "\nengine=espeak\nengine_voice=pl\n",
                               voice, error))
        << error;
    const VoiceInfo& info = voice.info;
    EXPECT_STREQ(info.cVoiceName,
                 "\xAF"
                 "aneta");  // Windows-1250
    EXPECT_STREQ(info.cSpeakerName,
                 "\xAF"
                 "a");
    EXPECT_STREQ(info.cDisplayName,
                 "\xAF"
                 "aneta");  // defaults to the name
    EXPECT_STREQ(info.cISOCode, "pl-PL");
    EXPECT_STREQ(info.cVoiceLanguage, "Polish");
    EXPECT_EQ(std::strlen(info.cVoiceQuality), 254u);  // cut to its field
    EXPECT_EQ(info.nLanguage, 1045);
    EXPECT_EQ(info.nGender, 1);
    EXPECT_EQ(info.cCodePage, 1250);
    EXPECT_EQ(info.nOutputSampleFreq, 22050);
    EXPECT_EQ(info.nOutputCoding, 1);
    EXPECT_EQ(voice.engine, nscube::Engine::Espeak);
    EXPECT_EQ(voice.engineVoice, "pl");
}

// ---- Voices folder and search

std::vector<std::string> searchAll(NscServerContext* context, int32_t language = 0) {
    std::vector<std::string> names;
    VoiceInfo voice;
    NscVoiceSearch* search = nullptr;
    int32_t result = nscFindFirstVoice(context, nullptr, language, 0, 0, &voice, &search);
    while (result == 0) {
        names.push_back(voice.cVoiceName);
        result = nscFindNextVoice(search, &voice);
    }
    EXPECT_EQ(result, NSC_W_NO_VOICE);
    if (search) {
        EXPECT_EQ(nscCloseFindVoice(search), 0);
    }
    return names;
}

TEST(VoicesFolder, LoadsGoodFilesInByteOrderAndSkipsTheRest) {
    EngineFixture engine({{"b.voice", voiceFile("b", "test")},
                          {"B.voice", voiceFile("B", "test", 2057)},
                          {"a.VOICE", voiceFile("a", "test")},
                          {"bad.voice", "name=bad\nengine=test\n"},
                          {"notes.txt", voiceFile("txt", "test")}});
    NscServerInfo info;
    ASSERT_EQ(nscGetServerInfo(engine.context(), &info), 0);
    EXPECT_EQ(info.nVoiceCount, 3);
    EXPECT_EQ(searchAll(engine.context()), (std::vector<std::string>{"B", "a", "b"}));
    EXPECT_EQ(searchAll(engine.context(), 1045), (std::vector<std::string>{"a", "b"}));
    VoiceInfo voice;
    NscVoiceSearch* search = nullptr;
    EXPECT_EQ(nscFindFirstVoice(engine.context(), nullptr, 1031, 0, 0, &voice, &search),
              NSC_W_NO_VOICE);
    EXPECT_EQ(search, nullptr);
}

TEST(VoicesFolder, ASecondFolderAddsItsVoicesAfterTheFirst) {
    EngineFixture engine({{"z.voice", voiceFile("z", "test")}});
    engine.root().writeFile("FlashDisk/More/a.voice", voiceFile("a", "test"));
    EXPECT_EQ(nscSetVoicesPaths(engine.context(), test::kVoicesFolder, "\\FlashDisk\\More"), 0);
    EXPECT_EQ(searchAll(engine.context()), (std::vector<std::string>{"z", "a"}));
    EXPECT_EQ(nscSetVoicesPaths(engine.context(), test::kVoicesFolder, ""), 0);  // ignored
    EXPECT_EQ(searchAll(engine.context()), (std::vector<std::string>{"z"}));
}

TEST(VoicesFolder, MissingOrEmptyIsAWarningWithNoVoices) {
    EngineFixture engine({});
    EXPECT_EQ(nscSetVoicesPaths(engine.context(), "\\FlashDisk\\TTS-DATA\\Nowhere", ""),
              NSC_W_NO_VOICE);
    EXPECT_EQ(nscSetVoicesPaths(engine.context(), test::kVoicesFolder, ""), NSC_W_NO_VOICE);
    NscServerInfo info;
    ASSERT_EQ(nscGetServerInfo(engine.context(), &info), 0);
    EXPECT_EQ(info.nVoiceCount, 0);
}

// ---- Handles and codes

TEST(Handles, NullReleasedAndForeignHandlesGiveInvalidHandle) {
    EngineFixture engine({{"T.voice", voiceFile("T", "test")}});
    NscServerContext* released = nullptr;
    ASSERT_EQ(nscCreateServerContext(1, 0, "127.0.0.1", &released), 0);
    ASSERT_EQ(nscReleaseServerContext(released), 0);
    NscServerInfo info;
    EXPECT_EQ(nscGetServerInfo(released, &info), NSC_E_HANDLE);
    EXPECT_EQ(nscReleaseServerContext(released), NSC_E_HANDLE);
    EXPECT_EQ(nscGetServerInfo(nullptr, &info), NSC_E_HANDLE);
    EXPECT_EQ(nscGetandProcess(reinterpret_cast<NscDispatcher*>(&info), 10), NSC_E_HANDLE);

    NscChannel* channel = engine.openChannel("T");
    NscChannelId* id = nullptr;
    ASSERT_EQ(nscInitChannel(engine.context(), "T", 0, 0, engine.dispatcher(), &id), 0);
    NscChannel* second = nullptr;
    ASSERT_EQ(nscLockChannel(engine.context(), id, engine.dispatcher(), &second), 0);
    NscChannel* again = nullptr;
    EXPECT_EQ(nscLockChannel(engine.context(), id, engine.dispatcher(), &again), NSC_W_LOCKED);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(nscUnlockChannel(second), 0);
    EXPECT_EQ(nscAddTextW(second, u"x", nullptr), NSC_E_HANDLE);  // unlocked
    EXPECT_EQ(nscCloseChannel(engine.context(), id), 0);
    EXPECT_EQ(nscCloseChannel(engine.context(), id), NSC_E_HANDLE);
    EXPECT_EQ(nscStartChannel(nullptr, nullptr), NSC_E_HANDLE);
    EXPECT_EQ(nscDeleteDispatcher(engine.dispatcher()), NSC_W_DISPATCHER_BUSY);  // channel on it
    EXPECT_NE(channel, nullptr);
}

TEST(Codes, ServerAddressVoiceTextAndStart) {
    NscServerContext* context = nullptr;
    for (const char* address : {"192.168.1.5", "128.0.0.1", "", "127.0.0.256"})
        EXPECT_EQ(nscCreateServerContext(1, 0, address, &context), NSC_E_CONNECTION) << address;
    EXPECT_EQ(nscCreateServerContext(1, 0, nullptr, &context), NSC_E_CONNECTION);
    EXPECT_EQ(context, nullptr);

    EngineFixture engine({{"T.voice", voiceFile("T", "test")}});
    NscChannelId* id = nullptr;
    EXPECT_EQ(nscInitChannel(engine.context(), "Nobody", 0, 0, engine.dispatcher(), &id),
              NSC_E_CHANNEL_INIT);
    EXPECT_EQ(nscInitChannel(engine.context(), "T,Nobody", 0, 0, engine.dispatcher(), &id),
              NSC_E_CHANNEL_INIT);
    NscChannel* channel = engine.openChannel("T");
    Heard heard;
    NscExecRecord record = heard.record();
    EXPECT_EQ(nscAddTextW(channel, nullptr, nullptr), NSC_E_INVALID_VALUE);
    EXPECT_EQ(nscStartChannel(channel, &record), NSC_W_NO_TEXT);
    EXPECT_EQ(nscAddTextW(channel, u"", nullptr), 0);
    EXPECT_EQ(nscStartChannel(channel, &record), NSC_W_NO_TEXT);
    EXPECT_EQ(nscGetandProcess(engine.dispatcher(), 5), NSC_W_TIMEOUT);
    ASSERT_EQ(nscAddTextW(channel, u"ab", nullptr), 0);
    ASSERT_EQ(nscStartChannel(channel, &record), 0);
    EXPECT_EQ(nscStartChannel(channel, &record), NSC_W_ALREADY_STARTED);
    int32_t count = 0;
    EXPECT_EQ(nscNbVoice(channel, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(nscSwitchVoice(channel, 1), NSC_E_VOICE_NUMBER);
    VoiceInfo info;
    EXPECT_EQ(nscInfoVoice(channel, 1, &info), NSC_E_VOICE_NUMBER);
}

TEST(Codes, InjectedResultsReachTheCallsNamed) {
    ASSERT_EQ(setenv("NSC_INJECT", "nscGetServerInfo=-14,nscFindNextVoice=1,bad,x=", 1), 0);
    NscServerContext* context = nullptr;
    ASSERT_EQ(nscCreateServerContext(1, 0, "127.0.0.1", &context), 0);
    NscServerInfo info;
    EXPECT_EQ(nscGetServerInfo(context, &info), NSC_E_CONNECTION);
    EXPECT_EQ(nscFindNextVoice(nullptr, nullptr), NSC_W_NO_VOICE);
    ASSERT_EQ(unsetenv("NSC_INJECT"), 0);
    EXPECT_EQ(nscGetServerInfo(context, &info),
              NSC_E_CONNECTION);  // read by the context's creation
    EXPECT_EQ(nscReleaseServerContext(context), 0);
    ASSERT_EQ(nscCreateServerContext(1, 0, "localhost", &context), 0);
    EXPECT_EQ(nscGetServerInfo(context, &info), 0);
    EXPECT_EQ(nscReleaseServerContext(context), 0);
}

// ---- Parameters

TEST(Parameters, RoundTripInRangeAndRefuseTheRest) {
    EngineFixture engine({{"T.voice", voiceFile("T", "test")}});
    NscChannel* channel = engine.openChannel("T");
    struct Row {
        int32_t param;
        int32_t value;
        int32_t result;
    };
    const Row rows[] = {
        {3, 0, 0},    {3, 65535, 0}, {3, -1, -11},  {3, 65536, -11}, {2, 21, 0},   {2, 200, 0},
        {2, 20, -11}, {2, 201, -11}, {5, 41, 0},    {5, 190, 0},     {5, 40, -11}, {5, 191, -11},
        {1, 100, 0},  {1, 49, -11},  {4, 100, -10}, {0, 1, -10},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nscSetParamChannel(channel, row.param, row.value), row.result)
            << row.param << "=" << row.value;
        int32_t back = -99;
        int32_t got = nscGetParamChannel(channel, row.param, &back);
        if (row.result == 0) {
            EXPECT_EQ(back, row.value) << row.param;
            EXPECT_EQ(nscSetParamChannelEx(channel, 1, row.param, row.value), 0);
            EXPECT_EQ(nscGetParamChannelEx(channel, 1, row.param, &back), 0);
            EXPECT_EQ(back, row.value);
        } else if (row.result == -10) {
            EXPECT_EQ(got, -10);
        }
    }
    int32_t value;
    EXPECT_EQ(nscGetParamChannelEx(channel, 2, 3, &value), -10);
    EXPECT_EQ(nscSetParamChannelEx(channel, 0, 3, 100), -10);
}

// ---- The test voice

TEST(TestVoice, EventsAndSamplesFollowTheText) {
    EngineFixture engine({{"T.voice", voiceFile("T", "test")}});
    NscChannel* channel = engine.openChannel("T");
    Heard heard;
    engine.speak(channel, u"Ala ma kota", heard);
    EXPECT_EQ(heard.events,
              (std::vector<std::pair<int, int>>{{0, 0}, {2, 0}, {2, 4}, {2, 7}, {1, 11}}));
    EXPECT_EQ(heard.pcm.size(), 9702u);
    auto sample = [&](std::size_t i) {
        int16_t s;
        std::memcpy(&s, heard.pcm.data() + 2 * i, 2);
        return s;
    };
    // 'A' (65): 65 mod 50 = 15, so 350 Hz at amplitude 8000; the blank after "Ala" is silent.
    for (std::size_t i : {1u, 7u, 100u, 440u})
        EXPECT_EQ(sample(i), std::lround(8000 * std::sin(2 * M_PI * 350 * i / 22050.0))) << i;
    for (std::size_t i = 3 * 441; i < 4 * 441; ++i)
        ASSERT_EQ(sample(i), 0) << i;
    for (std::size_t size : heard.blockSizes)
        EXPECT_LE(size, 10000u);
}

TEST(TestVoice, ParametersChangeLengthPitchAndLoudness) {
    EngineFixture engine({{"T.voice", voiceFile("T", "test")}});
    NscChannel* channel = engine.openChannel("T");
    ASSERT_EQ(nscSetParamChannel(channel, NSC_PARAM_SPEED, 200), 0);
    ASSERT_EQ(nscSetParamChannel(channel, NSC_PARAM_PITCH, 190), 0);
    ASSERT_EQ(nscSetParamChannel(channel, NSC_PARAM_VOLUME, 32768), 0);
    Heard heard;
    engine.speak(channel, u"A", heard);
    ASSERT_EQ(heard.samples(), 220u);  // 441 × 100 / 200
    int16_t s;
    std::memcpy(&s, heard.pcm.data() + 2 * 5, 2);
    EXPECT_EQ(s,
              std::lround(8000.0 * 32768 / 65535 * std::sin(2 * M_PI * 350 * 1.9 * 5 / 22050.0)));
    ASSERT_EQ(nscSetParamChannel(channel, NSC_PARAM_VOLUME, 0), 0);
    Heard silent;
    engine.speak(channel, u"Abc", silent);
    EXPECT_EQ(silent.pcm, std::string(silent.pcm.size(), '\0'));
}

TEST(TestVoice, BlocksNeverExceedTheRecordsBuffer) {
    EngineFixture engine({{"T.voice", voiceFile("T", "test")}});
    NscChannel* channel = engine.openChannel("T");
    Heard small(1001);  // odd: blocks still hold whole samples
    engine.speak(channel, u"Ala ma kota", small);
    EXPECT_EQ(small.pcm.size(), 9702u);
    for (std::size_t size : small.blockSizes) {
        EXPECT_LE(size, 1000u);
        EXPECT_EQ(size % 2, 0u);
    }
}

// ---- Pause, exit and dispatching

TEST(Speaking, PauseThenStartDeliversTheRestExactly) {
    EngineFixture engine({{"T.voice", voiceFile("T", "test")}});
    NscChannel* channel = engine.openChannel("T");
    Heard whole;
    engine.speak(channel, u"Ala ma kota, a kot ma Ale.", whole);

    Heard parts(1500);
    ASSERT_EQ(nscExitChannel(channel), 0);
    ASSERT_EQ(nscAddTextW(channel, u"Ala ma kota, a kot ma Ale.", nullptr), 0);
    NscExecRecord record = parts.record();
    ASSERT_EQ(nscStartChannel(channel, &record), 0);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(nscGetandProcess(engine.dispatcher(), 10), 0);
    ASSERT_EQ(nscPauseChannel(channel), 0);
    std::size_t before = parts.pcm.size();
    EXPECT_EQ(nscGetandProcess(engine.dispatcher(), 5), NSC_W_PAUSED);
    EXPECT_EQ(parts.pcm.size(), before);
    NscExecRecord fresh = parts.record();
    ASSERT_EQ(nscStartChannel(channel, &fresh), 0);
    ASSERT_TRUE(test::pumpUntilDone(engine.dispatcher(), {&parts}));
    EXPECT_GT(before, 0u);
    EXPECT_EQ(parts.pcm, whole.pcm);
    EXPECT_EQ(parts.events, whole.events);
}

TEST(Speaking, ExitDropsTheRestAndTheNextTextSpeaksWhole) {
    EngineFixture engine({{"T.voice", voiceFile("T", "test")}});
    NscChannel* channel = engine.openChannel("T");
    Heard cut(1000);
    ASSERT_EQ(nscAddTextW(channel, u"Ala ma kota", nullptr), 0);
    NscExecRecord record = cut.record();
    ASSERT_EQ(nscStartChannel(channel, &record), 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(nscGetandProcess(engine.dispatcher(), 10), 0);
    ASSERT_EQ(nscExitChannel(channel), 0);
    std::size_t heardBytes = cut.pcm.size();
    EXPECT_EQ(nscGetandProcess(engine.dispatcher(), 5), NSC_W_TIMEOUT);
    EXPECT_EQ(cut.pcm.size(), heardBytes);
    EXPECT_FALSE(cut.done);
    EXPECT_LT(heardBytes, 9702u);

    Heard next;
    engine.speak(channel, u"Ala ma kota", next);
    EXPECT_EQ(next.pcm.size(), 9702u);
}

TEST(Speaking, TwoChannelsOnOneDispatcherBothFinish) {
    EngineFixture engine(
        {{"T.voice", voiceFile("T", "test")}, {"U.voice", voiceFile("U", "test", 2057)}});
    NscChannel* first = engine.openChannel("T");
    NscChannel* second = engine.openChannel("U");
    Heard a(2000), b(3000);
    ASSERT_EQ(nscAddTextW(first, u"Ala ma kota", nullptr), 0);
    ASSERT_EQ(nscAddTextW(second, u"The cat", nullptr), 0);
    NscExecRecord ra = a.record(), rb = b.record();
    ASSERT_EQ(nscStartChannel(first, &ra), 0);
    ASSERT_EQ(nscStartChannel(second, &rb), 0);
    ASSERT_TRUE(test::pumpUntilDone(engine.dispatcher(), {&a, &b}));
    EXPECT_EQ(a.pcm.size(), 11u * 441 * 2);
    EXPECT_EQ(b.pcm.size(), 7u * 441 * 2);
    EXPECT_EQ(b.events.back(), std::make_pair(1, 7));
}

}  // namespace
