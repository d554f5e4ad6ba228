// CAudioWinManager over the platform's wav sink: bits, order and completeness of what reaches
// the capture, the volume register before each buffer, stopping from another thread (waiting
// the device's settle time), draining, and the failures the speech stream must see as 0.

#include "speech/audio/audio_win_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "UlmetBinding.h"
#include "platform/audio/audio_settings.h"
#include "platform/base/clock.h"
#include "speech/audio/global_volume.h"
#include "tests/support/temp_device_root.h"

namespace {

using Clock = std::chrono::steady_clock;

// The error entries the audio output reports, caught in place of the common services.
std::vector<std::string> g_reported;
void recordError(const char*, const char*, int, const char* format, ...) {
    va_list args;
    va_start(args, format);
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_reported.push_back(text);
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_reported.clear();
        g_ulmet.ul_reportError = recordError;
        platform::sim::clearAudioEvents();
        speech::setGlobalVolume(0);
    }
    void TearDown() override {
        g_ulmet.ul_reportError = nullptr;
        platform::sim::setAudioSink("null");
        platform::sim::setTimeScale(1);
    }
    // Captures to a folder of the temporary root; paced unless instant.
    std::string capture(bool instant) {
        std::string folder = m_root.host("captures");
        EXPECT_TRUE(platform::sim::setAudioSink("wav:" + folder + (instant ? ",instant" : "")));
        return folder;
    }
    static std::vector<std::string> events(const std::string& containing) {
        std::vector<std::string> lines;
        for (const std::string& line : platform::sim::audioEvents()) {
            if (line.find(containing) != std::string::npos)
                lines.push_back(line.substr(line.find(' ') + 1));  // without the time
        }
        return lines;
    }

    test::TempDeviceRoot m_root;
};

// The PCM bytes of the one capture in a folder.
std::string capturedData(const std::string& folder) {
    std::string file;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".wav")
            file = entry.path().string();
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string wav = bytes.str();
    std::size_t at = wav.find("data");
    return at == std::string::npos ? std::string() : wav.substr(at + 8);
}

std::string pattern(std::size_t bytes, int seed) {
    std::string data(bytes, '\0');
    for (std::size_t i = 0; i < bytes; ++i)
        data[i] = static_cast<char>((i * 7 + seed * 31) & 0xFF);
    return data;
}

TEST_F(AudioTest, ConfigBitsBecomeWholeBytesBetween8And32) {
    struct Row {
        int bits;
        int device;
    };
    const Row rows[] = {{0, 16}, {4, 16}, {12, 8}, {16, 16}, {24, 24}, {32, 32}, {40, 32}};
    for (const Row& row : rows) {
        EXPECT_EQ(CAudioWinManager::deviceBits(row.bits), row.device) << row.bits;
        platform::sim::clearAudioEvents();
        CAudioWinManager audio;
        ASSERT_EQ(audio.initAudio(0, nullptr), 1);
        ASSERT_EQ(audio.configAudio(1, 22050, row.bits), 1) << row.bits;
        auto opens = events(" open ");
        ASSERT_EQ(opens.size(), 1u);
        EXPECT_NE(opens[0].find("bits=" + std::to_string(row.device) + " "), std::string::npos)
            << opens[0];
        EXPECT_EQ(audio.finishAudio(), 1);
    }
}

TEST_F(AudioTest, EveryByteReachesTheCaptureInOrder) {
    std::string folder = capture(true);
    CAudioWinManager audio;
    ASSERT_EQ(audio.initAudio(0, nullptr), 1);
    ASSERT_EQ(audio.configAudio(1, 22050, 16), 1);
    ASSERT_EQ(audio.resetAudio(), 1);
    // Odd blocks (a half sample waits for the next block), an empty one, and one longer than
    // all six buffers together.
    std::vector<std::string> blocks = {pattern(10, 1), pattern(7, 2),      "",
                                       pattern(9, 3),  pattern(450001, 4), pattern(11, 5)};
    std::string expected;
    for (const std::string& block : blocks) {
        ASSERT_EQ(audio.playAudio(block.data(), static_cast<int32_t>(block.size()), 0), 1);
        expected += block;
    }
    ASSERT_EQ(audio.drainAudio(), 1);
    ASSERT_EQ(audio.finishAudio(), 1);
    expected.resize(expected.size() - expected.size() % 2);  // a last half sample cannot play
    std::string captured = capturedData(folder);
    EXPECT_EQ(captured.size(), expected.size());
    EXPECT_TRUE(captured == expected);  // not printed: half a megabyte
    EXPECT_TRUE(g_reported.empty());
}

TEST_F(AudioTest, GlobalVolumeIsSentBeforeEachBuffer) {
    capture(true);
    speech::setGlobalVolume(2056);
    CAudioWinManager audio;
    ASSERT_EQ(audio.initAudio(0, nullptr), 1);
    ASSERT_EQ(audio.configAudio(1, 22050, 0), 1);
    std::string block = pattern(10000, 1);
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(audio.playAudio(block.data(), 10000, 0), 1);
    ASSERT_EQ(audio.drainAudio(), 1);
    std::vector<std::string> lines = events("");
    int writes = 0;
    bool volumeSent = false;  // since the last write; the device's own lines may come between
    for (const std::string& line : lines) {
        if (line.rfind("codec reg=4 ", 0) == 0) {
            EXPECT_EQ(line, "codec reg=4 value=2056");
            volumeSent = true;
        } else if (line.find(" write buffer=") != std::string::npos) {
            ++writes;
            EXPECT_TRUE(volumeSent) << line;
            volumeSent = false;
        }
    }
    EXPECT_EQ(writes, 8);
}

TEST_F(AudioTest, StopFromAnotherThreadReturnsQueuedBuffersAndFreesTheWaitingPlay) {
    capture(false);  // paced: buffers stay queued for their play time
    CAudioWinManager audio;
    ASSERT_EQ(audio.initAudio(0, nullptr), 1);
    ASSERT_EQ(audio.configAudio(1, 22050, 16), 1);
    std::string block = pattern(60000, 1);  // 1.4 s each: six fill the device for 8 s
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(audio.playAudio(block.data(), 60000, 0), 1);
    std::atomic<bool> playReturned{false};
    auto started = Clock::now();
    std::thread player([&] {
        audio.playAudio(block.data(), 60000, 0);  // waits for the first buffer
        playReturned = true;
    });
    platform::sleep(50);
    EXPECT_FALSE(playReturned);
    ASSERT_EQ(audio.stopAudio(), 1);
    player.join();
    EXPECT_TRUE(playReturned);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(3));  // not the 8 s of queued sound
    auto resets = events(" reset returned=");
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_NE(resets[0].find("returned=6"), std::string::npos) << resets[0];
    EXPECT_EQ(events(" write buffer=").size(), 6u);  // the stopped block was never written
    EXPECT_EQ(audio.finishAudio(), 1);
}

// A stop pauses the device, waits its settle time and resets it: no wait by default (a reset is
// click-free on every sink here), the device's own time once one is set.
TEST_F(AudioTest, StopWaitsTheDevicesSettleTime) {
    capture(false);
    CAudioWinManager audio;
    ASSERT_EQ(audio.initAudio(0, nullptr), 1);
    EXPECT_EQ(audio.device(), nullptr);
    ASSERT_EQ(audio.configAudio(1, 22050, 16), 1);
    ASSERT_NE(audio.device(), nullptr);
    EXPECT_EQ(platform::waveOutSettleTime(audio.device()), 0u);
    const std::string block = pattern(44100, 1);  // one second: still playing at the stop
    // Device milliseconds from the stop's pause to its reset's return.
    auto stopGap = [&] {
        EXPECT_EQ(audio.playAudio(block.data(), 44100, 0), 1);
        platform::sim::clearAudioEvents();
        EXPECT_EQ(audio.stopAudio(), 1);
        double paused = -1, reset = -1;
        for (const std::string& line : platform::sim::audioEvents()) {
            if (line.find(" pause") != std::string::npos)
                paused = std::atof(line.c_str());
            if (line.find(" reset returned=") != std::string::npos)
                reset = std::atof(line.c_str());
        }
        EXPECT_GE(paused, 0);
        EXPECT_GE(reset, 0);
        return reset - paused;
    };
    EXPECT_LT(stopGap(), 300);  // a bound a loaded machine keeps; the wait is 0
    ASSERT_EQ(platform::setWaveOutSettleTime(audio.device(), 500), platform::kWaveOk);
    EXPECT_EQ(platform::waveOutSettleTime(audio.device()), 500u);
    EXPECT_GE(stopGap(), 500);
    platform::WaveOutHandle closed = audio.device();
    EXPECT_EQ(audio.finishAudio(), 1);
    EXPECT_EQ(platform::waveOutSettleTime(closed), 0u);
    EXPECT_EQ(platform::setWaveOutSettleTime(closed, 100), platform::kWaveInvalidHandle);
}

TEST_F(AudioTest, DrainWaitsForAllSixBuffers) {
    platform::sim::setTimeScale(20);
    capture(false);
    CAudioWinManager audio;
    ASSERT_EQ(audio.initAudio(0, nullptr), 1);
    ASSERT_EQ(audio.configAudio(1, 22050, 16), 1);
    std::string block = pattern(44100, 1);  // one second each
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(audio.playAudio(block.data(), 44100, 0), 1);
    double before = platform::deviceElapsedMs();
    ASSERT_EQ(audio.drainAudio(), 1);
    EXPECT_GE(platform::deviceElapsedMs() - before, 5000);  // most of six seconds of sound
    EXPECT_EQ(events(" done buffer=").size(), 6u);
    EXPECT_EQ(audio.finishAudio(), 1);
}

TEST_F(AudioTest, DoneHandlerGetsTheUserValue) {
    capture(true);
    static std::vector<uintptr_t> values;
    values.clear();
    CAudioWinManager audio;
    ASSERT_EQ(audio.initAudio(0,
                              [](uintptr_t value, uint32_t message, CAudioManager*) {
                                  EXPECT_EQ(message, 957u);
                                  values.push_back(value);
                              }),
              1);
    ASSERT_EQ(audio.configAudio(1, 22050, 16), 1);
    std::string block = pattern(100, 1);
    ASSERT_EQ(audio.playAudio(block.data(), 100, 0), 1);
    ASSERT_EQ(audio.playAudio(block.data(), 100, 42), 1);
    ASSERT_EQ(audio.drainAudio(), 1);
    ASSERT_EQ(audio.finishAudio(), 1);
    EXPECT_EQ(values, std::vector<uintptr_t>{42});
}

TEST_F(AudioTest, FailuresGiveZeroAndReportTheDeviceText) {
    CAudioWinManager early;
    char byte = 0;
    EXPECT_EQ(early.configAudio(1, 22050, 16), 0);  // before initAudio
    EXPECT_EQ(early.playAudio(&byte, 1, 0), 0);
    EXPECT_EQ(early.drainAudio(), 0);
    EXPECT_EQ(early.resetAudio(), 1);  // nothing open: only the stop flag
    EXPECT_EQ(early.stopAudio(), 1);

    g_reported.clear();
    CAudioWinManager audio;
    ASSERT_EQ(audio.initAudio(0, nullptr), 1);
    EXPECT_EQ(audio.configAudio(1, 1000, 16), 0);  // a rate the device refuses
    ASSERT_EQ(g_reported.size(), 1u);
    EXPECT_EQ(g_reported[0], "configAudio (open): The audio format is not supported.");
    EXPECT_EQ(audio.playAudio(&byte, 1, 0), 0);

    capture(true);
    ASSERT_EQ(audio.configAudio(1, 22050, 16), 1);
    platform::sim::clearAudioEvents();
    EXPECT_EQ(audio.playAudio(nullptr, 0, 0), 1);  // nothing to play, nothing written
    EXPECT_TRUE(events(" write ").empty());
}

}  // namespace
