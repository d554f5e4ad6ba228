// shell-harness say TEXT: boots the shell, spells the text out on the system voice with its
// punctuation named (speakTextWithCharNames), waits until it has been said, and releases.

#include <VStrings>

#include <cstdio>

#include "shell/core/speaking.h"
#include "tests/device/harness/harness_boot.h"
#include "tests/device/harness/harness_commands.h"

namespace harness {

int runSay(const CommandArguments& arguments) {
    if (arguments.size() != 1) {
        std::fprintf(stderr, "shell-harness: say takes one text\n");
        return kExitUsage;
    }
    if (const int status = bootShell())
        return status;
    shell::speakTextWithCharNames(utf8ToUtf16(arguments[0]).c_str());
    waitForSilence();
    releaseShell();
    return kExitSuccess;
}

}  // namespace harness
