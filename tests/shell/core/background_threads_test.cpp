// The background threads on their own: key hand-over across many poller restarts (with a
// getc_klaw that counts its readers), the busy tick's cues and prompt stop, the volume keeper.
// The real keyboard library under the poller is the busy device test's.

#include "shell/core/background_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_settings.h"
#include "platform/audio/wav_file.h"
#include "platform/base/clock.h"
#include "platform/logs/transcript.h"
#include "shell/core/shell_state.h"
#include "tests/support/temp_device_root.h"
#include "tests/support/text_lines.h"

namespace {

using shell::BackgroundThreads;
using shell::BusyTickSound;

// A keyboard whose keys come from a queue: a read looks for a key every 2 ms for `limit`
// rounds, and one that found a key still waits for its release, as a chord read does.
class FakeKeyboard {
public:
    static FakeKeyboard& instance() {
        static FakeKeyboard keyboard;
        return keyboard;
    }
    static int getcKlaw(int limit, int mode) { return instance().read(limit, mode); }

    void press(int key) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_keys.push_back(key);
    }
    bool pending() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return !m_keys.empty();
    }
    int mostReaders() const { return m_mostReaders.load(); }
    int lastMode() const { return m_lastMode.load(); }
    // Every round a read looks for a key once `flag` is set is counted.
    void countRoundsAfter(const std::atomic<uint8_t>* flag) { m_countAfter = flag; }
    int roundsCounted() const { return m_rounds.load(); }
    void reset() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_keys.clear();
        m_mostReaders = 0;
        m_countAfter = nullptr;
        m_rounds = 0;
    }

private:
    int read(int limit, int mode) {
        const int readers = ++m_readers;
        int most = m_mostReaders.load();
        while (readers > most && !m_mostReaders.compare_exchange_weak(most, readers)) {
        }
        m_lastMode = mode;
        int key = 0;
        for (int round = 0; round < limit && key == 0; ++round) {
            if (const std::atomic<uint8_t>* flag = m_countAfter.load(); flag && flag->load())
                ++m_rounds;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_keys.empty()) {
                    key = m_keys.front();
                    m_keys.pop_front();
                }
            }
            if (key == 0)
                platform::sleep(2);
        }
        if (key != 0)
            platform::sleep(15);  // the hold: a stop now must still deliver the key
        --m_readers;
        return key;
    }

    std::mutex m_mutex;
    std::deque<int> m_keys;  // guarded by m_mutex
    std::atomic<int> m_readers{0};
    std::atomic<int> m_mostReaders{0};
    std::atomic<int> m_lastMode{-1};
    std::atomic<const std::atomic<uint8_t>*> m_countAfter{nullptr};
    std::atomic<int> m_rounds{0};
};

// Runs `stop` while device time stands still: true when it returned without the clock moving,
// so it waited for no period of its thread. Host time only guards against a hang (a stop that
// waits out a period is let go by moving the clock, and fails).
bool stopsWithTheClockStill(const std::function<void()>& stop) {
    platform::sim::setManualClock(true);
    std::promise<void> done;
    std::future<void> returned = done.get_future();
    std::thread stopper([&] {
        stop();
        done.set_value();
    });
    const bool still = returned.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    platform::sim::setManualClock(false);  // a stop that waits on the clock finishes now
    stopper.join();
    return still;
}

// Under the manual clock: waits until `count` timed waits have begun, i.e. the thread under test
// has done its period's work and sleeps again, so the test moves the clock only then and a
// loaded host can neither add nor drop a period. Host time only guards against a hang.
bool waitsBegun(uint64_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (platform::sim::manualWaitsBegun() < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class BackgroundThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::sim::setTimeScale(1);
        FakeKeyboard::instance().reset();
        m_savedGetc = keyboard().getc_klaw;
        keyboard().getc_klaw = &FakeKeyboard::getcKlaw;
    }
    void TearDown() override {
        platform::sim::setManualClock(false);
        m_threads.stopKeyPoll();
        m_threads.stopBusyTick();
        m_threads.stopVolumeKeeper();
        keyboard().getc_klaw = m_savedGetc;
        platform::sim::setTimeScale(1);
    }
    static shell::KeyboardTable& keyboard() { return shell::shellState().boundFunctions.keyboard; }

    BackgroundThreads m_threads;
    decltype(shell::KeyboardTable::getc_klaw) m_savedGetc = nullptr;
};

TEST_F(BackgroundThreadsTest, HundredPollerRestartsHandEveryKeyOverOnceInOrder) {
    platform::sim::setTimeScale(10);
    constexpr int kKeys = 150;
    std::thread typist([] {
        for (int key = 1; key <= kKeys; ++key) {
            FakeKeyboard::instance().press(key);
            platform::sleep(key % 3 == 0 ? 1 : 23);
        }
    });
    std::vector<int> taken;
    auto take = [&] {
        if (int16_t key = m_threads.takeKeyPollKey())
            taken.push_back(key);
    };
    for (int run = 0; run < 100; ++run) {
        ASSERT_TRUE(m_threads.startKeyPoll());
        const uint32_t until = platform::tickCount() + 5 + static_cast<uint32_t>(run % 7) * 9;
        while (static_cast<int32_t>(platform::tickCount() - until) < 0) {
            take();
            platform::sleep(1);
        }
        m_threads.stopKeyPoll();
        take();  // a key read while stopping waits in the slot for its owner
    }
    typist.join();
    ASSERT_TRUE(m_threads.startKeyPoll());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((taken.size() < kKeys || FakeKeyboard::instance().pending()) &&
           std::chrono::steady_clock::now() < deadline) {
        take();
        platform::sleep(1);
    }
    m_threads.stopKeyPoll();
    take();

    std::vector<int> expected;
    for (int key = 1; key <= kKeys; ++key)
        expected.push_back(key);
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(FakeKeyboard::instance().mostReaders(), 1);
}

TEST_F(BackgroundThreadsTest, AKeyWaitsInTheSlotUntilTakenAndTheModeIsPassed) {
    shell::shellState().parameters.keyboardMode = 2;
    FakeKeyboard::instance().press(0x61);
    FakeKeyboard::instance().press(0x62);
    ASSERT_TRUE(m_threads.startKeyPoll());
    EXPECT_FALSE(m_threads.startKeyPoll());  // one poller at a time
    for (int i = 0; i < 200 && m_threads.keyPollSlot.load() == 0; ++i)
        platform::sleep(5);
    platform::sleep(100);
    EXPECT_EQ(m_threads.keyPollSlot.load(), 0x61);    // the slot is not overwritten
    EXPECT_TRUE(FakeKeyboard::instance().pending());  // the next key stays in the keyboard
    EXPECT_EQ(m_threads.takeKeyPollKey(), 0x61);
    for (int i = 0; i < 200 && m_threads.keyPollSlot.load() == 0; ++i)
        platform::sleep(5);
    EXPECT_EQ(m_threads.takeKeyPollKey(), 0x62);
    EXPECT_EQ(FakeKeyboard::instance().lastMode(), 2);
    shell::shellState().parameters.keyboardMode = 0;
}

TEST_F(BackgroundThreadsTest, WithoutGetcKlawThePollerDoesNotStart) {
    keyboard().getc_klaw = nullptr;
    EXPECT_FALSE(m_threads.startKeyPoll());
    EXPECT_FALSE(m_threads.keyPollRunning());
}

// The read in progress ends within its 25 rounds, where a poller in a 5000-round read would hold
// the stop for seconds; the rounds are counted, so a slow host changes nothing.
TEST_F(BackgroundThreadsTest, StoppingAnIdlePollerEndsWithTheReadInProgress) {
    ASSERT_TRUE(m_threads.startKeyPoll());
    platform::sleep(120);
    FakeKeyboard::instance().countRoundsAfter(&m_threads.keyPollStop);
    m_threads.stopKeyPoll();
    EXPECT_LE(FakeKeyboard::instance().roundsCounted(), BackgroundThreads::kKeyPollLimit);
    EXPECT_FALSE(m_threads.keyPollRunning());
}

// A device root whose three tick sounds are short WAV files; audio to the null sink.
class BusyTickTest : public BackgroundThreadsTest {
protected:
    void SetUp() override {
        BackgroundThreadsTest::SetUp();
        ASSERT_TRUE(platform::sim::setAudioSink("null"));
        const platform::WaveFormat format = platform::WaveFormat::pcm(22050, 1, 16);
        const std::string wav = platform::wavHeader(format, 2205 * 2) + std::string(2205 * 2, '\0');
        for (const char* name : {"zegar1", "zegar2", "bookmark"})
            m_root.writeFile(std::string("Flashdisk/Vondrel/Sounds/") + name + ".wav", wav);
        platform::sim::clearTranscript();
    }
    static int cueLines(const std::string& line) {
        int count = 0;
        for (const std::string& text : platform::sim::transcriptLines())
            count += text == line;
        return count;
    }

    test::TempDeviceRoot m_root;
};

TEST_F(BusyTickTest, TicksOncePerSecondWithTheChosenSound) {
    struct Row {
        BusyTickSound sound;
        const char* line;
    };
    const Row rows[] = {
        {BusyTickSound::Bookmark, "cue\t\\\\Flashdisk\\\\Vondrel\\\\Sounds\\\\bookmark.wav\tasync"},
        {BusyTickSound::Zegar1, "cue\t\\\\Flashdisk\\\\Vondrel\\\\Sounds\\\\zegar1.wav\tsync"},
        {BusyTickSound::Zegar2, "cue\t\\\\Flashdisk\\\\Vondrel\\\\Sounds\\\\zegar2.wav\tsync"},
    };
    platform::sim::setManualClock(true);
    for (const Row& row : rows) {
        platform::sim::clearTranscript();
        uint64_t begun = platform::sim::manualWaitsBegun();
        ASSERT_TRUE(m_threads.startBusyTick(row.sound));
        EXPECT_FALSE(m_threads.startBusyTick(row.sound));
        for (int tick = 1; tick <= 3; ++tick) {
            ASSERT_TRUE(waitsBegun(++begun)) << row.line;  // ticked; waits out its second
            EXPECT_EQ(cueLines(row.line), tick) << row.line;
            platform::sim::advanceClock(999);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_EQ(cueLines(row.line), tick) << row.line << ": a tick before its second";
            platform::sim::advanceClock(1);
        }
        ASSERT_TRUE(waitsBegun(++begun)) << row.line;
        m_threads.stopBusyTick();
        EXPECT_EQ(cueLines(row.line), 4) << row.line;
        EXPECT_EQ(platform::sim::transcriptLines().size(), 4u);
    }
}

TEST_F(BusyTickTest, ClearingEnabledSilencesWithoutEndingAndStopIsPrompt) {
    ASSERT_TRUE(m_threads.startBusyTick(BusyTickSound::Bookmark));
    platform::sleep(100);  // the first tick is played; the thread waits out its second
    m_threads.busyTickEnabled = 0;
    platform::sleep(1100);
    EXPECT_EQ(platform::sim::transcriptLines().size(), 1u);
    EXPECT_TRUE(m_threads.busyTickRunning());
    // The tick waits out its 1000 ms period; the stop wakes it.
    EXPECT_TRUE(stopsWithTheClockStill([&] { m_threads.stopBusyTick(); }));
    EXPECT_FALSE(m_threads.busyTickRunning());
}

// The codec writes in DIR/audio-events.log: "<device ms> codec reg=4 value=V".
std::vector<double> codecWrites(const std::string& log, const std::string& value) {
    return test::stampsWith(log, " codec reg=4 value=" + value);
}

TEST_F(BackgroundThreadsTest, TheVolumeKeeperWritesTheVolumeEveryFiftyMilliseconds) {
    test::TempDeviceRoot root;
    ASSERT_TRUE(platform::sim::setAudioSink("wav:" + root.host("audio")));
    shell::setSharedMasterVolume(3000);
    platform::sim::setManualClock(true);
    uint64_t begun = platform::sim::manualWaitsBegun();
    ASSERT_TRUE(m_threads.startVolumeKeeper());
    EXPECT_FALSE(m_threads.startVolumeKeeper());
    for (int period = 0; period < 6; ++period) {  // not enabled: it only waits
        ASSERT_TRUE(waitsBegun(++begun));
        platform::sim::advanceClock(50);
    }
    ASSERT_TRUE(waitsBegun(++begun));
    m_threads.volumeKeeperEnabled = 1;
    for (int period = 0; period < 40; ++period) {
        platform::sim::advanceClock(50);
        ASSERT_TRUE(waitsBegun(++begun));  // it wrote, and waits for the next period
    }
    m_threads.volumeKeeperEnabled = 0;
    EXPECT_TRUE(stopsWithTheClockStill([&] { m_threads.stopVolumeKeeper(); }));
    ASSERT_TRUE(platform::sim::setAudioSink("null"));  // closes the log

    // One write each period once enabled and none before, 50 device ms apart.
    const std::vector<double> times = codecWrites(root.readFile("audio/audio-events.log"), "3000");
    ASSERT_EQ(times.size(), 40u);
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_EQ(times[i] - times[i - 1], 50.0) << "write " << i;
    shell::setSharedMasterVolume(2056);
}

}  // namespace
