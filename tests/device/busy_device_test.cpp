// shell-harness busy on a generated test root: the key poller over the real keyboard library
// hands every scripted key over once, across back-to-back runs, while the busy tick plays.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/device/test_device.h"
#include "tests/support/child_process.h"
#include "tests/support/text_lines.h"

namespace {

constexpr char kBookmarkCue[] = "cue\t\\\\Flashdisk\\\\Vondrel\\\\Sounds\\\\bookmark.wav\tasync";
constexpr char kZegar1Cue[] = "cue\t\\\\Flashdisk\\\\Vondrel\\\\Sounds\\\\zegar1.wav\tsync";

// The dots of chord mask `mask` (dot 1 to 8 on 0x04, 0x02, 0x01, 0x08, 0x40, 0x20, 0x80,
// 0x10): the test folder's chord table gives code C for mask C.
std::string dotsOf(int mask) {
    static const int kDotBits[8] = {0x04, 0x02, 0x01, 0x08, 0x40, 0x20, 0x80, 0x10};
    std::string dots;
    for (int dot = 0; dot < 8; ++dot)
        if (mask & kDotBits[dot])
            dots += static_cast<char>('1' + dot);
    return dots;
}

// Presses each key at its device ms on the script's timeline (a press holds 60 ms, then 60 up).
std::string keyScript(const std::vector<std::pair<int, int>>& keysAt) {
    std::string script;
    int cursor = 0;
    for (const auto& [at, key] : keysAt) {
        script += "wait " + std::to_string(at - cursor) + "\npress " + dotsOf(key) + "\n";
        cursor = at + 120;
    }
    return script;
}

struct BusyRun {
    test::ProgramRun run;
    std::vector<std::string> polls;
    std::vector<std::string> transcript;
};

BusyRun runBusy(const test::TestDevice& device, const std::string& script,
                const std::vector<std::string>& arguments) {
    const std::string folder = device.path() + "/.run";
    std::filesystem::create_directories(folder);
    device.root().writeFile(".run/keys.txt", script);
    std::vector<std::string> command = {SHELL_HARNESS,
                                        "--root",
                                        device.path(),
                                        "--keys",
                                        folder + "/keys.txt",
                                        "--transcript",
                                        folder + "/said.txt",
                                        "--audio",
                                        "null:paced",
                                        "--time-scale",
                                        "20",
                                        "busy"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    BusyRun busy{test::runProgram(command, folder), {}, {}};
    std::istringstream out(busy.run.out);
    for (std::string line; std::getline(out, line);)
        if (line.rfind("poll ", 0) == 0)
            busy.polls.push_back(line);
    busy.transcript = test::lines(test::readHostFile(folder + "/said.txt"));
    return busy;
}

int count(const std::vector<std::string>& lines, const std::string& line) {
    int n = 0;
    for (const std::string& each : lines)
        n += each == line;
    return n;
}

TEST(ShellBusy, ThreeRunsHandSixKeysOverOnceInOrderWithBookmarkTicks) {
    test::TestDevice device;
    // Two keys in the middle of each 3000 ms run, clear of the runs' ends.
    const std::vector<std::pair<int, int>> keys = {{700, 0x61},  {1300, 0x62}, {3700, 0x1B},
                                                   {4300, 0x05}, {6700, 0xC3}, {7300, 0x7E}};
    const BusyRun busy = runBusy(device, keyScript(keys), {"3000", "--runs", "3"});
    ASSERT_EQ(busy.run.status, 0) << busy.run.err;
    const std::vector<std::string> expected = {"poll 0x0061", "poll 0x0062", "poll 0x001B",
                                               "poll 0x0005", "poll 0x00C3", "poll 0x007E"};
    EXPECT_EQ(busy.polls, expected) << busy.run.out;
    EXPECT_NE(busy.run.out.find("busy: 6 keys\n"), std::string::npos) << busy.run.out;
    const int ticks = count(busy.transcript, kBookmarkCue);
    EXPECT_GE(ticks, 3 * 2);
    EXPECT_LE(ticks, 3 * 4);
    EXPECT_EQ(busy.transcript.size(), static_cast<std::size_t>(ticks));
}

TEST(ShellBusy, OneRunTicksTwoToFourTimesWithTheChosenSound) {
    struct Row {
        const char* tick;
        const char* cue;
    };
    for (const Row& row : {Row{"bookmark", kBookmarkCue}, Row{"zegar1", kZegar1Cue}}) {
        test::TestDevice device;
        const BusyRun busy =
            runBusy(device, keyScript({{800, 0x61}}), {"3000", "--tick", row.tick});
        ASSERT_EQ(busy.run.status, 0) << busy.run.err;
        EXPECT_EQ(busy.polls, std::vector<std::string>{"poll 0x0061"}) << row.tick;
        const int ticks = count(busy.transcript, row.cue);
        EXPECT_GE(ticks, 2) << row.tick;
        EXPECT_LE(ticks, 4) << row.tick;
        EXPECT_EQ(busy.transcript.size(), static_cast<std::size_t>(ticks)) << row.tick;
    }
}

TEST(ShellBusy, BadUsageIsRefused) {
    test::TestDevice device;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"x"}, {"100", "--runs", "0"}, {"100", "--tick", "gong"}}) {
        const BusyRun busy = runBusy(device, "", arguments);
        EXPECT_EQ(busy.run.status, 2) << busy.run.out;
    }
}

}  // namespace
