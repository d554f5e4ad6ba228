// Programs that end while the built-in voice speaks: each ends at once and normally, its output
// flushed, and the Speak cut short returns as a ShutUp makes it. The program is nivla_at_exit.cpp.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

TEST(NivlaAtExit, EndsNormallyWhileTheVoiceSpeaks) {
    struct Case {
        const char* label;
        const char* ending;  // "" returns from main
        const char* out;
    } cases[] = {
        {"return from main", "", "speaking\nspeak returned 1\n"},
        {"exit()", "--exit", "speaking\nspeak returned 1\n"},
        {"exit() in the word callback", "--in-callback", "speaking\n"},
    };
    test::TempDeviceRoot scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> args{NIVLA_AT_EXIT, "--root", NVL_DEVICE_DIR, "--audio",
                                      "null:paced"};
        if (*c.ending)
            args.push_back(c.ending);
        // The text speaks for about half a minute: a program that waits for its end is killed.
        test::ProgramRun r = test::runProgram(args, scratch.path(), 20000);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out) << r.err;
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
