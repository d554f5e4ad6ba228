// The wave-out device as its callers use it: order and thread of the callbacks, what may be
// called from a callback, reset and pause, pacing on the device clock, refusals and captures.

#include "platform/audio/wave_out.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>

#include <csignal>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/audio_settings.h"
#include "platform/base/clock.h"
#include "platform/base/event.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace platform;

// What the callback saw, shared with the test thread.
struct Recorder {
    std::mutex mutex;
    std::vector<WaveHeader*> done;
    std::vector<std::thread::id> threads;
    std::vector<uint32_t> fromCallback;  // results of calls made inside the callback
    WaveHeader* writeAfter = nullptr;    // when this one is done ...
    WaveHeader* writeNext = nullptr;     // ... this is written from its callback
    bool tryResetAndClose = false;
    Event allDone{Event::Reset::Manual};
    std::size_t expected = 0;
};

void recordingCallback(WaveOutHandle device, uint32_t message, uintptr_t instance, uintptr_t param1,
                       uintptr_t) {
    if (message != kWaveOutDone)
        return;
    auto* recorder = reinterpret_cast<Recorder*>(instance);
    auto* header = reinterpret_cast<WaveHeader*>(param1);
    std::lock_guard<std::mutex> lock(recorder->mutex);
    EXPECT_TRUE(waveHeaderDone(*header));  // set before the callback
    recorder->done.push_back(header);
    recorder->threads.push_back(std::this_thread::get_id());
    if (recorder->writeNext && header == recorder->writeAfter) {
        recorder->fromCallback.push_back(writeWaveOut(device, recorder->writeNext));
        recorder->writeNext = nullptr;
    }
    if (recorder->tryResetAndClose) {
        recorder->fromCallback.push_back(resetWaveOut(device));
        recorder->fromCallback.push_back(closeWaveOut(device));
        recorder->tryResetAndClose = false;
    }
    if (recorder->done.size() == recorder->expected)
        recorder->allDone.set();
}

// Buffers of one format, prepared on a device.
struct Buffers {
    Buffers(std::size_t count, std::size_t bytes)
        : data(count, std::vector<char>(bytes)), headers(count) {
        for (std::size_t i = 0; i < count; ++i) {
            headers[i].data = data[i].data();
            headers[i].length = static_cast<uint32_t>(bytes);
        }
    }
    void prepare(WaveOutHandle device) {
        for (auto& header : headers)
            ASSERT_EQ(prepareWaveOutHeader(device, &header), kWaveOk);
    }
    void writeAll(WaveOutHandle device) {
        for (auto& header : headers)
            ASSERT_EQ(writeWaveOut(device, &header), kWaveOk);
    }
    std::vector<std::vector<char>> data;
    std::vector<WaveHeader> headers;
};

class WaveOut : public ::testing::Test {
protected:
    void SetUp() override { sim::setAudioSink("null"); }
    void TearDown() override {
        sim::setAudioSink("null");
        sim::setTimeScale(1);
        sim::setManualClock(false);
    }
    const WaveFormat format = WaveFormat::pcm(22050, 1, 16);
};

TEST_F(WaveOut, CallbacksComeInOrderOnTheDeviceThread) {
    Recorder recorder;
    recorder.expected = 9;
    WaveOutHandle device = nullptr;
    ASSERT_EQ(openWaveOut(&device, kWaveMapper, &format, recordingCallback,
                          reinterpret_cast<uintptr_t>(&recorder)),
              kWaveOk);
    Buffers buffers(8, 4410), extra(1, 100);
    buffers.prepare(device);
    extra.prepare(device);
    recorder.writeAfter = &buffers.headers[7];
    recorder.writeNext = &extra.headers[0];
    buffers.writeAll(device);
    ASSERT_EQ(recorder.allDone.wait(10000), kWaitObject0);
    {
        std::lock_guard<std::mutex> lock(recorder.mutex);
        std::vector<WaveHeader*> expected;
        for (auto& header : buffers.headers)
            expected.push_back(&header);
        expected.push_back(&extra.headers[0]);
        EXPECT_EQ(recorder.done, expected);
        EXPECT_EQ(recorder.fromCallback, (std::vector<uint32_t>{kWaveOk}));
        for (auto id : recorder.threads) {
            EXPECT_EQ(id, recorder.threads.front());
            EXPECT_NE(id, std::this_thread::get_id());
        }
    }
    for (auto& header : buffers.headers)
        EXPECT_EQ(header.flags, kWaveHeaderPrepared | kWaveHeaderDone);
    EXPECT_EQ(closeWaveOut(device), kWaveOk);
}

TEST_F(WaveOut, ResetOrCloseFromTheCallbackIsRefusedWithoutDeadlock) {
    Recorder recorder;
    recorder.expected = 2;
    recorder.tryResetAndClose = true;
    WaveOutHandle device = nullptr;
    ASSERT_EQ(
        openWaveOut(&device, 0, &format, recordingCallback, reinterpret_cast<uintptr_t>(&recorder)),
        kWaveOk);
    Buffers buffers(2, 441);
    buffers.prepare(device);
    buffers.writeAll(device);
    ASSERT_EQ(recorder.allDone.wait(10000), kWaitObject0);
    {
        std::lock_guard<std::mutex> lock(recorder.mutex);
        EXPECT_EQ(recorder.fromCallback, (std::vector<uint32_t>{kWaveHandleBusy, kWaveHandleBusy}));
    }
    EXPECT_EQ(closeWaveOut(device), kWaveOk);
}

TEST_F(WaveOut, ResetReturnsEveryQueuedBufferAtOnce) {
    sim::setAudioSink("null:paced");
    sim::setManualClock(true);  // the buffers play only as the test moves the clock
    Recorder recorder;
    recorder.expected = 8;
    WaveOutHandle device = nullptr;
    ASSERT_EQ(openWaveOut(&device, kWaveMapper, &format, recordingCallback,
                          reinterpret_cast<uintptr_t>(&recorder)),
              kWaveOk);
    Buffers buffers(8, 22050);  // half a second each
    buffers.prepare(device);
    buffers.writeAll(device);
    EXPECT_EQ(closeWaveOut(device), kWaveStillPlaying);
    EXPECT_EQ(unprepareWaveOutHeader(device, &buffers.headers[7]), kWaveStillPlaying);
    for (int step = 0; step < 100000; ++step) {  // until three have played
        {
            std::lock_guard<std::mutex> lock(recorder.mutex);
            if (recorder.done.size() >= 3)
                break;
        }
        sim::advanceClock(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double before = deviceElapsedMs();
    ASSERT_EQ(resetWaveOut(device), kWaveOk);
    EXPECT_EQ(deviceElapsedMs(), before);  // returned while the device clock stood still
    {
        std::lock_guard<std::mutex> lock(recorder.mutex);
        ASSERT_EQ(recorder.done.size(), 8u);  // all back before reset returned
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_EQ(recorder.done[i], &buffers.headers[i]);
    }
    auto events = sim::audioEvents();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const std::string& line) {
        return line.find(" reset returned=5") != std::string::npos ||
               line.find(" reset returned=4") != std::string::npos;
    }));
    EXPECT_EQ(closeWaveOut(device), kWaveOk);
}

TEST_F(WaveOut, PacedPlayFollowsTheDeviceClockAndPausesStopIt) {
    sim::setAudioSink("null:paced");
    sim::setManualClock(true);
    WaveOutHandle device = nullptr;
    ASSERT_EQ(openWaveOut(&device, kWaveMapper, &format, nullptr, 0), kWaveOk);  // pollers only
    Buffers buffers(4, 4410);                                                    // 4 x 100 ms
    buffers.prepare(device);
    double start = deviceElapsedMs();
    buffers.writeAll(device);
    ASSERT_EQ(pauseWaveOut(device), kWaveOk);
    sim::advanceClock(500);
    ASSERT_EQ(restartWaveOut(device), kWaveOk);
    // 10 ms short of the earliest end (later if the device thread starts late): held there for
    // longer than the sound lasts, host pacing or a pause counted as play would have ended it.
    sim::advanceClock(390);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_FALSE(waveHeaderDone(buffers.headers[3]));
    for (int step = 0; step < 100000 && !waveHeaderDone(buffers.headers[3]); ++step) {
        sim::advanceClock(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(waveHeaderDone(buffers.headers[3]));
    EXPECT_GE(deviceElapsedMs() - start, 899.0);
    EXPECT_EQ(closeWaveOut(device), kWaveOk);
}

TEST_F(WaveOut, RefusalsHaveTheirCodes) {
    struct FormatRow {
        WaveFormat format;
        uint32_t result;
    } formats[] = {
        {WaveFormat::pcm(22050, 3, 16), kWaveBadFormat},
        {WaveFormat::pcm(22050, 1, 12), kWaveBadFormat},
        {WaveFormat::pcm(7999, 1, 16), kWaveBadFormat},
        {WaveFormat::pcm(96001, 1, 16), kWaveBadFormat},
        {WaveFormat::pcm(8000, 2, 8), kWaveOk},
    };
    for (auto& row : formats) {
        WaveOutHandle device = nullptr;
        EXPECT_EQ(openWaveOut(&device, kWaveMapper, &row.format, nullptr, 0), row.result);
        if (device) {
            EXPECT_EQ(closeWaveOut(device), kWaveOk);
        }
    }
    WaveFormat notPcm = format;
    notPcm.formatTag = 3;
    WaveOutHandle device = nullptr;
    EXPECT_EQ(openWaveOut(&device, kWaveMapper, &notPcm, nullptr, 0), kWaveBadFormat);
    EXPECT_EQ(openWaveOut(&device, 1, &format, nullptr, 0), kWaveBadDeviceId);

    ASSERT_EQ(openWaveOut(&device, 0, &format, nullptr, 0), kWaveOk);
    Buffers buffers(1, 100);
    EXPECT_EQ(writeWaveOut(device, &buffers.headers[0]), kWaveUnprepared);
    EXPECT_EQ(closeWaveOut(device), kWaveOk);
    EXPECT_EQ(writeWaveOut(device, &buffers.headers[0]), kWaveInvalidHandle);
    EXPECT_EQ(resetWaveOut(device), kWaveInvalidHandle);

    char16_t text[64];
    ASSERT_EQ(waveOutErrorText(kWaveBadFormat, text, 64), kWaveOk);
    EXPECT_EQ(std::u16string(text), u"The audio format is not supported.");
}

// Stopping speech (pause, reset) can race the processing thread closing its device: every call
// on a handle being closed gets a result, never freed memory (ASan and TSan watch this).
TEST_F(WaveOut, CallsRacingACloseGetAResultNotFreedMemory) {
    for (int round = 0; round < 50; ++round) {
        WaveOutHandle device = nullptr;
        ASSERT_EQ(openWaveOut(&device, 0, &format, nullptr, 0), kWaveOk);
        std::atomic<bool> closed{false};
        std::atomic<int> unexpected{0};
        std::thread caller([&] {
            do {
                for (uint32_t result : {pauseWaveOut(device), restartWaveOut(device),
                                        resetWaveOut(device), setWaveOutVolume(device, 0xFFFF)}) {
                    if (result != kWaveOk && result != kWaveInvalidHandle)
                        ++unexpected;
                }
            } while (!closed);
        });
        std::this_thread::yield();
        const uint32_t result = closeWaveOut(device);
        closed = true;
        caller.join();
        EXPECT_EQ(result, kWaveOk);
        EXPECT_EQ(unexpected, 0);
        EXPECT_EQ(pauseWaveOut(device), kWaveInvalidHandle);
    }
}

TEST_F(WaveOut, CodecRegisterWritesAreKeptAndLogged) {
    sim::clearAudioEvents();
    EXPECT_EQ(waveOutMessage(0, kCodecRegisterMessage, 4, 2056), kWaveOk);
    EXPECT_EQ(codecRegister(4), 2056);
    EXPECT_EQ(waveOutMessage(0, 0x123, 4, 1), kWaveNotSupported);
    auto events = sim::audioEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find(" codec reg=4 value=2056"), std::string::npos);
}

TEST_F(WaveOut, CaptureHoldsThePlayedSamples) {
    test::TempDeviceRoot root;
    std::string folder = root.host("captures");
    ASSERT_TRUE(sim::setAudioSink("wav:" + folder + ",instant"));
    WaveFormat tone = WaveFormat::pcm(14000, 1, 16);
    std::vector<int16_t> samples(1400);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * 440 * i / 14000.0)));
    WaveOutHandle device = nullptr;
    ASSERT_EQ(openWaveOut(&device, kWaveMapper, &tone, nullptr, 0), kWaveOk);
    WaveHeader header;
    header.data = reinterpret_cast<char*>(samples.data());
    header.length = static_cast<uint32_t>(samples.size() * 2);
    ASSERT_EQ(prepareWaveOutHeader(device, &header), kWaveOk);
    ASSERT_EQ(waveOutMessage(0, kCodecRegisterMessage, 4, 12079),
              kWaveOk);  // quiet: capture is pre-gain
    ASSERT_EQ(writeWaveOut(device, &header), kWaveOk);
    while (!waveHeaderDone(header))
        std::this_thread::yield();
    ASSERT_EQ(closeWaveOut(device), kWaveOk);

    // Read back through libsndfile, never through our own writer's idea of the format.
    std::vector<std::string> files;
    for (int n = 1; n < 100; ++n) {
        std::string path = folder + "/waveout-" + std::to_string(n) + ".wav";
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
            files.push_back(path);
        }
    }
    ASSERT_EQ(files.size(), 1u);
    SF_INFO info{};
    SNDFILE* file = sf_open(files[0].c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.samplerate, 14000);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::vector<int16_t> back(2000);
    EXPECT_EQ(sf_read_short(file, back.data(), static_cast<sf_count_t>(back.size())), 1400);
    sf_close(file);
    back.resize(1400);
    EXPECT_EQ(back, samples);
}

// A disk that fills mid-capture stops it, but the samples already written stay readable.
TEST_F(WaveOut, ACaptureCutShortByAFullDiskKeepsWhatItHolds) {
    test::TempDeviceRoot root;
    std::string folder = root.host("captures");
    ASSERT_TRUE(sim::setAudioSink("wav:" + folder + ",instant"));
    WaveFormat tone = WaveFormat::pcm(14000, 1, 16);
    Buffers buffers(2, 2800);
    for (std::size_t i = 0; i < 2800; ++i)
        buffers.data[0][i] = static_cast<char>(i * 7);
    WaveOutHandle device = nullptr;
    ASSERT_EQ(openWaveOut(&device, kWaveMapper, &tone, nullptr, 0), kWaveOk);
    buffers.prepare(device);

    // No file may grow past the header and the first buffer: the second write fails as on a
    // full disk (EFBIG instead of the signal).
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit limit = oldLimit;
    limit.rlim_cur = 44 + 2800;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    buffers.writeAll(device);
    for (auto& header : buffers.headers)
        while (!waveHeaderDone(header))
            std::this_thread::yield();
    EXPECT_EQ(closeWaveOut(device), kWaveOk);
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    auto events = sim::audioEvents();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const std::string& line) {
        return line.find("capture stopped") != std::string::npos;
    }));
    SF_INFO info{};
    SNDFILE* file = nullptr;  // earlier tests in this process took the first open numbers
    for (int n = 1; n < 100 && !file; ++n)
        file =
            sf_open((folder + "/waveout-" + std::to_string(n) + ".wav").c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    std::vector<char> back(4000);
    EXPECT_EQ(sf_read_raw(file, back.data(), static_cast<sf_count_t>(back.size())), 2800);
    sf_close(file);
    back.resize(2800);
    EXPECT_EQ(back, buffers.data[0]);
}

}  // namespace
