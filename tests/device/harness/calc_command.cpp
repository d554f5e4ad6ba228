// shell-harness calc [--room N] TEXT: boots the shell, evaluates the text silently into exactly
// N doubles (1,000 unless said) and prints "<result> <count> <values...>".
// shell-harness calc --format VALUE...: speaks each value as the calculator says a result.

#include <VStrings>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/tools/calculator.h"
#include "shell/tools/calculator_speech.h"
#include "tests/device/harness/harness_boot.h"
#include "tests/device/harness/harness_commands.h"

namespace harness {

namespace {

constexpr int kDefaultRoom = 1000;

int usage() {
    std::fprintf(stderr, "shell-harness: calc takes [--room N] TEXT or --format VALUE...\n");
    return kExitUsage;
}

int evaluate(const std::string& text, int room) {
    std::vector<double> results(static_cast<std::size_t>(room));
    int count = room;
    const int done = shell::runCalculator(utf8ToUtf16(text).c_str(), results.data(), &count);
    std::printf("%d %d", done, count);
    for (int i = 0; i < count; ++i)
        std::printf(" %.15g", results[static_cast<std::size_t>(i)]);
    std::printf("\n");
    return kExitSuccess;
}

int format(const CommandArguments& arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        shell::formatCalculatorResult(std::strtod(arguments[i].c_str(), nullptr));
        waitForSilence();
    }
    return kExitSuccess;
}

}  // namespace

int runCalc(const CommandArguments& arguments) {
    const bool formatting = !arguments.empty() && arguments[0] == "--format";
    int room = kDefaultRoom;
    std::size_t textAt = 0;
    if (!formatting && arguments.size() == 3 && arguments[0] == "--room") {
        room = std::atoi(arguments[1].c_str());
        textAt = 2;
    }
    if (!formatting && (room < 1 || arguments.size() != textAt + 1))
        return usage();
    if (const int status = bootShell())
        return status;
    const int status = formatting ? format(arguments) : evaluate(arguments[textAt], room);
    std::fflush(stdout);
    releaseShell();
    return status;
}

}  // namespace harness
