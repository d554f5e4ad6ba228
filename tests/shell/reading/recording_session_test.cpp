// The recorder's capture on the wave-in device over a ramp source: every sample reaches the
// file in order across buffer turns, a late take, a pause and the end; a short write stops it.

#include "shell/reading/recording_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/audio/audio_settings.h"
#include "platform/audio/wav_file.h"
#include "platform/base/clock.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace platform;
using HostClock = std::chrono::steady_clock;

constexpr uint32_t kRate = 16000;
constexpr uint32_t kBytesPerMs = 32;

// Sample i is i mod 65536: a gap or a repeat anywhere shows.
std::string ramp(std::size_t samples) {
    std::string out(samples * 2, '\0');
    for (std::size_t i = 0; i < samples; ++i) {
        out[2 * i] = static_cast<char>(i & 0xFF);
        out[2 * i + 1] = static_cast<char>((i >> 8) & 0xFF);
    }
    return out;
}

bool anyEvent(const std::string& text) {
    for (const std::string& line : sim::audioEvents()) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

class RecordingSessionTest : public testing::Test {
protected:
    void SetUp() override {
        m_source = ramp(kRate * 40);
        m_root.writeFile("in.wav", wavHeader(WaveFormat::pcm(kRate, 1, 16),
                                             static_cast<uint32_t>(m_source.size())) +
                                       m_source);
        ASSERT_TRUE(sim::setAudioInput(m_root.host("in.wav")));
        sim::clearAudioEvents();
        sim::setManualClock(true);
    }
    void TearDown() override {
        sim::setManualClock(false);
        sim::setAudioInput("");
    }
    // Takes buffers until the sink holds `bytes` (the device thread completes them on its own).
    static void takeUntil(shell::RecordingSession& session, uint64_t bytes) {
        auto giveUp = HostClock::now() + std::chrono::seconds(20);
        while (session.bytesWritten() < bytes && HostClock::now() < giveUp) {
            session.takeDone();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    test::TempDeviceRoot m_root;
    std::string m_source;
};

TEST_F(RecordingSessionTest, EverySampleArrivesAcrossTurnsALateTakeAndAPause) {
    std::string file;
    shell::RecordingSession session(kRate, false, [&](const char* data, std::size_t size) {
        file.append(data, size);
        return true;
    });
    ASSERT_EQ(session.open(), kWaveOk);
    EXPECT_EQ(session.bufferBytes(), 10u * 1000 * kBytesPerMs);
    ASSERT_TRUE(session.start());
    sim::advanceClock(15000);  // the first buffer is taken late: the second is filling meanwhile
    takeUntil(session, 10000 * kBytesPerMs);
    sim::advanceClock(8000);
    takeUntil(session, 20000 * kBytesPerMs);
    ASSERT_TRUE(session.pause());  // 3 s into the first buffer's second turn
    EXPECT_EQ(session.bytesWritten(), 23000u * kBytesPerMs);
    sim::advanceClock(4000);  // nothing is recorded while paused
    ASSERT_TRUE(session.resume());
    sim::advanceClock(2000);
    ASSERT_TRUE(session.finish());
    EXPECT_EQ(session.bytesWritten(), 25000u * kBytesPerMs);
    ASSERT_EQ(file.size(), 25000u * kBytesPerMs);
    EXPECT_TRUE(file == m_source.substr(0, file.size()));
    EXPECT_FALSE(anyEvent("overrun"));
}

TEST_F(RecordingSessionTest, AShortWriteStopsTheTakingAndCountsOnlyWhatWent) {
    int writes = 0;
    shell::RecordingSession session(kRate, false,
                                    [&](const char*, std::size_t) { return ++writes == 1; });
    ASSERT_EQ(session.open(), kWaveOk);
    ASSERT_TRUE(session.start());
    sim::advanceClock(10000);
    takeUntil(session, 10000 * kBytesPerMs);
    sim::advanceClock(10000);
    auto giveUp = HostClock::now() + std::chrono::seconds(20);
    while (session.takeDone() && HostClock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(session.writeFailed());
    EXPECT_FALSE(session.finish());
    EXPECT_EQ(session.bytesWritten(), 10000u * kBytesPerMs);
    EXPECT_EQ(writes, 2);  // nothing is offered after the failure
}

TEST_F(RecordingSessionTest, ARateTheSourceCannotGiveOrNoSourceRefusesTheOpen) {
    shell::RecordingSession other(44100, false, [](const char*, std::size_t) { return true; });
    EXPECT_EQ(other.open(), kWaveBadFormat);
    sim::setAudioInput("");
    shell::RecordingSession none(kRate, false, [](const char*, std::size_t) { return true; });
    EXPECT_EQ(none.open(), kWaveBadDeviceId);
}

}  // namespace
