// Programs that end with device threads still running: each ends normally with its output
// flushed, and idle device threads do not wake. The program is devices_at_exit.cpp.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/wav_file.h"
#include "platform/audio/wave_types.h"
#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

uint32_t littleEndian32(const std::string& bytes, std::size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

class DevicesAtExit : public ::testing::Test {
protected:
    void SetUp() override {
        // One second of 8 kHz mono samples for wave-in to record from.
        std::string samples(16000, '\x01');
        m_root.writeFile("in.wav", platform::wavHeader(platform::WaveFormat::pcm(8000, 1, 16),
                                                       static_cast<uint32_t>(samples.size())) +
                                       samples);
    }

    test::ProgramRun run(const std::string& audio, const std::vector<std::string>& extra) {
        std::vector<std::string> args{
            DEVICES_AT_EXIT,       "--root", m_root.path(), "--audio",  audio, "--audio-in",
            m_root.host("in.wav"), "--keys", "-",           "--serial", "pty"};
        args.insert(args.end(), extra.begin(), extra.end());
        return test::runProgram(args, m_root.path(), 20000);  // a hang at exit fails, status 137
    }

    test::TempDeviceRoot m_root;
};

TEST_F(DevicesAtExit, EndsNormallyWithEveryDeviceThreadRunning) {
    struct Case {
        const char* label;
        const char* ending;  // "" returns from main
    };
    for (const Case& c : {Case{"return from main", ""}, Case{"exit()", "--exit"}}) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> extra;
        if (*c.ending)
            extra.push_back(c.ending);
        test::ProgramRun r = run("null:paced", extra);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "devices open\n");  // still buffered as the program ended
        EXPECT_NE(r.err.find("COM1: is /dev/"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("has not stopped"), std::string::npos) << r.err;
    }
}

TEST_F(DevicesAtExit, CaptureStillOpenIsFinishedWhole) {
    const std::string folder = m_root.host("captures");
    // Waits for the buffer to be written, so what is checked is the header fixed at exit.
    test::ProgramRun r = run("wav:" + folder + ",instant", {"--played"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "devices open\n");
    const std::string capture = test::readHostFile(folder + "/waveout-1.wav");
    ASSERT_EQ(capture.size(), platform::kWavHeaderBytes + 32000);  // the whole buffer, instantly
    EXPECT_EQ(littleEndian32(capture, 4), capture.size() - 8);     // the header was fixed at exit
    EXPECT_EQ(littleEndian32(capture, 40), 32000u);
}

TEST_F(DevicesAtExit, IdleDeviceThreadsDoNotWake) {
    test::ProgramRun r = run("null:paced", {"--idle-ms", "1000"});
    ASSERT_EQ(r.status, 0) << r.err;
    unsigned long wakeUps = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "wake-ups %lu", &wakeUps), 1) << r.out;
    // Pollers would wake tens of times a second; a stray signal or two is not a poll.
    EXPECT_LE(wakeUps, 2u) << r.out;
    EXPECT_NE(r.out.find("\ndevices open\n"), std::string::npos) << r.out;
}

}  // namespace
