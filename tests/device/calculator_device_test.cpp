// The calculator as a user reaches it: orlam on a test root, the calculator's key and the tools
// menu's item, equations typed by their chords; and shell-harness calc for the silent evaluation
// the editor uses and for how results are said. Checked on the transcript ("mN." for message N).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"

namespace {

using test::inOrder;
using test::press;
using test::presses;
using test::typed;
using Texts = std::vector<std::string>;

constexpr const char* kStart = test::kEverydayStart;
using test::kParameterFile;
constexpr int kRunLimitExit = 3;
constexpr int kAfterScriptMs = 12000;
constexpr int kTypeMs = 500;  // between typed characters: each is echoed

// Default key-map codes the scripts type.
constexpr uint16_t kCalculator = 0x63;
constexpr uint16_t kBack = 0x1A;
constexpr uint16_t kConfirm = 0x05;
constexpr uint16_t kClear = 0x19;
constexpr uint16_t kPrevious = 0x82;
constexpr uint16_t kNext = 0x9E;
constexpr uint16_t kLast = 0x1F;
constexpr uint16_t kReadAll = 0xED;
constexpr uint16_t kSpace = 0x20;
constexpr int kToolsItem = 9;

const char kMainMenu[] = "m172. m238.";  // said each time the calculator gives the menu back

class Calculator : public ::testing::Test {
protected:
    Calculator() { device.root().writeFile(kParameterFile, test::kTestVoiceParameters); }

    test::HarnessRun orlam(const std::string& keys) {
        const std::string script = std::string(kStart) + "wait 3000\n" + keys;
        return test::runHarness(
            device, ORLAM,
            {"--run-for", std::to_string(test::scriptMs(script) + kAfterScriptMs), "--time-scale",
             "5"},
            script, 120000);
    }
    test::HarnessRun harness(const std::vector<std::string>& args) {
        return test::runHarness(device, SHELL_HARNESS, args, "");
    }

    const test::TestDevice device{{.testVoice = true}};
};

std::string line(const std::string& text) {
    return typed(text, kTypeMs);
}

// One run walks the calculator's paths: a result at '=', a lone name, reading the line, a parse
// failure, the line's ends, asked values (one refused), leaving from a question, and the tools
// menu's item with an empty line that ends it.
TEST_F(Calculator, AnswersAsTheUserTypesAndAsksForUnknownValues) {
    const test::HarnessRun r = orlam(
        press(kCalculator) + line("2+3=") + press(kClear, 1500) + line("x=") + press(kReadAll) +
        press(kClear, 1500) + line("2+3; 45") + press(kReadAll, 4000) + press(kClear, 1500) +
        line("(1+2") + press(kConfirm) + press(kClear, 1500) + press(kPrevious, 1500) +
        press(kLast, 1500) + line("a*b") + press(kConfirm) + line("1,5") + press(kConfirm) +
        line("2") + press(kConfirm) + press(kClear, 1500) + line("y*2") + press(kConfirm) +
        line("1.2.3") + press(kConfirm) + press(kBack) + test::openMainMenuItem(kToolsItem) +
        presses(kNext, 5, 1000) + press(kSpace) + press(kClear, 1500) + press(kConfirm));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_TRUE(
        inOrder(r.spoken, {"m178.", "2",       "plus",      "3",       "=",       "5",
                           "m190.", "iks",     "równa się", "x",       "=",       "m190.",
                           "2+3",   ";",       "45",        "m190.",   "m179.",   "m190.",
                           "m188.", "m189.",   "m180. a",   "m180. b", "=",       "3",
                           "m190.", "m180. y", "m191.",     "m180. y", kMainMenu, "tools_menu 5.",
                           "m178.", "m190.",   kMainMenu}))
        << testing::PrintToString(Texts(r.spoken.begin() + 60, r.spoken.end()));
}

TEST_F(Calculator, EvaluatesSilentlyWithinTheRoomGiven) {
    struct Case {
        std::vector<std::string> args;
        std::string printed;
    };
    std::string thousand = "1";
    std::string values = "1";
    for (int i = 2; i <= 1000; ++i) {
        thousand += ";" + std::to_string(i);
        values += " " + std::to_string(i);
    }
    const std::vector<Case> cases = {
        {{"calc", "2*3;4"}, "1 2 6 4"},
        {{"calc", "(1+2"}, "0 0"},
        {{"calc", thousand}, "1 1000 " + values},
        {{"calc", "--room", "2", "1;2;3"}, "1 2 1 2"},
    };
    for (const Case& c : cases) {
        const test::HarnessRun r = harness(c.args);
        ASSERT_EQ(r.program.status, 0) << r.program.err;
        EXPECT_EQ(r.program.out, c.printed + "\n") << c.args.back().substr(0, 20);
    }
}

TEST_F(Calculator, SaysResultsByTheirDigitsAndNamesWhatIsNoNumber) {
    const test::HarnessRun r = harness(
        {"calc", "--format", "5", "2.5", "-0.25", "1e20", "nan", "1e-310", "-inf", "inf", "1e308"});
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(r.spoken,
              (Texts{"5", "2", ",", "5", "-0", ",", "25", "100000000000000", "m187.", "6", "m182.",
                     "m183.", "m184.", "m185.", "100000000000000", "m187.", "294"}))
        << testing::PrintToString(r.spoken);
}

}  // namespace
