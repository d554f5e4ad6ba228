// The common options: values reach the platform, other arguments pass through in order (all
// of them after "--"), and bad values, unknown options and files that cannot be written are
// refused with a message.

#include "platform/base/options.h"

#include <gtest/gtest.h>

#include "platform/base/clock.h"
#include "platform/base/random.h"
#include "platform/storage/disk_space.h"
#include "platform/base/settings.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace platform;

// Runs the parser on a command line built from args, with a program name in slot 0. The argv
// entries point into args, which is taken by value so that the characters are writable and live
// until parse returns.
bool parse(std::vector<std::string> args, std::vector<std::string>& rest, std::string& error,
           Options& options) {
    std::vector<char*> argv{const_cast<char*>("prog")};
    for (std::string& arg : args)
        argv.push_back(arg.data());
    return options.parse(static_cast<int>(argv.size()), argv.data(), rest, error);
}

TEST(Options, CommonOptionsApplyAndOthersPassThrough) {
    test::TempDeviceRoot root;
    root.makeFolder("other/SD Card");
    Options options;
    bool verbose = false;
    options.addFlag("--verbose", "talk more", [&] { verbose = true; });
    std::vector<std::string> rest;
    std::string error;
    // Mixes both spellings, "--name value" and "--name=value", with operands at either end, so
    // rest shows that option values are not mistaken for operands.
    ASSERT_TRUE(parse({"play", "--root", root.host("other"), "--time-scale=20", "--free",
                       "SD Card=1000", "--clock", "2024-01-01 09:05:07", "--verbose", "book"},
                      rest, error, options))
        << error;
    EXPECT_EQ(rest, (std::vector<std::string>{"play", "book"}));
    EXPECT_TRUE(verbose);
    EXPECT_EQ(deviceRoot(), root.host("other"));
    EXPECT_EQ(sim::timeScale(), 20);
    // Only the year is compared, so time that passes during the test cannot matter.
    EXPECT_EQ(localTime().year, 2024);
    DiskSpace space;
    ASSERT_TRUE(diskSpace(u"\\sd card", space));
    EXPECT_EQ(space.freeToCaller, 1000u);
    // These settings belong to the process and outlive the Options object, so they are undone for
    // the tests that follow.
    sim::clearFreeSpace();
    sim::setTimeScale(1);
}

// --seed fixes every later seeding: the runtime's recurrence from 12345, whatever is asked.
TEST(Options, SeedFixesEverySeeding) {
    Options options;
    std::vector<std::string> rest;
    std::string error;
    ASSERT_TRUE(parse({"--seed", "12345"}, rest, error, options)) << error;
    seedRandom(1);
    uint32_t state = 12345;
    for (int i = 0; i < 3; ++i) {
        // The state wraps modulo 2^32 and the result is bits 16 to 30, so values lie in 0 to
        // 32767.
        state = state * 214013u + 2531011u;
        EXPECT_EQ(randomValue(), static_cast<int>((state >> 16) & 0x7FFF));
    }
    sim::clearFixedSeed();
    seedRandom(1);
    // With the fixed seed cleared, the requested 1 counts again: 1 * 214013 + 2531011 = 2745024,
    // and shifted right by 16 that is 41.
    EXPECT_EQ(randomValue(), 41);
}

TEST(Options, BadValuesAreRefused) {
    // Several rows sit just past a limit: 2023 has no 29 February, and 4294967296 is one more than
    // 32 bits hold.
    const std::vector<std::vector<std::string>> cases = {
        {"--time-scale", "0"},
        {"--time-scale", "fast"},
        {"--clock", "2023-02-29 10:00:00"},
        {"--clock", "yesterday"},
        {"--free", "SD Card"},
        {"--free", "=5"},
        {"--free", "SD=-1"},
        {"--free", "SD= 1"},
        {"--power-cut-after", "-1"},
        {"--power-cut-after", "1e3"},
        {"--power-cut-after", ""},
        {"--power-cut-after", "99999999999999999999999"},
        {"--seed", "4294967296"},
        {"--seed", "-1"},
        {"--root"},
        {"--verbose=1"},
        {"--colour", "red"},  // unknown options are refused, not passed on as operands
        {"--colour=red"},
        {"--transcript", "/nonexistent-folder/t.txt"},  // files the run would write
        {"--board-log", "/"},
        {"--serial-log", "/"},
        {"--audio", "wav:/proc/version/captures"},
    };
    for (const auto& args : cases) {
        Options options;
        // Registered so that "--verbose=1" tests a flag given a value, not an unknown name.
        options.addFlag("--verbose", "talk more", [] {});
        std::vector<std::string> rest;
        std::string error;
        EXPECT_FALSE(parse(args, rest, error, options)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(Options, DoubleDashEndsTheOptions) {
    Options options;
    bool verbose = false;
    options.addFlag("--verbose", "talk more", [&] { verbose = true; });
    std::vector<std::string> rest;
    std::string error;
    ASSERT_TRUE(parse({"-5", "--verbose", "--", "--root", "--help", "--", "--colour"}, rest, error,
                      options))
        << error;
    // The first "--" is consumed and the second is an ordinary operand. "-5" passes through even
    // before it.
    EXPECT_EQ(rest, (std::vector<std::string>{"-5", "--root", "--help", "--", "--colour"}));
    EXPECT_TRUE(verbose);
    EXPECT_FALSE(options.helpRequested());

    Options other;
    rest.clear();
    EXPECT_FALSE(parse({"--colour=red", "x"}, rest, error, other));
    // The message names the option without its "=red" part.
    EXPECT_EQ(error, "unknown option --colour");
}

TEST(Options, ACommandKeepsItsOwnOptions) {
    Options options;
    options.stopAtFirstOperand();
    bool verbose = false;
    options.addFlag("--verbose", "talk more", [&] { verbose = true; });
    std::vector<std::string> rest;
    std::string error;
    // Parsing ends at "params". The closing "--root" has no value and would be refused if it were
    // still read as a common option.
    ASSERT_TRUE(
        parse({"--verbose", "params", "--save", "--verbose", "--root"}, rest, error, options))
        << error;
    EXPECT_EQ(rest, (std::vector<std::string>{"params", "--save", "--verbose", "--root"}));
    EXPECT_TRUE(verbose);
}

}  // namespace
