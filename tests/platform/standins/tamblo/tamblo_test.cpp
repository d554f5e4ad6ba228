// libTamblo.so through its exports, as the book library and the shell call it: durations,
// playback and its status callbacks, tempo and gain as heard in the capture, pause, rewind,
// stop, bad files, re-entrant calls and the engine's lines in the audio event log.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Tamblo.h"
#include "platform/audio/audio_settings.h"
#include "platform/base/clock.h"
#include "tests/platform/standins/tamblo/mp3_fixture.h"
#include "tests/support/temp_device_root.h"

extern "C" void platform_detach(void);  // the loader's stop of the engine thread

namespace {

struct Status {
    int32_t status;
    int32_t value;
    std::thread::id thread;
};

// Every status callback, with the thread it came on; an optional hook runs inside the callback.
class Statuses {
public:
    void add(int32_t status, int32_t value) {
        std::function<void(int32_t, int32_t)> hook;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_all.push_back({status, value, std::this_thread::get_id()});
            hook = m_hook;
            m_changed.notify_all();
        }
        if (hook)
            hook(status, value);
    }
    void clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_all.clear();
        m_hook = nullptr;
    }
    void setHook(std::function<void(int32_t, int32_t)> hook) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hook = std::move(hook);
    }
    std::vector<Status> all() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_all;
    }
    // Waits (host time) until `done` holds for the statuses so far.
    bool waitFor(const std::function<bool(const std::vector<Status>&)>& done,
                 int timeoutMs = 10000) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return done(m_all); });
    }
    bool waitForEnd(int timeoutMs = 10000) {
        return waitFor(
            [](const std::vector<Status>& s) { return !s.empty() && s.back().status == 1; },
            timeoutMs);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Status> m_all;
    std::function<void(int32_t, int32_t)> m_hook;
};

Statuses g_statuses;

void onStatus(int32_t status, int32_t, int32_t value) {
    g_statuses.add(status, value);
}

std::vector<int32_t> valuesOf(const std::vector<Status>& statuses, int32_t status) {
    std::vector<int32_t> values;
    for (const Status& s : statuses) {
        if (s.status == status)
            values.push_back(s.value);
    }
    return values;
}

class TambloTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root.makeFolder("FlashDisk/Vondrel");
        m_root.makeFolder("captures");
        ASSERT_TRUE(platform::sim::setAudioSink("wav:" + m_root.host("captures")));
        platform::sim::setTimeScale(10);
        platform::sim::clearAudioEvents();
        g_statuses.clear();
        uint32_t word = 0;
        tmb_initialize(&word, "\\FlashDisk\\Vondrel\\Errors_TMB.log", u"VTemp");
        tmb_setTempo(1.0);
        tmb_setAudioAdjustVolume(0.0);
    }
    void TearDown() override {
        tmb_release();
        g_statuses.clear();
        platform::sim::setAudioSink("null");
    }

    // Encodes the tone as \FlashDisk\<name> and returns that device path.
    std::u16string mp3(const std::string& name, const test::Tone& tone = {},
                       const std::vector<std::string>& options = {"-b", "64"}) {
        EXPECT_TRUE(test::makeToneMp3(m_root.host("FlashDisk/" + name), tone, options)) << name;
        return u"\\FlashDisk\\" + std::u16string(name.begin(), name.end());
    }

    // The engine's event lines, without their time stamps.
    std::vector<std::string> engineEvents() {
        std::vector<std::string> lines;
        for (const std::string& line : platform::sim::audioEvents()) {
            const std::size_t at = line.find(" tamblo ");
            if (at != std::string::npos)
                lines.push_back(line.substr(at + 8));
        }
        return lines;
    }

    // The capture of the n-th playback since the test began (1 = the first).
    test::Capture capture(int nth = 1) {
        int seen = 0;
        test::Capture capture;
        for (const std::string& line : engineEvents()) {
            const std::size_t at = line.find(" device=");
            if (line.rfind("play ", 0) != 0 || at == std::string::npos || ++seen != nth)
                continue;
            const int device = std::atoi(line.c_str() + at + 8);
            EXPECT_TRUE(test::readCapture(
                m_root.host("captures/waveout-" + std::to_string(device) + ".wav"), capture));
        }
        return capture;
    }

    test::TempDeviceRoot m_root;
};

// ---- Durations

TEST_F(TambloTest, RecordedDurationIsTheGaplessLengthOfEveryKindOfFile) {
    struct Case {
        const char* name;
        test::Tone tone;
        std::vector<std::string> options;
    };
    const std::vector<Case> cases = {
        {"cbr.mp3", {44100, 1, 1000}, {"-b", "64", "-m", "m"}},
        {"mpeg2.mp3", {22050, 1, 1500}, {"-b", "32", "-m", "m"}},
        {"mpeg25.mp3", {8000, 1, 1200}, {"-b", "16", "-m", "m"}},
        {"vbr.mp3", {44100, 1, 2300}, {"-V", "4"}},
        {"stereo.mp3", {44100, 2, 1700}, {"-b", "128", "-m", "s"}},
        {"id3v1.mp3", {44100, 1, 800}, {"-b", "64", "--id3v1-only", "--tt", "Rozdzial 2"}},
        {"tagged.mp3",
         {44100, 1, 900},
         {"-b", "64", "--id3v2-only", "--pad-id3v2-size", "5000", "--tt", "Rozdział 1"}},
    };
    for (const Case& c : cases) {
        const std::u16string path = mp3(c.name, c.tone, c.options);
        const double decoded = test::decodedMs(m_root.host(std::string("FlashDisk/") + c.name));
        EXPECT_NEAR(tmb_getRecordedDuration(path.c_str()), decoded, 2) << c.name;
        // MPEG-1 files carry their encoder delay and padding: the length is the tone's own.
        if (c.tone.rate == 44100) {
            EXPECT_NEAR(tmb_getRecordedDuration(path.c_str()), c.tone.ms, 2) << c.name;
        }
    }
    m_root.writeFile("FlashDisk/text.mp3", "To nie jest plik dźwiękowy.\n");
    m_root.writeFile("FlashDisk/empty.mp3", "");
    EXPECT_LE(tmb_getRecordedDuration(u"\\FlashDisk\\text.mp3"), 0);
    EXPECT_LE(tmb_getRecordedDuration(u"\\FlashDisk\\empty.mp3"), 0);
    EXPECT_LE(tmb_getRecordedDuration(u"\\FlashDisk\\missing.mp3"), 0);
    EXPECT_LE(tmb_getRecordedDuration(u""), 0);
    EXPECT_LE(tmb_getRecordedDuration(nullptr), 0);
}

// ---- Playing

TEST_F(TambloTest, PlaysTheWholeFileWithRisingNewsOnTheEngineThread) {
    const std::u16string path = mp3("tone.mp3");
    ASSERT_NE(tmb_play(path.c_str(), 0, 0, onStatus), 0);
    ASSERT_TRUE(g_statuses.waitForEnd());
    const std::vector<Status> all = g_statuses.all();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all.front().status, 0);
    EXPECT_EQ(all.front().value, 0);
    int32_t last = 0;
    for (std::size_t i = 1; i + 1 < all.size(); ++i) {
        EXPECT_EQ(all[i].status, 2);
        EXPECT_GT(all[i].value, last);
        EXPECT_LE(all[i].value - last, 200);
        last = all[i].value;
    }
    EXPECT_EQ(all.back().status, 1);
    for (const Status& s : all)
        EXPECT_NE(s.thread, std::this_thread::get_id());
    const test::Capture heard = capture();
    EXPECT_NEAR(heard.ms(), 1000, 10);
    EXPECT_NEAR(heard.hz(), 440, 440 * 0.02);
    EXPECT_EQ(tmb_isPlaying(), 0);
}

TEST_F(TambloTest, StartsFromAPositionAndPastTheEnd) {
    const std::u16string path = mp3("tone.mp3");
    ASSERT_NE(tmb_play(path.c_str(), 500, 0, onStatus), 0);
    ASSERT_TRUE(g_statuses.waitForEnd());
    EXPECT_NEAR(g_statuses.all().front().value, 500, 5);
    EXPECT_NEAR(capture(1).ms(), 500, 10);

    g_statuses.clear();
    ASSERT_NE(tmb_play(path.c_str(), 5000, 0, onStatus), 0);
    ASSERT_TRUE(g_statuses.waitForEnd());
    const std::vector<Status> past = g_statuses.all();
    ASSERT_EQ(past.size(), 2u);
    EXPECT_EQ(past[0].status, 0);
    EXPECT_EQ(past[1].status, 1);

    g_statuses.clear();
    ASSERT_NE(tmb_play(path.c_str(), -300, 0, onStatus), 0);
    ASSERT_TRUE(g_statuses.waitForEnd());
    EXPECT_EQ(g_statuses.all().front().value, 0);
}

TEST_F(TambloTest, TempoKeepsThePitchAndGainScalesTheLoudness) {
    const std::u16string path = mp3("tone.mp3");
    ASSERT_NE(tmb_play(path.c_str(), 0, 0, onStatus), 0);
    ASSERT_TRUE(g_statuses.waitForEnd());
    const test::Capture plain = capture(1);
    struct Case {
        double tempo;
        double gainDb;
        double ms;
        double msTolerance;
        double rmsRatio;
    };
    const std::vector<Case> cases = {
        {3.0, 0.0, 333, 15, 1.0},      {0.85, 0.0, 1176, 20, 1.0}, {1.0, 4.0, 1000, 10, 1.585},
        {1.0, -10.0, 1000, 10, 0.316}, {1.0, 0.0, 1000, 10, 1.0},
    };
    int nth = 1;
    for (const Case& c : cases) {
        g_statuses.clear();
        ASSERT_EQ(tmb_setTempo(c.tempo), 1);
        ASSERT_EQ(tmb_setAudioAdjustVolume(c.gainDb), 1);
        ASSERT_NE(tmb_play(path.c_str(), 0, 0, onStatus), 0);
        ASSERT_TRUE(g_statuses.waitForEnd());
        const test::Capture heard = capture(++nth);
        EXPECT_NEAR(heard.ms(), c.ms, c.msTolerance) << c.tempo;
        EXPECT_NEAR(heard.hz(), 440, 440 * 0.02) << c.tempo;
        EXPECT_NEAR(heard.rms() / plain.rms(), c.rmsRatio, c.rmsRatio * 0.03) << c.gainDb;
        // Positions stay in file milliseconds whatever the tempo.
        EXPECT_EQ(g_statuses.all().back().value, 1000);
    }
}

TEST_F(TambloTest, ANearFullScaleToneAtPlusFourClipsAndNeverWraps) {
    test::Tone loud;
    loud.amplitude = 30000;
    const std::u16string path = mp3("loud.mp3", loud, {"-b", "128"});
    tmb_setAudioAdjustVolume(4.0);
    ASSERT_NE(tmb_play(path.c_str(), 0, 0, onStatus), 0);
    ASSERT_TRUE(g_statuses.waitForEnd());
    const test::Capture heard = capture();
    ASSERT_FALSE(heard.samples.empty());
    int clipped = 0;
    for (std::size_t i = 1; i < heard.samples.size(); ++i) {
        clipped += heard.samples[i] == 32767 || heard.samples[i] == -32768;
        // A wrapped sample jumps across the range between neighbours.
        EXPECT_LT(std::abs(heard.samples[i] - heard.samples[i - 1]), 20000) << i;
    }
    EXPECT_GT(clipped, 1000);
}

TEST_F(TambloTest, PauseHoldsThePlaybackAndResumeLosesAndRepeatsNothing) {
    const std::u16string path = mp3("tone.mp3");
    ASSERT_NE(tmb_play(path.c_str(), 0, 0, onStatus), 0);
    ASSERT_TRUE(g_statuses.waitFor([](const std::vector<Status>& s) { return s.size() >= 3; }));
    ASSERT_EQ(tmb_pause(), 1);
    EXPECT_EQ(tmb_isProgressing(), 0);
    EXPECT_EQ(tmb_isPlaying(), 1);
    const std::size_t heldAt = g_statuses.all().size();
    platform::sleep(1000);
    EXPECT_EQ(g_statuses.all().size(), heldAt);
    ASSERT_EQ(tmb_pauseResume(), 1);
    EXPECT_EQ(tmb_isProgressing(), 1);
    ASSERT_TRUE(g_statuses.waitForEnd());
    const std::vector<int32_t> news = valuesOf(g_statuses.all(), 2);
    EXPECT_TRUE(std::is_sorted(news.begin(), news.end()));
    EXPECT_EQ(std::adjacent_find(news.begin(), news.end()), news.end());
    EXPECT_NEAR(capture().ms(), 1000, 10);
}

TEST_F(TambloTest, RewindJumpsAndRestartsAPausedPlayback) {
    test::Tone tone;
    tone.ms = 4000;
    const std::u16string path = mp3("long.mp3", tone);
    ASSERT_NE(tmb_play(path.c_str(), 500, 0, onStatus), 0);
    ASSERT_EQ(tmb_pause(), 1);
    const int32_t at = tmb_getTrackTime();
    ASSERT_EQ(tmb_rewindForward(2000), 1);
    EXPECT_EQ(tmb_isProgressing(), 1);
    const std::vector<int32_t> starts = valuesOf(g_statuses.all(), 0);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(starts[1], at + 2000, 5);
    ASSERT_EQ(tmb_rewindBackward(60000), 1);
    EXPECT_EQ(valuesOf(g_statuses.all(), 0).back(), 0);
    ASSERT_EQ(tmb_rewindForward(60000), 1);  // past the end ends it
    ASSERT_TRUE(g_statuses.waitForEnd());
    EXPECT_EQ(tmb_isPlaying(), 0);
    // The capture holds what played before each jump: far less than the whole file twice.
    EXPECT_LT(capture().ms(), 4000 - 500);
}

TEST_F(TambloTest, RewindSkipsTheJumpedOverAudio) {
    test::Tone tone;
    tone.ms = 3000;
    const std::u16string path = mp3("long.mp3", tone);
    // In real time: the engine's clock of the playing buffer and the device's may differ by a
    // host millisecond, which a scaled clock would multiply.
    platform::sim::setTimeScale(1);
    ASSERT_NE(tmb_play(path.c_str(), 500, 0, onStatus), 0);
    ASSERT_EQ(tmb_pause(), 1);
    const int32_t at = tmb_getTrackTime();
    ASSERT_EQ(tmb_rewindForward(2000), 1);
    ASSERT_TRUE(g_statuses.waitForEnd());
    // Paused at once, then 2 s on: what is heard is the file less its first 500 + 2000 ms and
    // the little played before the pause. The engine dates a buffer from when it queued it, the
    // device from when its thread took it: a loaded host may part them by a few ms.
    EXPECT_NEAR(capture().ms(), 3000 - (at + 2000) + (at - 500), 25);
}

TEST_F(TambloTest, StopReportsTheEndBeforeItReturns) {
    test::Tone tone;
    tone.ms = 3000;
    const std::u16string path = mp3("long.mp3", tone);
    ASSERT_NE(tmb_play(path.c_str(), 0, 0, onStatus), 0);
    ASSERT_EQ(tmb_stop(), 1);
    EXPECT_EQ(g_statuses.all().back().status, 1);
    EXPECT_EQ(tmb_isPlaying(), 0);
    EXPECT_EQ(tmb_stop(), 0);  // nothing left to stop
}

TEST_F(TambloTest, BadFilesAreRefusedWithoutACallbackAndLoggedOnce) {
    m_root.writeFile("FlashDisk/text.mp3", std::string(5000, 'a'));
    m_root.makeFolder("FlashDisk/folder.mp3");
    for (const char16_t* path :
         {u"\\FlashDisk\\text.mp3", u"\\FlashDisk\\missing.mp3", u"\\FlashDisk\\folder.mp3",
          u"\\FlashDisk\\Książki\\brak.mp3", u"", static_cast<const char16_t*>(nullptr)})
        EXPECT_EQ(tmb_play(path, 0, 0, onStatus), 0);
    EXPECT_TRUE(g_statuses.all().empty());
    const std::string log = m_root.readFile("FlashDisk/Vondrel/Errors_TMB.log");
    std::size_t mentions = 0;
    for (std::size_t at = log.find("text.mp3"); at != std::string::npos;
         at = log.find("text.mp3", at + 1))
        ++mentions;
    EXPECT_EQ(mentions, 1u) << log;
    EXPECT_NE(log.find("\\FlashDisk\\Książki\\brak.mp3"), std::string::npos) << "UTF-8: " << log;
    // The engine goes on working.
    const std::u16string good = mp3("tone.mp3");
    EXPECT_NE(tmb_play(good.c_str(), 0, 0, onStatus), 0);
    EXPECT_TRUE(g_statuses.waitForEnd());
}

TEST_F(TambloTest, DamagedFilesPlayWhatDecodes) {
    test::Tone tone;
    tone.ms = 2000;
    const std::u16string whole = mp3("whole.mp3", tone);
    const std::string bytes = m_root.readFile("FlashDisk/whole.mp3");
    m_root.writeFile("FlashDisk/cut.mp3", bytes.substr(0, bytes.size() / 2 + 77));
    m_root.writeFile("FlashDisk/garbage.mp3", std::string(3000, '\x11') + bytes);
    for (const char16_t* path : {u"\\FlashDisk\\cut.mp3", u"\\FlashDisk\\garbage.mp3"}) {
        g_statuses.clear();
        ASSERT_NE(tmb_play(path, 0, 0, onStatus), 0);
        ASSERT_TRUE(g_statuses.waitForEnd());
    }
    EXPECT_NEAR(capture(1).ms(), 1000, 100);
    EXPECT_NEAR(capture(2).ms(), 2000, 60);
}

TEST_F(TambloTest, ANullCallbackPlaysAndTheShellsCallsWork) {
    test::Tone tone;
    tone.ms = 3000;
    const std::u16string path = mp3("long.mp3", tone);
    EXPECT_EQ(tmb_getTrackNum(), 0);
    ASSERT_NE(tmb_play(path.c_str(), 1000, 0, nullptr), 0);
    EXPECT_EQ(tmb_getTrackNum(), 1);
    EXPECT_EQ(tmb_getTrackDuration(), 3000);
    EXPECT_EQ(tmb_pause(), 1);
    const int32_t paused = tmb_getTrackTime();
    EXPECT_GE(paused, 1000);
    platform::sleep(300);
    EXPECT_EQ(tmb_getTrackTime(), paused);
    ASSERT_EQ(tmb_startFrom(tmb_getTrackNum(), 2500), 1);  // also after a pause
    EXPECT_EQ(tmb_isProgressing(), 1);
    EXPECT_GE(tmb_getTrackTime(), 2500);
    EXPECT_EQ(tmb_startFrom(2, 0), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (tmb_isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(tmb_isPlaying(), 0);
    EXPECT_EQ(tmb_getTrackTime(), 3000);
    EXPECT_EQ(tmb_release(), 1);
    EXPECT_EQ(tmb_getTrackNum(), 0);
    // The engine stays usable after a release.
    ASSERT_NE(tmb_play(path.c_str(), 2800, 0, onStatus), 0);
    EXPECT_TRUE(g_statuses.waitForEnd());
}

TEST_F(TambloTest, CallsFromInsideTheCallbackNeverDeadlock) {
    test::Tone tone;
    tone.ms = 3000;
    const std::u16string path = mp3("long.mp3", tone);
    std::vector<int32_t> seen;
    g_statuses.setHook([&](int32_t status, int32_t) {
        seen.push_back(tmb_getTrackTime());
        if (status == 2 && tmb_isProgressing())
            tmb_stop();
    });
    ASSERT_NE(tmb_play(path.c_str(), 0, 0, onStatus), 0);
    ASSERT_TRUE(g_statuses.waitForEnd());
    const std::vector<Status> all = g_statuses.all();
    ASSERT_EQ(all.size(), 3u);  // started, one piece of news that stopped it, stopped
    EXPECT_EQ(all[1].status, 2);
    EXPECT_EQ(all[2].status, 1);
    // A new playback from inside the callback: the old one's end comes first.
    g_statuses.clear();
    g_statuses.setHook([&](int32_t status, int32_t) {
        static bool once = false;
        if (status == 2 && !once) {
            once = true;
            tmb_play(path.c_str(), 2900, 0, onStatus);
        }
    });
    ASSERT_NE(tmb_play(path.c_str(), 0, 0, onStatus), 0);
    ASSERT_TRUE(g_statuses.waitFor([](const std::vector<Status>& s) {
        return std::count_if(s.begin(), s.end(), [](const Status& x) { return x.status == 1; }) ==
               2;
    }));
    std::vector<int32_t> codes;
    for (const Status& s : g_statuses.all()) {
        if (s.status != 2)
            codes.push_back(s.status);
    }
    EXPECT_EQ(codes, (std::vector<int32_t>{0, 1, 0, 1}));
}

TEST_F(TambloTest, TheEventLogHasOneLinePerChangeOfPlayback) {
    test::Tone tone;
    tone.ms = 3000;
    const std::u16string path = mp3("long.mp3", tone);
    platform::sim::clearAudioEvents();
    tmb_setTempo(1.5);
    tmb_setAudioAdjustVolume(-2.0);
    ASSERT_NE(tmb_play(path.c_str(), 0, 0, onStatus), 0);
    tmb_pause();
    tmb_resume();
    // Each jump acts on the time played so far: paused first, that time stands still.
    tmb_pause();
    const int32_t first = tmb_getTrackTime();
    tmb_rewindForward(1000);
    tmb_pause();
    const int32_t second = tmb_getTrackTime();
    tmb_rewindBackward(500);
    tmb_replay();
    tmb_pause();
    const int32_t third = tmb_getTrackTime();
    tmb_stop();
    tmb_release();
    std::vector<std::string> lines = engineEvents();
    for (std::string& line : lines) {
        if (line.rfind("play ", 0) == 0)
            line = line.substr(0, line.find(" device=")) + line.substr(line.find(" file="));
    }
    const auto status = [](int code, int32_t ms) {
        return "status code=" + std::to_string(code) + " value=" + std::to_string(ms);
    };
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "tempo factor=1.500",
                         "gain db=-2.0",
                         "play start=0 file=\\FlashDisk\\long.mp3",
                         status(0, 0),
                         "pause",
                         "resume",
                         "pause",
                         "rewind ms=+1000",
                         status(0, first + 1000),
                         "pause",
                         "rewind ms=-500",
                         status(0, second - 500),
                         "replay",
                         status(0, 0),
                         "pause",
                         "stop",
                         status(1, third),
                         "release",
                     }));
}

TEST(TambloPaths, VTempPathIsBesideTheFileAndCreatesNothing) {
    test::TempDeviceRoot root;
    root.makeFolder("FlashDisk/B");
    char16_t dest[260] = u"x";
    ASSERT_EQ(tmb_getVTempFilePath(dest, u"\\FlashDisk\\B\\s1.smil"), 1);
    EXPECT_EQ(std::u16string(dest), u"\\FlashDisk\\B\\VTemp\\s1.smil");
    EXPECT_FALSE(root.exists("FlashDisk/B/VTemp"));
    EXPECT_EQ(tmb_getVTempFilePath(dest, (u"\\FlashDisk\\" + std::u16string(250, u'a')).c_str()),
              0);
    EXPECT_EQ(tmb_getVTempFilePath(dest, (u"\\FlashDisk\\" + std::u16string(240, u'a')).c_str()),
              1);
    EXPECT_EQ(tmb_getVTempFilePath(dest, u"\\FlashDisk\\B\\"), 0);
    EXPECT_EQ(tmb_getVTempFilePath(dest, nullptr), 0);
    EXPECT_EQ(tmb_getVTempFilePath(nullptr, u"\\FlashDisk\\a"), 0);
}

TEST(TambloSettings, StoredSettersTakeTheirValuesAsText) {
    EXPECT_EQ(tmb_setAudioSampleRate_s("44100"), 1);
    EXPECT_EQ(tmb_setAudioFadeIn_s(" 20 "), 1);
    EXPECT_EQ(tmb_setAudioSampleRate_s("44.1k"), 0);
    EXPECT_EQ(tmb_setAudioFadeOut_s(nullptr), 0);
    EXPECT_EQ(tmb_setAudioAdjustVolume_s("-2.5"), 1);
    EXPECT_EQ(tmb_setAudioAdjustVolume_s("-2,5"), 0);
    EXPECT_EQ(tmb_setGlobalVolume(0xFFFF), 1);
    EXPECT_EQ(tmb_parseTags(u"\\FlashDisk\\a.mp3"), 0);
    EXPECT_EQ(tmb_setTempo(0.0), 0);
    EXPECT_EQ(tmb_playNextTrack(), 0);
}

// Calls while the loader stops the engine thread: a call in the middle of a stop waits for it
// and starts a thread of its own afterwards, never one the stop then leaves running.
TEST(TambloThread, CallsDuringAStopNeverLeaveAThreadBehind) {
    test::TempDeviceRoot root;
    std::atomic<bool> done{false};
    std::thread caller([&] {
        for (int i = 0; i < 2000; ++i)
            tmb_pause();  // nothing playing: a round trip through the engine thread
        done = true;
    });
    while (!done)
        platform_detach();
    caller.join();
    platform_detach();
    EXPECT_EQ(tmb_pause(), tmb_pause());  // the engine still answers after the last stop
    platform_detach();
}

}  // namespace
