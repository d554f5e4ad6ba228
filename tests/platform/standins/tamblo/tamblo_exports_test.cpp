// What libTamblo.so shows the linker (exactly the 52 engine calls; the only library of the
// image that needs libmpg123 and libsonic), and tmb-play run as a program.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "Tamblo.h"
#include "tests/platform/standins/tamblo/mp3_fixture.h"
#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

using test::commandOutput;

TEST(TambloExports, ExactlyTheFiftyTwoEngineCalls) {
    std::set<std::string> expected;
#define TAMBLO_NAME(name) expected.insert(#name);
    TAMBLO_BOUND_EXPORTS(TAMBLO_NAME)
#undef TAMBLO_NAME
    ASSERT_EQ(expected.size(), 52u);
    std::istringstream lines(commandOutput(std::string("nm -D --defined-only ") + TAMBLO_LIBRARY));
    std::set<std::string> engineCalls;
    std::string address, type, name;
    while (lines >> address >> type >> name) {
        if (name.rfind("tmb_", 0) == 0)
            engineCalls.insert(name);
    }
    EXPECT_EQ(engineCalls, expected);
}

TEST(TambloExports, OnlyTheEngineNeedsTheDecoderAndTempoLibraries) {
    int engines = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DEVICE_IMAGE_DIR)) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".so" && file.find(".so.") == std::string::npos)
            continue;
        const std::string needs = commandOutput("readelf -d '" + entry.path().string() + "'");
        const bool engine = file == "libTamblo.so";
        engines += engine;
        EXPECT_EQ(needs.find("[libmpg123.so") != std::string::npos, engine) << file;
        EXPECT_EQ(needs.find("[libsonic.so") != std::string::npos, engine) << file;
    }
    EXPECT_EQ(engines, 1);
}

TEST(TmbPlay, PrintsTheDurationEveryStatusAndTheResult) {
    test::TempDeviceRoot root;
    root.makeFolder("FlashDisk/Vondrel");
    root.makeFolder("captures");
    ASSERT_TRUE(test::makeToneMp3(root.host("FlashDisk/tone.mp3"), {}, {"-b", "64"}));
    const test::ProgramRun run = test::runProgram(
        {TMB_PLAY, "--root", root.path(), "--audio", "wav:" + root.host("captures"), "--time-scale",
         "10", "--start", "300", "--tempo", "2", "--gain", "-4", "\\FlashDisk\\tone.mp3"},
        root.path());
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "duration 1000");
    std::getline(lines, line);
    EXPECT_EQ(line, "status 0 300");
    int news = 0;
    while (std::getline(lines, line) && line.rfind("status 2 ", 0) == 0)
        ++news;
    EXPECT_GE(news, 3);
    EXPECT_EQ(line, "status 1 1000");
    std::getline(lines, line);
    EXPECT_EQ(line, "result 1");
    const std::string events = test::readHostFile(root.host("captures/audio-events.log"));
    EXPECT_NE(events.find("tamblo tempo factor=2.000"), std::string::npos) << events;
    EXPECT_NE(events.find("tamblo gain db=-4.0"), std::string::npos);
    test::Capture heard;
    ASSERT_TRUE(test::readCapture(root.host("captures/waveout-1.wav"), heard));
    EXPECT_NEAR(heard.ms(), 350, 15);

    const test::ProgramRun refused =
        test::runProgram({TMB_PLAY, "--root", root.path(), "\\FlashDisk\\none.mp3"}, root.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("duration 0\nresult 0\n"), std::string::npos) << refused.out;
    EXPECT_EQ(test::runProgram({TMB_PLAY, "--tempo", "x", "a.mp3"}, root.path()).status, 2);
}

}  // namespace
