// Both channel kinds in-process under a small owner: a request spoken into a WAV capture, the
// handler called once on the speaking thread, a stopped request calling none, and the engine
// failures of opening a channel.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "UlmetBinding.h"
#include "platform/audio/audio_settings.h"
#include "platform/base/clock.h"
#include "platform/audio/wav_file.h"
#include "speech/audio/audio_win_manager.h"
#include "speech/manager/nsc_channel.h"
#include "speech/manager/nvl_channel.h"
#include "speech/manager/synthesiser.h"
#include "tests/speech/manager/rhodal_root.h"

namespace test {
namespace {

// What a stream gives its channels, made here from the engine and an audio output.
class TestOwner : public ChannelOwner {
public:
    // The context comes first because the voices path is set on it. No audio output is made here,
    // so a test that needs one calls openAudio() itself.
    explicit TestOwner(std::u16string builtinFolder) : m_builtinFolder(std::move(builtinFolder)) {
        nscCreateServerContext(1, 0, "127.0.0.1", &m_context);
        nscSetVoicesPaths(m_context, "\\FlashDisk\\TTS-DATA\\Acapela_voices", "");
        nscCreateDispatcher(&m_dispatcher);
    }
    ~TestOwner() {
        // Tests that never called openAudio() have no output to finish. After the owner's own
        // finishAudio() the pointer is still set, so the output is finished a second time here,
        // before the engine objects go.
        if (m_audio)
            m_audio->finishAudio();
        nscDeleteDispatcher(m_dispatcher);
        nscReleaseServerContext(m_context);
    }
    // The ASSERTs need a void function and leave only this one on failure; the calling test
    // carries on. The sink has to be chosen before this call, as the tests do.
    void openAudio(int rate) {
        m_audio = std::make_unique<CAudioWinManager>();
        ASSERT_EQ(m_audio->initAudio(0, nullptr), 1);
        ASSERT_EQ(m_audio->configAudio(1, rate, 0), 1);
    }
    // Drains before finishing, so that queued sound is played out before the output closes and the
    // test reads the capture.
    void finishAudio() {
        m_audio->drainAudio();
        m_audio->finishAudio();
    }

    speech::SpeechStatus& status() override { return m_status; }
    NscServerContext* serverContext() override { return m_context; }
    NscDispatcher* dispatcher() override { return m_dispatcher; }
    // Null until openAudio() has run. The parameter, opening-failure and NVL tests work with it
    // null.
    CAudioManager* audioManager() override { return m_audio.get(); }
    std::atomic<int>& audioPlaying() override { return m_playing; }
    void* engineBuffer() override { return m_buffer; }
    std::u16string builtinDataFolder() override { return m_builtinFolder; }

private:
    speech::SpeechStatus m_status;
    NscServerContext* m_context = nullptr;
    NscDispatcher* m_dispatcher = nullptr;
    std::unique_ptr<CAudioWinManager> m_audio;
    std::atomic<int> m_playing{0};
    char m_buffer[kEngineBufferBytes];
    std::u16string m_builtinFolder;
};

// The handler's calls: how many, with what, on which thread.
struct HandlerCalls {
    // Raised last in recordHandler, so a thread that sees the new count also sees the event and
    // thread stored before it.
    std::atomic<int> count{0};
    // Holds event * 100 + value: event 1 with value 0 gives 100. The two can be told apart only
    // while value stays within 0 to 99; -1 means no call yet.
    std::atomic<int> lastEvent{-1};
    // Not atomic, so it may be read only after the speaking thread has been joined.
    std::thread::id thread;
};

int recordHandler(int event, int value, void* user) {
    auto* calls = static_cast<HandlerCalls*>(user);
    calls->thread = std::this_thread::get_id();
    calls->lastEvent = event * 100 + value;
    ++calls->count;
    return 1;
}

class ChannelTest : public RhodalRoot {
protected:
    // The base runs first because the capture path is taken from its root. A fatal failure here
    // skips the test body, but TearDown still runs.
    void SetUp() override {
        RhodalRoot::SetUp();
        writeVoice("t.voice", testVoiceFile("Tia", 1045, "Polish"));
        ASSERT_EQ(loadCommonLibrary(), 1);
        g_ulmet.ul_initReporting(0, kReportLog, kErrorLog);
        m_capture = m_root.host("capture");
        std::filesystem::create_directories(m_capture);
    }
    void TearDown() override {
        // The synthesiser is bound to functions of the loaded module, so the binding is dropped
        // before the module is freed. Only tests that called bindNivla() have a module.
        speech::forgetSynthesiser();
        if (m_nivlaModule)
            platform::freeLibrary(m_nivlaModule);
        // The sink setting belongs to the process, not to the fixture, and would otherwise carry
        // over into the next test.
        platform::sim::setAudioSink("null");
        RhodalRoot::TearDown();
    }
    void bindNivla() {
        m_nivlaModule = platform::loadLibrary(u"\\FlashDisk\\Vondrel\\Nivla.dll");
        ASSERT_EQ(speech::bindSynthesiser(m_nivlaModule), 1);
    }
    // Only pointers to the channel and calls are handed over, so both must outlive the request.
    // The text may hold at most kMaxText UTF-16 units: copy() cuts a longer one, while textLength
    // would still give the full size.
    void request(SpeakingInfo& info, CSpeechChannel* channel, const std::u16string& text,
                 HandlerCalls* calls) {
        info.fill(channel, &recordHandler, calls);
        text.copy(info.text, SpeakingInfo::kMaxText);
        info.textLength = static_cast<int32_t>(text.size());
    }
    // The one WAV of the capture folder.
    platform::WavContents capturedWav(std::string& bytes) {
        // The file's bytes go into the caller's string and so outlive this call. With no WAV in
        // the folder the contents stay as constructed, and the caller's checks on rate and size
        // fail.
        platform::WavContents contents;
        for (const auto& entry : std::filesystem::directory_iterator(m_capture)) {
            if (entry.path().extension() != ".wav")
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream all;
            all << in.rdbuf();
            bytes = all.str();
            EXPECT_TRUE(platform::parseWav(bytes, contents));
        }
        return contents;
    }

    std::string m_capture;
    platform::LibraryHandle m_nivlaModule = nullptr;
};

TEST_F(ChannelTest, NscChannelSpeaksARequestIntoTheAudioOutput) {
    platform::sim::setAudioSink("wav:" + m_capture + ",instant");
    TestOwner owner(u"");
    owner.openAudio(22050);
    CNscChannel channel(&owner);
    ASSERT_EQ(channel.initialize("Tia"), 1);
    EXPECT_EQ(channel.getLanguage(), 1045);
    HandlerCalls calls;
    SpeakingInfo info;
    request(info, &channel, u"Ala ma kota", &calls);
    std::thread::id speaker;
    // A thread of its own lets the test tell the handler's thread from the main one: the handler
    // must run inside startAndProcess(), on whichever thread called it.
    std::thread thread([&] {
        speaker = std::this_thread::get_id();
        EXPECT_EQ(channel.startAndProcess(&info), 1);
    });
    thread.join();
    owner.finishAudio();
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(calls.lastEvent, 100);
    EXPECT_EQ(calls.thread, speaker);
    EXPECT_EQ(owner.audioPlaying().load(), 1);
    std::string bytes;
    const platform::WavContents wav = capturedWav(bytes);
    EXPECT_EQ(wav.format.samplesPerSecond, 22050u);
    // The test voice makes 441 samples a character, 20 ms at 22050 Hz. "Ala ma kota" has 11
    // characters, so 4851 samples of two bytes each.
    EXPECT_EQ(wav.dataBytes / 2, 11u * 441u);
    EXPECT_EQ(channel.release(), 1);
}

TEST_F(ChannelTest, NscChannelParametersGoThroughTheScales) {
    TestOwner owner(u"");
    CNscChannel channel(&owner);
    ASSERT_EQ(channel.initialize("Tia"), 1);
    int16_t value = 0;
    ASSERT_EQ(channel.setSpeedParam(1), 1);
    ASSERT_EQ(channel.getSpeedParam(&value), 1);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(channel.setPitchParam(10), 1);
    ASSERT_EQ(channel.getPitchParam(&value), 1);
    EXPECT_EQ(value, 10);
    uint16_t volume = 0;
    ASSERT_EQ(channel.setVolumeParam(0), 1);
    ASSERT_EQ(channel.getVolumeParam(&volume), 1);
    // The round trip is not exact at the bottom of the volume scale: 0 is accepted but reads back
    // as 1.
    EXPECT_EQ(volume, 1);
    int32_t voice = -1;
    EXPECT_EQ(channel.getCurrentVoiceNum(&voice), 1);
    EXPECT_EQ(voice, 0);
    EXPECT_EQ(channel.release(), 1);
}

TEST_F(ChannelTest, NscChannelStoppedMidSpeechCallsNoHandler) {
    platform::sim::setAudioSink("null:paced");
    TestOwner owner(u"");
    owner.openAudio(22050);
    CNscChannel channel(&owner);
    ASSERT_EQ(channel.initialize("Tia"), 1);
    HandlerCalls calls;
    SpeakingInfo info;
    // At 20 ms a letter, 150 letters make 3 seconds of paced sound, long enough for the stop to
    // land mid-speech.
    request(info, &channel, std::u16string(150, u'a'), &calls);
    std::thread thread([&] { channel.startAndProcess(&info); });
    // Waits until processing has begun, so that the stop cannot come before the start.
    while (info.callCount == 0)
        platform::sleep(1);
    // The flag is set before the stop call, so the speaking thread finds it already set when it is
    // interrupted.
    info.bStoppingTheProcessing = 1;
    channel.stopProcessing();
    owner.audioManager()->stopAudio();
    thread.join();
    EXPECT_EQ(calls.count, 0);
    EXPECT_EQ(owner.audioPlaying().load(), 0);
    EXPECT_EQ(channel.release(), 1);
}

TEST_F(ChannelTest, NscChannelOpeningFailuresCloseTheChannel) {
    for (const char* injected : {"nscLockChannel=5", "nscLockChannel=-12", "nscInfoVoice=-2"}) {
        // Set before the owner is built, so that the whole life of its engine objects runs under
        // the injected failure. The checks are EXPECTs, which do not leave the test, so unsetenv
        // below is always reached.
        setenv("NSC_INJECT", injected, 1);
        TestOwner owner(u"");
        CNscChannel channel(&owner);
        EXPECT_EQ(channel.initialize("Tia"), 0) << injected;
        EXPECT_NE(owner.status().get(), 0) << injected;
        EXPECT_EQ(channel.release(), 1) << injected;  // nothing left open
    }
    unsetenv("NSC_INJECT");
    TestOwner owner(u"");
    CNscChannel channel(&owner);
    EXPECT_EQ(channel.initialize(""), 0);
    EXPECT_EQ(owner.status().get(), -10);
    // A refused name leaves the channel usable: the same object then opens with a proper one.
    EXPECT_EQ(channel.initialize("Tia"), 1);
    EXPECT_EQ(channel.release(), 1);
}

TEST_F(ChannelTest, NvlChannelSpeaksThroughTheBuiltInVoice) {
    bindNivla();
    platform::sim::setAudioSink("wav:" + m_capture + ",instant");
    // No openAudio() here: this channel reports that it needs no audio manager, yet its sound
    // still reaches the capture.
    TestOwner owner(kNvlFolder);
    CNvlChannel channel(&owner);
    ASSERT_EQ(channel.initialize("NVL"), 1);
    EXPECT_STREQ(channel.voiceInfo().cVoiceName, "NVL");
    EXPECT_EQ(channel.needsAudioManager(), 0);
    int16_t speed = 0;
    ASSERT_EQ(channel.setSpeedParam(0), 1);
    ASSERT_EQ(channel.getSpeedParam(&speed), 1);
    EXPECT_EQ(speed, 0);
    int32_t voice = -1, count = -1;
    EXPECT_EQ(channel.getCurrentVoiceNum(&voice), 1);
    EXPECT_EQ(channel.getVoicesCount(&count), 1);
    EXPECT_EQ(voice, 0);
    EXPECT_EQ(count, 1);
    HandlerCalls calls;
    SpeakingInfo info;
    request(info, &channel, u"Ala ma kota.", &calls);
    EXPECT_EQ(channel.startAndProcess(&info), 1);
    // Released before the capture is read, as there is no owner output to finish in this test.
    EXPECT_EQ(channel.release(), 1);
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(calls.lastEvent, 100);
    std::string bytes;
    const platform::WavContents wav = capturedWav(bytes);
    EXPECT_EQ(wav.format.samplesPerSecond, 14000u);
    // More than 14000 bytes is over 7000 two-byte samples, half a second at 14000 Hz. The exact
    // length is left open.
    EXPECT_GT(wav.dataBytes, 14000u);
}

TEST_F(ChannelTest, NvlChannelStoppedMidSpeechCallsNoHandler) {
    bindNivla();
    platform::sim::setAudioSink("null:paced");
    TestOwner owner(kNvlFolder);
    CNvlChannel channel(&owner);
    ASSERT_EQ(channel.initialize("NVL"), 1);
    HandlerCalls calls;
    SpeakingInfo info;
    request(info, &channel, u"Dzień dobry, to jest dość długi tekst do przerwania.", &calls);
    std::thread thread([&] { EXPECT_EQ(channel.startAndProcess(&info), 1); });
    // A fixed wait, where the NSC test watches callCount.
    platform::sleep(200);
    info.bStoppingTheProcessing = 1;
    EXPECT_EQ(channel.stopProcessing(), 1);
    thread.join();
    EXPECT_EQ(calls.count, 0);
    // A requested stop is not an error: startAndProcess() still returns 1, the status stays 0 and
    // nothing is logged.
    EXPECT_EQ(owner.status().get(), 0);
    EXPECT_EQ(m_root.errorLog(), "");
    EXPECT_EQ(channel.release(), 1);
}

TEST_F(ChannelTest, NvlChannelWithoutUnitFilesFailsToInitialise) {
    // With the library bound, the unit folder is the only thing lacking, and the same -7 must show
    // in both the status and the log.
    bindNivla();
    TestOwner owner(u"\\FlashDisk\\NoUnits\\");
    CNvlChannel channel(&owner);
    EXPECT_EQ(channel.initialize("NVL"), 0);
    EXPECT_EQ(owner.status().get(), -7);
    EXPECT_NE(m_root.errorLog().find("[CNvlChannel::initialize] Init; error: -7"),
              std::string::npos);
}

}  // namespace
}  // namespace test
