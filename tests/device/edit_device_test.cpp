// shell-harness edit on a generated test root with the test voice: the line editor typed through
// the whole shell, each entry's result, ending key and text, what it says and its full-text cue.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/wav_file.h"
#include "tests/device/test_device.h"
#include "tests/support/child_process.h"

namespace {

constexpr char kMaxCue[] = "cue\t\\\\Flashdisk\\\\Vondrel\\\\Sounds\\\\parameter_max.wav\tsync";

// Each key after the answer before it has been said.
std::string typed(const std::vector<uint16_t>& codes) {
    std::string script = "wait 1000\n";
    for (uint16_t code : codes)
        script += "press " + test::chordKeys(code) + "\nwait 3000\n";
    return script;
}

test::HarnessRun runEdit(const test::TestDevice& device, const std::vector<uint16_t>& codes,
                         const std::vector<std::string>& options) {
    std::vector<std::string> args = {"edit"};
    args.insert(args.end(), options.begin(), options.end());
    return test::runHarness(device, SHELL_HARNESS, args, typed(codes));
}

class ShellEdit : public ::testing::Test {
protected:
    const test::TestDevice device{{.testVoice = true}};
};

TEST_F(ShellEdit, EntriesEndWithTheirResultKeyAndText) {
    const struct {
        const char* label;
        std::vector<std::string> options;
        std::vector<uint16_t> keys;
        std::string out;
    } kCases[] = {
        {"typing replaces the base name",
         {"--text", "notatka.txt"},
         {'x', 0x0005},
         "edit 5 0x0005 x.txt\n"},
        {"a move first inserts in place",
         {"--text", "notatka.txt"},
         {0x0082, 'x', 0x0005},
         "edit 12 0x0005 notatxka.txt\n"},
        {"back escapes", {"--text", "notatka.txt"}, {0x001A}, "edit -1 0x0000 notatka.txt\n"},
        {"mask 1", {"--mask", "1"}, {'a', '+', '5', 0x0005}, "edit 2 0x0005 +5\n"},
        {"an emptied entry comes back", {"--text", "abc"}, {0x0004, 0x0005}, "edit 3 0x0005 abc\n"},
        {"the first key",
         {"--text", "notatka.txt", "--first-key", "0x0078"},
         {0x00B4},
         "edit 5 0x00B4 x.txt\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        const test::HarnessRun run = runEdit(device, c.keys, c.options);
        ASSERT_EQ(run.program.status, 0) << run.program.out << run.program.err;
        EXPECT_EQ(run.program.out, c.out);
    }
}

TEST_F(ShellEdit, NextAtTheEndSaysSo) {
    const test::HarnessRun run = runEdit(device, {0x009E, 0x0005}, {"--text", "ab"});
    ASSERT_EQ(run.program.status, 0) << run.program.out << run.program.err;
    EXPECT_EQ(run.program.out, "edit 2 0x0005 ab\n");
    EXPECT_EQ(run.spoken, std::vector<std::string>{"m189."});
}

TEST_F(ShellEdit, AFullTextRefusesALetterWithTheMaximumCue) {
    const std::string samples(4410, '\x10');
    device.root().writeFile("FlashDisk/Vondrel/Sounds/parameter_max.wav",
                            platform::wavHeader(platform::WaveFormat::pcm(22050, 1, 16),
                                                static_cast<uint32_t>(samples.size())) +
                                samples);
    const std::string full(259, 'a');
    const test::HarnessRun run = runEdit(device, {0x009E, 'b', 0x0005}, {"--text", full});
    ASSERT_EQ(run.program.status, 0) << run.program.out << run.program.err;
    EXPECT_EQ(run.program.out, "edit 259 0x0005 " + full + "\n");
    EXPECT_EQ(std::count(run.transcript.begin(), run.transcript.end(), kMaxCue), 1)
        << ::testing::PrintToString(run.transcript);
}

}  // namespace
