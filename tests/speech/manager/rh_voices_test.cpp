// rh-voices run as the user runs it over the built device image: the voice lines in order, with
// and without the built-in voice.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/build_paths.h"

namespace {

std::string run(const std::string& arguments) {
    const std::string command = std::string("LSAN_OPTIONS=suppressions=") + ESPEAK_LEAKS +
                                " ASAN_OPTIONS=fast_unwind_on_malloc=0 VONDREL_AUDIO=null " +
                                RH_VOICES + " --root " + DEVICE_IMAGE + " " + arguments +
                                " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        EXPECT_EQ(pclose(pipe), 0) << out;
    }
    return out;
}

TEST(RhVoices, PrintsTheBuiltInVoiceThenTheVoicesFolder) {
    EXPECT_EQ(run(""),
              "0\tNVL\tNVL\t1045\tpl-PL\tPolish\t22050\n"
              "1\tAnia\tAnia\t1045\tpl-PL\tPolish\t22050\n"
              "2\tWill\tWill\t2057\ten-GB\tEnglish\t22050\n");
}

TEST(RhVoices, WithoutTheBuiltInVoiceAniaComesFirst) {
    const std::string out = run("--no-nivla");
    EXPECT_EQ(out.substr(0, out.find('\n')), "0\tAnia\tAnia\t1045\tpl-PL\tPolish\t22050");
}

// A number past int is a usage error, not an exception out of main.
TEST(RhVoices, AnOversizedVerbosityIsAUsageError) {
    const std::string command = std::string(RH_VOICES) + " --root " + DEVICE_IMAGE +
                                " --verbosity 99999999999 >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
