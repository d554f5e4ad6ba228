// shell-harness keys on a generated test root with the test voice: prompts a key cuts short, the
// letter modes, the long pause press and the idle and sleep limits, through the whole shell.

#include <gtest/gtest.h>

#include <KeyCode.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/device/test_device.h"
#include "tests/support/child_process.h"

namespace {

// parametry.vdl's built-in fields; idleLimit is field 14 and sleepLimit field 23.
constexpr char kDefaults[] =
    "0,100,50,50,0,0,1,0,0,0,0,32,1,300,1,-1,0,0,100,50,50,0,5400,16000,0,40,0,2056,15,0,0,4,"
    "2000,0,0,29,0,0,5,1,1,10,100,100";
using test::kParameterFile;

// Keys come after the answer before them has been said (a key pressed over speech is taken
// as it is, without modes, as on the device); a key read rounds 1000 polls of 4-5 ms.
constexpr char kAfterPrompts[] = "wait 8000\n";
constexpr char kAfterAnswer[] = "\nwait 5000\n";
constexpr char kIdleRounds[] = "wait 40000\n";  // a few key-read rounds

std::string press(uint16_t code) {
    return "press " + test::chordKeys(code) + kAfterAnswer;
}

test::HarnessRun runKeys(const test::TestDevice& device, const std::string& script,
                         const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = {"keys"};
    args.insert(args.end(), options.begin(), options.end());
    return test::runHarness(device, SHELL_HARNESS, args, script);
}

bool startsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

using Texts = std::vector<std::string>;

class ShellKeys : public ::testing::Test {
protected:
    const test::TestDevice device{{.testVoice = true}};
};

TEST_F(ShellKeys, AKeyDuringTheGreetingCutsThePromptsShortAndIsAnsweredFirst) {
    const test::HarnessRun run =
        runKeys(device, "wait 300\n" + press(0x009E) + "press power\n", {"--long", "134"});
    ASSERT_EQ(run.program.status, 0) << run.program.out << run.program.err;
    ASSERT_EQ(run.spoken.size(), 2u) << ::testing::PrintToString(run.spoken);
    EXPECT_TRUE(startsWith(run.spoken[0], "m134 ")) << run.spoken[0];
    EXPECT_EQ(run.spoken[1], "m3. 158");
    EXPECT_EQ(run.program.out, "key 0x009E\nkeys: 1 keys\n");
    EXPECT_EQ(device.root().readFile(kParameterFile), kDefaults);
}

TEST_F(ShellKeys, WithoutAKeyTheThreePromptsAreSaid) {
    const test::HarnessRun run =
        runKeys(device, std::string(kIdleRounds) + "press power\n", {"--long", "134"});
    ASSERT_EQ(run.program.status, 0) << run.program.out << run.program.err;
    ASSERT_EQ(run.spoken.size(), 3u) << ::testing::PrintToString(run.spoken);
    EXPECT_TRUE(startsWith(run.spoken[0], "m134 ")) << run.spoken[0];
    EXPECT_EQ(Texts(run.spoken.begin() + 1, run.spoken.end()), (Texts{"m135.", "m136."}));
    EXPECT_EQ(run.program.out, "keys: 0 keys\n");
}

TEST_F(ShellKeys, TheModeKeysSayTheirStateAndTranslateLetters) {
    const test::HarnessRun run =
        runKeys(device, kAfterPrompts + press(0x1082) + press(0x0061) + press(0x1082) +
                            press(0x109E) + press(0x006A) + "press power\n");
    ASSERT_EQ(run.program.status, 0) << run.program.out << run.program.err;
    EXPECT_EQ(run.spoken,
              (Texts{"m134.", "m135.", "m136.", "m490.", "m109. 65", "m489.", "m492.", "48"}));
    EXPECT_EQ(run.program.out, "key 0x0041\nkey 0x0030\nkeys: 2 keys\n");
}

// The long-press key is the recorder's global key: without the recorder it is taken and logged.
TEST_F(ShellKeys, APauseHeldOverASecondIsTheLongPressKey) {
    const test::HarnessRun run =
        runKeys(device, std::string(kAfterPrompts) + "press pause for 1500" + kAfterAnswer +
                            "press pause for 600" + kAfterAnswer + "press power\n");
    ASSERT_EQ(run.program.status, 0) << run.program.out << run.program.err;
    EXPECT_EQ(run.spoken, (Texts{"m134.", "m135.", "m136.", "-32768"}));
    EXPECT_EQ(run.program.out, "key 0x8000\nkeys: 1 keys\n");
    EXPECT_NE(device.root().readFile("FlashDisk/Vondrel/Errors.log").find("runRecorder"),
              std::string::npos);
}

// The built-in fields with idleLimit and sleepLimit replaced.
std::string parametersWith(const std::string& idleLimit, const std::string& sleepLimit) {
    std::string text = kDefaults;
    const std::string idleField = ",300,";
    text.replace(text.find(idleField), idleField.size(), "," + idleLimit + ",");
    const std::string sleepField = ",5400,";
    text.replace(text.find(sleepField), sleepField.size(), "," + sleepLimit + ",");
    return text;
}

TEST_F(ShellKeys, IdleAndSleepLimitsRequestSleep) {
    const struct {
        const char* label;
        const char* book;  // VONDREL_FAROVEN_DOUBLE, or null
        const char* idleLimit;
        const char* sleepLimit;
        const char* out;
    } kCases[] = {
        {"idle limit 2, no book", nullptr, "2", "5400", "keys: sleep requested\n"},
        {"a book playing: sleep limit 2", "open,progressing", "300", "2",
         "keys: sleep requested\n"},
        {"a book playing: idle limit 2 alone never fires", "open,progressing", "2", "5400",
         "keys: 0 keys\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        device.root().writeFile(kParameterFile, parametersWith(c.idleLimit, c.sleepLimit));
        const test::ScopedEnv book("VONDREL_FAROVEN_DOUBLE", c.book ? c.book : "");
        const test::HarnessRun run = runKeys(device, std::string(kIdleRounds) + "press power\n");
        EXPECT_EQ(run.program.status, 0) << run.program.err;
        EXPECT_EQ(run.program.out, c.out);
        EXPECT_EQ(run.spoken, (Texts{"m134.", "m135.", "m136."}));
    }
}

// The device times of the codec's register-4 writes from the first sound written (the prompts
// follow the boot, whose last step starts the keeper) to the last.
std::vector<double> keeperWrites(const std::string& log) {
    std::vector<double> times;
    bool speaking = false;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        speaking = speaking || line.find(" write buffer=") != std::string::npos;
        if (speaking && line.find(" codec reg=4 ") != std::string::npos)
            times.push_back(std::atof(line.c_str()));
    }
    return times;
}

TEST_F(ShellKeys, TheVolumeKeeperWritesTheCodecVolumeThroughTheRun) {
    // Real time, so a gap is the keeper's and not a stall of the host multiplied by a scale.
    const std::string audio = device.path() + "/.run/audio";
    const test::HarnessRun run = test::runHarness(
        device, SHELL_HARNESS, {"--audio", "wav:" + audio, "--time-scale", "1", "keys"},
        "wait 2000\npress power\n");
    ASSERT_EQ(run.program.status, 0) << run.program.out << run.program.err;
    const std::vector<double> times =
        keeperWrites(device.root().readFile(".run/audio/audio-events.log"));
    ASSERT_GE(times.size(), 2u);
    const double span = times.back() - times.front();
    ASSERT_GE(span, 2000);
    // Every 50 ms (speech adds its own writes); each gap is bounded with room for a loaded
    // host's stall: a quiet run keeps them under 100 ms.
    EXPECT_GE(times.size(), static_cast<std::size_t>(span / 60));
    double longest = 0;
    for (std::size_t i = 1; i < times.size(); ++i)
        longest = std::max(longest, times[i] - times[i - 1]);
    EXPECT_LE(longest, 250.0);
    RecordProperty("longest_gap_ms", std::to_string(longest));
}

}  // namespace
