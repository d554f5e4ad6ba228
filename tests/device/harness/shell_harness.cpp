// shell-harness: drives the shell core's facilities on a device root from the command line, for
// device tests; never part of the image. Options are the platform's; the subcommand follows.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/options.h"
#include "shell/reading/recorder_settings.h"
#include "tests/device/harness/harness_commands.h"

int main(int argc, char** argv) {
    platform::Options options;
    options.stopAtFirstOperand();  // "params --save": the command's own options
    std::vector<std::string> rest;
    std::string error;
    bool parsed = options.parse(argc, argv, rest, error);
    // As orlam: a source the recorder can never open is refused here, with the reason.
    if (const std::string problem = parsed ? shell::recordingSourceProblem() : "";
        !problem.empty()) {
        error = "--audio-in: " + problem;
        parsed = false;
    }
    const harness::HarnessCommand* command =
        parsed && !rest.empty() ? harness::findCommand(rest[0]) : nullptr;
    if (!command || options.helpRequested()) {
        if (!error.empty())
            std::fprintf(stderr, "shell-harness: %s\n", error.c_str());
        else if (!rest.empty() && !command)
            std::fprintf(stderr, "shell-harness: unknown command '%s'\n", rest[0].c_str());
        const bool help = options.helpRequested() && parsed;
        std::fprintf(help ? stdout : stderr,
                     "usage: shell-harness [options] COMMAND [ARGS]\ncommands:\n%s%s",
                     harness::commandsUsage().c_str(), options.usage().c_str());
        return help ? harness::kExitSuccess : harness::kExitUsage;
    }
    return command->run(harness::CommandArguments(rest.begin() + 1, rest.end()));
}
