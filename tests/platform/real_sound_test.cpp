// The real sink against a sound server of the test's own: a tone reaches it whole and in time,
// auto says what it chose, real without any output is refused before anything runs, and a
// server that dies mid-run leaves the program running to its end.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/sound_server.h"
#include "tests/support/temp_device_root.h"

namespace {

// Where neither a sound server nor an ALSA card can be found.
const std::vector<std::string> kNoOutput = {"PULSE_SERVER=unix:/nonexistent/native",
                                            "ALSA_CONFIG_PATH=/nonexistent"};

class RealSound : public testing::Test {
protected:
    test::ProgramRun demo(const std::vector<std::string>& environment,
                          const std::vector<std::string>& args) {
        std::vector<std::string> all = {"/usr/bin/env"};
        all.insert(all.end(), environment.begin(), environment.end());
        all.push_back(PLATFORM_DEMO);
        all.push_back("--root");
        all.push_back(root.path());
        all.insert(all.end(), args.begin(), args.end());
        return test::runProgram(all, root.path(), 60000);
    }
    test::TempDeviceRoot root;
};

TEST_F(RealSound, ATonePlaysWholeThroughTheServer) {
    test::SoundServer server;
    if (!server.available())
        GTEST_SKIP() << server.reason();
    ASSERT_TRUE(server.startRecording());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const test::ProgramRun run =
        demo({"PULSE_SERVER=" + server.address()},
             {"--audio", "auto", "tone", "--rate", "22050", "--freq", "440", "--ms", "1000"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<int16_t> samples = server.stopRecording();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("audio: real (pulse)"), std::string::npos) << run.err;

    // The span from the first to the last loud sample is the tone's length, within 10 %.
    std::size_t first = samples.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] > 4000 || samples[i] < -4000) {
            first = std::min(first, i);
            last = i;
        }
    }
    ASSERT_LT(first, last) << samples.size() << " samples recorded, none loud";
    const double seconds = static_cast<double>(last - first) / test::SoundServer::kRecordRate;
    EXPECT_NEAR(seconds, 1.0, 0.1);
    // Speech-like level all through, not a click at each end: 300 ms windows each loud.
    const std::size_t window = test::SoundServer::kRecordRate * 3 / 10;
    for (std::size_t at = first; at + window <= last; at += window)
        EXPECT_GT(test::rms(samples, at, at + window), 2000.0) << at;
}

TEST_F(RealSound, WithoutAnyOutputAutoIsSilentAndRealIsRefused) {
    const test::ProgramRun silent = demo(kNoOutput, {"--audio", "auto", "tone", "--ms", "200"});
    EXPECT_EQ(silent.status, 0) << silent.err;
    EXPECT_NE(silent.err.find("audio: no sound device, speaking silently"), std::string::npos)
        << silent.err;
    const test::ProgramRun refused = demo(kNoOutput, {"--audio", "real", "tone", "--ms", "200"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("audio: no sound output: "), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out.find("done"), std::string::npos);  // refused before anything ran
}

TEST_F(RealSound, AServerDyingMidRunLeavesTheProgramRunning) {
    test::SoundServer server;
    if (!server.available())
        GTEST_SKIP() << server.reason();
    // The server dies once the program has opened its output: a kill at a fixed time could come
    // before a slow start reached the server, and the program was then refused its output.
    test::RunningProgram demo(
        {"/usr/bin/env", "PULSE_SERVER=" + server.address(), PLATFORM_DEMO, "--root", root.path(),
         "--audio", "auto", "tone", "--ms", "3000", "--buffers", "12"},
        root.path());
    ASSERT_TRUE(demo.started());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (demo.errorsSoFar().find("audio: ") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // into the 3 s tone
    server.kill();
    const test::ProgramRun run = demo.finish(60000);
    ASSERT_NE(run.err.find("audio: real (pulse)"), std::string::npos) << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("12 buffers, 12 done in order"), std::string::npos) << run.out;
}

}  // namespace
