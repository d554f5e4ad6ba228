// The wave-in device over a recording source: pacing on the device clock, the source's samples
// then silence, stop returning what was recorded so far, callbacks, refusals and unusable sources.

#include "platform/audio/wave_in.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/audio_settings.h"
#include "platform/base/clock.h"
#include "platform/base/event.h"
#include "platform/audio/wav_file.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace platform;
using HostClock = std::chrono::steady_clock;

constexpr uint32_t kRate = 16000;  // 32 bytes per device ms

// Samples no two of which are alike within a second, so a shifted copy shows.
std::string sourceSamples(std::size_t bytes) {
    std::string out(bytes, '\0');
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        uint16_t value = static_cast<uint16_t>(i / 2 * 7 + 1);
        out[i] = static_cast<char>(value & 0xFF);
        out[i + 1] = static_cast<char>(value >> 8);
    }
    return out;
}

bool hasEvent(const std::string& text) {
    for (const std::string& line : sim::audioEvents()) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// What the callbacks saw, shared with the test thread.
struct Seen {
    std::mutex mutex;
    std::vector<uint32_t> messages;
    std::vector<WaveHeader*> data;
    std::vector<std::string> copies;  // each buffer's bytes as its callback saw them
    std::vector<double> doneAtMs;     // device time of each data callback
    std::vector<uint32_t> fromCallback;
    std::thread::id thread;
    bool doneBeforeCallback = true;
    bool closeFromCallback = false;
    WaveHeader* readd = nullptr;  // added again from its own callback, once
};

void seenCallback(WaveInHandle device, uint32_t message, uintptr_t instance, uintptr_t param1,
                  uintptr_t) {
    auto* seen = reinterpret_cast<Seen*>(instance);
    std::lock_guard<std::mutex> lock(seen->mutex);
    seen->messages.push_back(message);
    seen->thread = std::this_thread::get_id();
    if (message != kWaveInData)
        return;
    auto* header = reinterpret_cast<WaveHeader*>(param1);
    seen->doneBeforeCallback = seen->doneBeforeCallback && waveHeaderDone(*header);
    seen->data.push_back(header);
    seen->copies.emplace_back(header->data, header->bytesRecorded);
    seen->doneAtMs.push_back(deviceElapsedMs());
    if (seen->closeFromCallback) {
        seen->fromCallback.push_back(closeWaveIn(device));
        seen->closeFromCallback = false;
    }
    if (seen->readd == header) {
        seen->readd = nullptr;
        seen->fromCallback.push_back(addWaveInBuffer(device, header));
    }
}

class WaveIn : public ::testing::Test {
protected:
    void SetUp() override {
        m_samples = sourceSamples(kRate * 2 / 2);  // half a second
        m_root.writeFile("in.wav", wavHeader(WaveFormat::pcm(kRate, 1, 16),
                                             static_cast<uint32_t>(m_samples.size())) +
                                       m_samples);
        ASSERT_TRUE(sim::setAudioInput(m_root.host("in.wav")));
        sim::clearAudioEvents();
    }
    void TearDown() override {
        sim::setAudioInput("");
        sim::setManualClock(false);
        sim::setTimeScale(1);
    }

    // A header over its own storage of `bytes`, prepared on the device.
    struct Buffer {
        std::vector<char> storage;
        WaveHeader header;
    };
    std::vector<Buffer> prepared(WaveInHandle device, std::size_t count, std::size_t bytes) {
        std::vector<Buffer> buffers(count);
        for (Buffer& b : buffers) {
            b.storage.assign(bytes, '\x55');
            b.header.data = b.storage.data();
            b.header.length = static_cast<uint32_t>(bytes);
            EXPECT_EQ(prepareWaveInHeader(device, &b.header), kWaveOk);
        }
        return buffers;
    }
    static void waitForDone(const WaveHeader& header) {
        auto giveUp = HostClock::now() + std::chrono::seconds(10);
        while (!waveHeaderDone(header) && HostClock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    test::TempDeviceRoot m_root;
    std::string m_samples;
    WaveFormat m_format = WaveFormat::pcm(kRate, 1, 16);
};

TEST_F(WaveIn, BuffersFillAtTheClocksPaceWithTheSourceThenSilence) {
    sim::setTimeScale(20);
    Seen seen;
    WaveInHandle device = nullptr;
    ASSERT_EQ(openWaveIn(&device, kWaveMapper, &m_format, seenCallback,
                         reinterpret_cast<uintptr_t>(&seen)),
              kWaveOk);
    auto buffers = prepared(device, 3, 200 * 32);  // 200 ms each: the source ends in the third
    seen.readd = &buffers[0].header;               // a recorder puts a done buffer back
    for (Buffer& b : buffers)
        ASSERT_EQ(addWaveInBuffer(device, &b.header), kWaveOk);
    double startMs = deviceElapsedMs();
    ASSERT_EQ(startWaveIn(device), kWaveOk);
    waitForDone(buffers[2].header);
    waitForDone(buffers[0].header);  // its second turn, after the third
    ASSERT_EQ(stopWaveIn(device), kWaveOk);
    for (Buffer& b : buffers)
        EXPECT_EQ(unprepareWaveInHeader(device, &b.header), kWaveOk);
    ASSERT_EQ(closeWaveIn(device), kWaveOk);  // its thread has ended: `seen` is ours now

    EXPECT_EQ(seen.messages.front(), kWaveInOpened);
    EXPECT_EQ(seen.messages.back(), kWaveInClosed);
    ASSERT_EQ(seen.data.size(), 4u);
    EXPECT_EQ(seen.data[0], &buffers[0].header);
    EXPECT_EQ(seen.data[1], &buffers[1].header);
    EXPECT_EQ(seen.data[2], &buffers[2].header);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_GE(seen.doneAtMs[k] - startMs, 200.0 * (k + 1) - 1) << "buffer " << k + 1;
        EXPECT_EQ(seen.copies[k].size(), 200u * 32);
    }
    EXPECT_TRUE(seen.doneBeforeCallback);
    EXPECT_NE(seen.thread, std::this_thread::get_id());
    EXPECT_EQ(seen.fromCallback, std::vector<uint32_t>{kWaveOk});

    std::string recorded = seen.copies[0] + seen.copies[1] + seen.copies[2] + seen.copies[3];
    EXPECT_EQ(recorded.substr(0, m_samples.size()), m_samples);
    EXPECT_EQ(recorded.substr(m_samples.size()),
              std::string(4 * 200 * 32 - m_samples.size(), '\0'));
    EXPECT_TRUE(hasEvent(" open rate=16000"));
    EXPECT_TRUE(hasEvent(" done buffer=3 bytes=6400"));
}

TEST_F(WaveIn, StopReturnsEveryBufferWithWhatItGotAndRecordingGoesOnFromThere) {
    sim::setManualClock(true);  // the filled part is then exact
    Seen seen;
    WaveInHandle device = nullptr;
    ASSERT_EQ(openWaveIn(&device, 0, &m_format, seenCallback, reinterpret_cast<uintptr_t>(&seen)),
              kWaveOk);
    auto buffers = prepared(device, 2, 1000 * 32);
    for (Buffer& b : buffers)
        ASSERT_EQ(addWaveInBuffer(device, &b.header), kWaveOk);
    ASSERT_EQ(startWaveIn(device), kWaveOk);
    sim::advanceClock(150);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(waveHeaderDone(buffers[0].header));
    ASSERT_EQ(stopWaveIn(device), kWaveOk);

    EXPECT_TRUE(waveHeaderDone(buffers[0].header));
    EXPECT_TRUE(waveHeaderDone(buffers[1].header));
    EXPECT_EQ(buffers[0].header.bytesRecorded, 150u * 32);
    EXPECT_EQ(buffers[1].header.bytesRecorded, 0u);
    EXPECT_EQ(std::memcmp(buffers[0].storage.data(), m_samples.data(), 150 * 32), 0);
    {
        std::lock_guard<std::mutex> lock(seen.mutex);
        EXPECT_EQ(seen.data.size(), 2u);  // called back before stop returned
    }

    ASSERT_EQ(addWaveInBuffer(device, &buffers[1].header), kWaveOk);
    ASSERT_EQ(startWaveIn(device), kWaveOk);
    sim::advanceClock(100);
    ASSERT_EQ(resetWaveIn(device), kWaveOk);
    EXPECT_EQ(buffers[1].header.bytesRecorded, 100u * 32);
    EXPECT_EQ(std::memcmp(buffers[1].storage.data(), m_samples.data() + 150 * 32, 100 * 32), 0);
    EXPECT_EQ(closeWaveIn(device), kWaveOk);
    sim::setManualClock(false);
    EXPECT_TRUE(hasEvent("stop"));
    EXPECT_TRUE(hasEvent("reset"));
}

TEST_F(WaveIn, SamplesWithNoBufferQueuedAreLostAndLogged) {
    sim::setManualClock(true);
    WaveInHandle device = nullptr;
    ASSERT_EQ(openWaveIn(&device, 0, &m_format, nullptr, 0), kWaveOk);
    auto buffers = prepared(device, 1, 100 * 32);
    WaveHeader& header = buffers[0].header;
    ASSERT_EQ(addWaveInBuffer(device, &header), kWaveOk);
    ASSERT_EQ(startWaveIn(device), kWaveOk);
    sim::advanceClock(100);
    waitForDone(header);
    ASSERT_TRUE(waveHeaderDone(header));
    sim::advanceClock(50);  // the source runs on with nowhere to go
    ASSERT_EQ(addWaveInBuffer(device, &header), kWaveOk);
    EXPECT_TRUE(hasEvent("wavein1 overrun bytes=1600"));
    sim::advanceClock(100);
    waitForDone(header);
    ASSERT_TRUE(waveHeaderDone(header));
    EXPECT_EQ(header.bytesRecorded, 100u * 32);
    EXPECT_EQ(std::memcmp(buffers[0].storage.data(), m_samples.data() + 150 * 32, 100 * 32), 0);

    sim::clearAudioEvents();
    sim::advanceClock(30);  // a gap that a stop ends is lost as well
    ASSERT_EQ(stopWaveIn(device), kWaveOk);
    EXPECT_TRUE(hasEvent("overrun bytes=960"));
    sim::clearAudioEvents();
    ASSERT_EQ(addWaveInBuffer(device, &header), kWaveOk);  // stopped: nothing is lost
    ASSERT_EQ(startWaveIn(device), kWaveOk);
    ASSERT_EQ(stopWaveIn(device), kWaveOk);
    EXPECT_FALSE(hasEvent("overrun"));
    EXPECT_EQ(unprepareWaveInHeader(device, &header), kWaveOk);
    EXPECT_EQ(closeWaveIn(device), kWaveOk);
}

TEST_F(WaveIn, RefusalsGiveTheirCodesAndOneEventLineEach) {
    WaveInHandle device = nullptr;
    const struct {
        const char* label;
        WaveFormat format;
        uint32_t id;
        uint32_t result;
    } opens[] = {
        {"another rate", WaveFormat::pcm(44100, 1, 16), 0, kWaveBadFormat},
        {"stereo", WaveFormat::pcm(kRate, 2, 16), 0, kWaveBadFormat},
        {"8-bit", WaveFormat::pcm(kRate, 1, 8), 0, kWaveBadFormat},
        {"device 1", WaveFormat::pcm(kRate, 1, 16), 1, kWaveBadDeviceId},
    };
    for (const auto& row : opens) {
        sim::clearAudioEvents();
        EXPECT_EQ(openWaveIn(&device, row.id, &row.format, nullptr, 0), row.result) << row.label;
        EXPECT_EQ(device, nullptr) << row.label;
        EXPECT_EQ(sim::audioEvents().size(), 1u) << row.label;
    }

    ASSERT_EQ(openWaveIn(&device, 0, &m_format, nullptr, 0), kWaveOk);
    std::vector<char> storage(64);
    WaveHeader header;
    header.data = storage.data();
    header.length = 64;
    WaveHeader* none = nullptr;
    auto bogus = reinterpret_cast<WaveInHandle>(&storage);
    const struct {
        const char* label;
        std::function<uint32_t()> call;
        uint32_t result;
    } calls[] = {
        {"add unprepared", [&] { return addWaveInBuffer(device, &header); }, kWaveUnprepared},
        {"prepare", [&] { return prepareWaveInHeader(device, &header); }, kWaveOk},
        {"add", [&] { return addWaveInBuffer(device, &header); }, kWaveOk},
        {"add twice", [&] { return addWaveInBuffer(device, &header); }, kWaveStillPlaying},
        {"unprepare queued", [&] { return unprepareWaveInHeader(device, &header); },
         kWaveStillPlaying},
        {"close queued", [&] { return closeWaveIn(device); }, kWaveStillPlaying},
        {"null header", [&] { return addWaveInBuffer(device, none); }, kWaveInvalidParameter},
        {"bad handle add", [&] { return addWaveInBuffer(bogus, &header); }, kWaveInvalidHandle},
        {"bad handle start", [&] { return startWaveIn(bogus); }, kWaveInvalidHandle},
        {"bad handle stop", [&] { return stopWaveIn(bogus); }, kWaveInvalidHandle},
        {"bad handle close", [&] { return closeWaveIn(nullptr); }, kWaveInvalidHandle},
        {"reset", [&] { return resetWaveIn(device); }, kWaveOk},
        {"close", [&] { return closeWaveIn(device); }, kWaveOk},
        {"closed handle", [&] { return startWaveIn(device); }, kWaveInvalidHandle},
    };
    for (const auto& row : calls) {
        sim::clearAudioEvents();
        EXPECT_EQ(row.call(), row.result) << row.label;
        if (row.result != kWaveOk) {
            auto events = sim::audioEvents();
            ASSERT_EQ(events.size(), 1u) << row.label;
            EXPECT_NE(events[0].find("result=" + std::to_string(row.result)), std::string::npos)
                << events[0];
        }
    }
}

TEST_F(WaveIn, CloseFromItsOwnCallbackIsRefused) {
    sim::setTimeScale(50);
    Seen seen;
    seen.closeFromCallback = true;
    WaveInHandle device = nullptr;
    ASSERT_EQ(openWaveIn(&device, 0, &m_format, seenCallback, reinterpret_cast<uintptr_t>(&seen)),
              kWaveOk);
    auto buffers = prepared(device, 1, 10 * 32);
    ASSERT_EQ(addWaveInBuffer(device, &buffers[0].header), kWaveOk);
    ASSERT_EQ(startWaveIn(device), kWaveOk);
    waitForDone(buffers[0].header);
    ASSERT_EQ(stopWaveIn(device), kWaveOk);  // waits for the callback, which has run by then
    {
        std::lock_guard<std::mutex> lock(seen.mutex);
        EXPECT_EQ(seen.fromCallback, std::vector<uint32_t>{kWaveHandleBusy});
    }
    EXPECT_EQ(closeWaveIn(device), kWaveOk);
}

TEST_F(WaveIn, WithoutAUsableSourceThereIsNoDevice) {
    std::string pcm8 = wavHeader(WaveFormat::pcm(kRate, 1, 8), 4) + "abcd";
    std::string stereo = wavHeader(WaveFormat::pcm(kRate, 2, 16), 8) + "abcdefgh";
    m_root.writeFile("pcm8.wav", pcm8);
    m_root.writeFile("stereo.wav", stereo);
    m_root.writeFile("text.wav", "not a wave at all");
    for (const char* name : {"missing.wav", "pcm8.wav", "stereo.wav", "text.wav"}) {
        sim::clearAudioEvents();
        EXPECT_FALSE(sim::setAudioInput(m_root.host(name))) << name;
        EXPECT_EQ(sim::audioEvents().size(), 1u) << name;
        EXPECT_TRUE(hasEvent("wavein source unusable " + m_root.host(name))) << name;
        EXPECT_EQ(waveInDeviceCount(), 0u) << name;
        WaveFormat format;
        EXPECT_FALSE(waveInSourceFormat(format));
        WaveInHandle device = nullptr;
        EXPECT_EQ(openWaveIn(&device, 0, &m_format, nullptr, 0), kWaveBadDeviceId) << name;
    }
    ASSERT_TRUE(sim::setAudioInput(m_root.host("in.wav")));
    WaveFormat format;
    ASSERT_TRUE(waveInSourceFormat(format));
    EXPECT_EQ(format.samplesPerSecond, kRate);
    EXPECT_EQ(waveInDeviceCount(), 1u);
    EXPECT_TRUE(sim::setAudioInput(""));
    EXPECT_EQ(waveInDeviceCount(), 0u);
}

}  // namespace
