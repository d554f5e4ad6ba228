// The stopwatch and the countdown timer driven as their user drives them: orlam on a generated
// test root, each reached from the main menu by its key, on scaled device time. The stopwatch
// runs on after it is left and answers the hot keys; the countdown is set.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"

namespace {

using test::inOrder;
using test::press;

constexpr char kStart[] = "rtc 2024-03-05 09:05:00 2\nbattery mv 4012\nbattery percent 87\n";
using test::kParameterFile;
constexpr int kRunLimitExit = 3;
constexpr int kStep = 1500;            // device ms after most keys
constexpr int kAfterScriptMs = 15000;  // the start-up before the script runs

// Built-in codes of the keys the script presses.
constexpr uint16_t kStopwatch = 0x73;
constexpr uint16_t kCountdown = 0xA9;
constexpr uint16_t kStopwatchTime = 0xA1;
constexpr uint16_t kStopwatchStartStop = 0x86;
constexpr uint16_t kBack = 0x1A;
constexpr uint16_t kNext = 0x9E;
constexpr uint16_t kPrevious = 0x82;
constexpr uint16_t kReset = 0x63;

using Texts = std::vector<std::string>;

bool startsWith(const std::string& text, const std::string& head) {
    return text.rfind(head, 0) == 0;
}

class OrlamClocks : public ::testing::Test {
protected:
    OrlamClocks() { device.root().writeFile(kParameterFile, test::kTestVoiceParameters); }

    test::HarnessRun run(const std::string& keys) {
        const std::string script = std::string(kStart) + "wait 3000\n" + keys;
        const std::vector<std::string> args = {
            "--run-for", std::to_string(test::scriptMs(script) + kAfterScriptMs), "--time-scale",
            "10"};
        return test::runHarness(device, ORLAM, args, script, 180000);
    }

    const test::TestDevice device{{.testVoice = true}};
};

// The stopwatch started, stopped after 5 s, resumed for 3 s and stopped again, a lap read while
// stopped, reset; started again and left: the main menu's hot keys read and stop it. Then a
// one-minute countdown is set.
TEST_F(OrlamClocks, StopwatchAndCountdownFromTheMainMenu) {
    const test::HarnessRun r = run(
        press(kStopwatch, kStep) + press(kNext, 5000) + press(kNext, kStep) + press(kNext, 3000) +
        press(kNext, kStep) + press(kPrevious, kStep) + press(kReset, kStep) + press(kNext, 2000) +
        press(kBack, kStep) + press(kStopwatchTime, kStep) + press(kStopwatchStartStop, kStep) +
        press(kCountdown, kStep) + press('0', 500) + press('1', kStep));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    const Texts& said = r.spoken;
    EXPECT_TRUE(inOrder(
        said, {"m136.", "m129.", "m242.", "m129.", "m242.", "m138.", "m129.", "m242.", "m116."}))
        << testing::PrintToString(said);
    // The durations said: 5 s at the first stop, 8 s at the second (it resumed), the lap while
    // stopped the same 8 s (no lap read before), then the hot key's reading of about 3.5 s.
    Texts durations;
    for (const std::string& line : said)
        if (line.find(" m127") != std::string::npos)
            durations.push_back(line.substr(0, line.find(" m127")));
    EXPECT_EQ(durations, (Texts{"5", "8", "8", "3"})) << testing::PrintToString(said);
    EXPECT_TRUE(std::count(said.begin(), said.end(), "m130 m200")) << testing::PrintToString(said);
}

// A one-minute game: no hours, one minute; player A's key starts B's clock, which ticks until
// it runs out.
TEST_F(OrlamClocks, ChessClockGameRunsOut) {
    constexpr uint16_t kConfirm = 0x05;
    constexpr uint16_t kPlayerA = 0x2E;
    const std::string script = std::string(kStart) + "wait 3000\n" + press(kConfirm, kStep) +
                               press('1', 500) + press(kConfirm, 4000) + press(kPlayerA, 64000) +
                               press(kBack, kStep);
    const test::HarnessRun r = test::runHarness(
        device, SHELL_HARNESS, {"--time-scale", "20", "app", "chessclock"}, script, 120000);
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken, {"m569.", "m574.", "m116.", "m568 m200", "m573.", "m571 m570"}))
        << testing::PrintToString(r.spoken);
    auto cues = [&r](const std::string& name) {
        return std::count_if(r.transcript.begin(), r.transcript.end(), [&](const std::string& l) {
            return startsWith(l, "cue\t") && l.find(name) != std::string::npos;
        });
    };
    EXPECT_EQ(cues("gong_pocz"), 1);
    EXPECT_GE(cues("zegar2.wav"), 30);
    EXPECT_EQ(cues("zegar1.wav"), 0);
    EXPECT_EQ(cues("gong_ko"), 1);
}

}  // namespace
