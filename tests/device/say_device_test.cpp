// shell-harness say on a generated test root with the test voice: a text spelt out by the system
// voice, its comma named by the language's dictionary at the saved punctuation level or not.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/device/test_device.h"
#include "tests/support/child_process.h"

namespace {

constexpr char kParameters[] = "FlashDisk/Vondrel_parametry/parametry.vdl";
constexpr char kDictionary[] = "FlashDisk/Vondrel/Languages/Polish/character_dictionary.vdl";

// The defaults with field 6, the system punctuation level, set to `level`.
std::string parametersWithLevel(int level) {
    return "0,100,50,50,0," + std::to_string(level) +
           ",1,0,0,0,0,32,1,300,1,-1,0,0,100,50,50,0,5400,16000,0,40,0,2056,15,0,0,4,"
           "2000,0,0,29,0,0,5,1,1,10,100,100";
}

// The line in the dictionary's own encoding (UTF-16LE), after the lines the image has.
std::string utf16Line(const std::string& ascii) {
    std::string bytes;
    for (char c : ascii + "\r\n") {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

test::HarnessRun runSay(const test::TestDevice& device, const std::string& text) {
    return test::runHarness(device, SHELL_HARNESS, {"say", text}, "", 30000);
}

class ShellSay : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string dictionary = device.root().readFile(kDictionary);
        ASSERT_FALSE(dictionary.empty()) << "the image's Polish dictionary";
        device.root().writeFile(kDictionary, dictionary + utf16Line("2c=PRZECINEK"));
    }
    const test::TestDevice device{{.testVoice = true}};
};

TEST_F(ShellSay, TheCommaIsNamedOnlyAtALevelThatHoldsIt) {
    const struct {
        int level;
        std::string spoken;
    } kCases[] = {
        {3, "a PRZECINEK b."},
        {0, "a  b."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.level);
        device.root().writeFile(kParameters, parametersWithLevel(c.level));
        const test::HarnessRun run = runSay(device, "a,b");
        ASSERT_EQ(run.program.status, 0) << run.program.out << run.program.err;
        EXPECT_EQ(run.spoken, std::vector<std::string>{c.spoken});
    }
}

}  // namespace
