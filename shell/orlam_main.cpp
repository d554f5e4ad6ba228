// orlam: the shell program. The platform's options (and --run-for), then shellMain; its exit
// code is the process's. Start-up and the main loop are shell/core's.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/options.h"
#include "platform/base/stop_signals.h"
#include "platform/board/key_source.h"
#include "platform/board/run_limit.h"
#include "platform/logs/transcript.h"
#include "shell/neighbour_registration.h"
#include "shell/core/shell_main.h"
#include "shell/reading/recorder_settings.h"

namespace {

constexpr int kExitUsage = 2;

bool parseMs(const std::string& value, uint32_t& ms) {
    if (value.empty() || value.size() > 9 ||
        value.find_first_not_of("0123456789") != std::string::npos)
        return false;
    ms = static_cast<uint32_t>(std::stoul(value));
    return ms > 0;
}

// An option's handler that reads a positive number of milliseconds into `ms`.
platform::Options::Handler msOption(const std::string& name, uint32_t& ms) {
    return [name, &ms](const std::string& value, std::string& error) {
        if (parseMs(value, ms))
            return true;
        error = name + " needs a positive number of milliseconds, not '" + value + "'";
        return false;
    };
}

}  // namespace

int main(int argc, char** argv) {
    platform::Options options;
    uint32_t runFor = 0;
    options.add("--run-for", "MS", "end with status 3 after MS of device time",
                msOption("--run-for", runFor));
    uint32_t quietEnd = 0;
    options.add("--end-quiet", "MS",
                "end with status 3 once the key script is done and the device, waiting for a "
                "key, has been quiet for MS of device time",
                msOption("--end-quiet", quietEnd));
    std::vector<std::string> rest;
    std::string error;
    const bool parsed = options.parse(argc, argv, rest, error);
    if (options.helpRequested() && parsed) {
        std::printf("usage: orlam [options]\n%s", options.usage().c_str());
        return 0;
    }
    // A source the recorder can never open would leave it without a device, and the user
    // without a word of why: refused here, with the reason.
    const std::string sourceProblem = parsed ? shell::recordingSourceProblem() : "";
    if (!parsed || !rest.empty() || !sourceProblem.empty()) {
        // Said apart from start-up's own status 2 (no message files), which prints nothing.
        if (!sourceProblem.empty())
            error = "--audio-in: " + sourceProblem;
        if (error.empty())
            error = "unexpected argument '" + rest[0] + "'";
        std::fprintf(stderr, "orlam: bad usage: %s\nusage: orlam [options]\n%s", error.c_str(),
                     options.usage().c_str());
        return kExitUsage;
    }
    // The person at the terminal reads what the device says and plays.
    platform::sim::setTranscriptToStdout(true);
    // Ctrl-C switches the device off as the power key would, so no setting is lost by closing
    // the terminal.
    platform::installStopSignals();
    std::unique_ptr<platform::sim::RunLimit> limit;
    if (runFor || quietEnd)
        limit = std::make_unique<platform::sim::RunLimit>(runFor, quietEnd);
    // A key script's times count from the greeting, however long the boot took.
    platform::sim::holdKeyTimeline();
    shell::g_beforeMainLoop = platform::sim::restartKeyTimeline;
    shell::registerShellNeighbours();  // the applications built so far, before start-up needs them
    const int status = shell::shellMain();
    if (limit)
        limit->stop();
    return status;
}
