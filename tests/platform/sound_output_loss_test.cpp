// The real output lost mid-run, in process against a private sound server: the devices go on
// returning every buffer, the loss is told once per outage, and a device opened after the
// server is back plays through it again (so the next loss is told again).

#include "platform/audio/sound_output_loss.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_settings.h"
#include "platform/audio/wave_out.h"
#include "tests/support/sound_server.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace platform;

constexpr uint32_t kRate = 22050;
constexpr int kBuffers = 10;
constexpr int kBufferMs = 100;

// Plays a tone of kBuffers buffers on a fresh device; `whilePlaying` runs once the first
// buffer is done. Returns how many buffers came back done.
int playTone(const std::function<void()>& whilePlaying = {}) {
    WaveFormat format = WaveFormat::pcm(kRate, 1, 16);
    WaveOutHandle device = nullptr;
    if (openWaveOut(&device, kWaveMapper, &format, nullptr, 0) != kWaveOk)
        return -1;
    const std::size_t samples = kRate * kBufferMs / 1000;
    std::vector<std::vector<int16_t>> data(kBuffers, std::vector<int16_t>(samples));
    std::vector<WaveHeader> headers(kBuffers);
    for (int b = 0; b < kBuffers; ++b) {
        for (std::size_t i = 0; i < samples; ++i)
            data[b][i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / kRate));
        headers[b].data = reinterpret_cast<char*>(data[b].data());
        headers[b].length = static_cast<uint32_t>(samples * 2);
        prepareWaveOutHeader(device, &headers[b]);
        writeWaveOut(device, &headers[b]);
    }
    bool ran = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int done = 0;
    while (done < kBuffers && std::chrono::steady_clock::now() < deadline) {
        done = 0;
        for (const WaveHeader& header : headers)
            done += waveHeaderDone(header) ? 1 : 0;
        if (done > 0 && !ran && whilePlaying) {
            whilePlaying();
            ran = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (WaveHeader& header : headers)
        unprepareWaveOutHeader(device, &header);
    closeWaveOut(device);
    return done;
}

TEST(SoundOutputLoss, IsToldOncePerOutageAndAReopenedOutputPlaysAgain) {
    test::TempDeviceRoot root;
    std::string reason;
    {
        test::SoundServer server;
        if (!server.available())
            GTEST_SKIP() << server.reason();
        ASSERT_EQ(setenv("PULSE_SERVER", server.address().c_str(), 1), 0);
        ASSERT_TRUE(sim::setAudioSink("real", reason)) << reason;
        EXPECT_EQ(playTone(), kBuffers);
        EXPECT_FALSE(takeSoundOutputLoss(reason)) << reason;  // nothing lost yet

        // Killed while a tone plays: every buffer still comes back, the playing device tells
        // the loss; the next device finds no server to open, still plays its time through
        // and is part of the same outage.
        EXPECT_EQ(playTone([&] { server.kill(); }), kBuffers);
        ASSERT_TRUE(takeSoundOutputLoss(reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(playTone(), kBuffers);
        EXPECT_FALSE(takeSoundOutputLoss(reason)) << reason;  // one outage, one report
    }
    // A server again: the next device plays through it, ending the outage, so its loss is
    // told anew.
    test::SoundServer again;
    ASSERT_TRUE(again.available()) << again.reason();
    ASSERT_EQ(setenv("PULSE_SERVER", again.address().c_str(), 1), 0);
    ASSERT_TRUE(again.startRecording());
    EXPECT_EQ(playTone(), kBuffers);
    const std::vector<int16_t> heard = again.stopRecording();
    EXPECT_GT(test::rms(heard, 0, heard.size()), 500.0) << heard.size() << " samples";
    EXPECT_FALSE(takeSoundOutputLoss(reason));
    EXPECT_EQ(playTone([&] { again.kill(); }), kBuffers);
    EXPECT_TRUE(takeSoundOutputLoss(reason));
    sim::setAudioSink("null");
    unsetenv("PULSE_SERVER");
}

}  // namespace
