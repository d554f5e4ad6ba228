// shell-harness tone NOTE MS [--dotted] [--closed]: boots the shell, opens the tone output (not
// with --closed), plays one note with the keys polled, closes and prints "tone <result>".

#include <cstdio>
#include <stdexcept>
#include <string>

#include "shell/core/tone_output.h"
#include "tests/device/harness/harness_boot.h"
#include "tests/device/harness/harness_commands.h"

namespace harness {

namespace {

struct ToneOptions {
    int note = 0;
    int ms = 0;
    bool dotted = false;
    bool closed = false;
};

// A whole decimal number, a sign allowed; false for anything else.
bool parseInteger(const std::string& text, int& value) {
    try {
        std::size_t used = 0;
        value = std::stoi(text, &used, 10);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

bool parseOptions(const CommandArguments& arguments, ToneOptions& options) {
    if (arguments.size() < 2 || !parseInteger(arguments[0], options.note) ||
        !parseInteger(arguments[1], options.ms))
        return false;
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        if (arguments[i] == "--dotted")
            options.dotted = true;
        else if (arguments[i] == "--closed")
            options.closed = true;
        else
            return false;
    }
    return true;
}

}  // namespace

int runTone(const CommandArguments& arguments) {
    ToneOptions options;
    if (!parseOptions(arguments, options)) {
        std::fprintf(stderr, "shell-harness: tone takes NOTE MS [--dotted] [--closed]\n");
        return kExitUsage;
    }
    if (const int status = bootShell())
        return status;

    const int opened = options.closed ? 0 : shell::openToneOutput();
    if (opened)
        shell::buildToneTable();
    const int result = shell::playTone(options.note, options.ms, options.dotted ? 1 : 0, 1);
    shell::closeToneOutput();
    std::printf("tone %d\n", result);
    std::fflush(stdout);

    releaseShell();
    return kExitSuccess;
}

}  // namespace harness
