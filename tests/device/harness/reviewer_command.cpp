// shell-harness reviewer TEXT CAPACITY CLASS: boots the shell with the neighbours registered, runs
// the line reviewer on a buffer of CAPACITY units holding TEXT (escapes as in transcripts; a
// longer text fills the buffer without its end) and prints "reviewer: <result>", then
// text "<buffer>".

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/board/key_source.h"
#include "shell/neighbour_registration.h"
#include "shell/reading/text_line_reviewer.h"
#include "tests/device/harness/harness_boot.h"
#include "tests/device/harness/harness_commands.h"
#include "tests/device/harness/text_escapes.h"

namespace harness {

namespace {

constexpr int kMostUnits = 100000;

bool parseWhole(const std::string& text, int& value) {
    if (text.empty() || text.size() > 6 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoi(text);
    return value <= kMostUnits;
}

}  // namespace

int runReviewer(const CommandArguments& arguments) {
    std::u16string text;
    int capacity = 0;
    int charClass = 0;
    if (arguments.size() != 3 || !unescape(arguments[0], text) ||
        !parseWhole(arguments[1], capacity) || !parseWhole(arguments[2], charClass) ||
        charClass > 255) {
        std::fprintf(stderr, "shell-harness: reviewer takes TEXT CAPACITY CLASS\n");
        return kExitUsage;
    }
    shell::registerShellNeighbours();
    if (const int status = bootShell())
        return status;

    std::vector<char16_t> buffer(static_cast<std::size_t>(std::max(capacity, 1)), u'\0');
    std::copy_n(text.begin(), std::min(text.size(), static_cast<std::size_t>(capacity)),
                buffer.begin());
    const int result = shell::reviewTextLine(buffer.data(), capacity, charClass);
    const auto end = std::find(buffer.begin(), buffer.end(), u'\0');
    std::printf("reviewer: %d\ntext \"%s\"\n", result,
                escape(std::u16string(buffer.begin(), end)).c_str());
    std::fflush(stdout);

    waitForSilence();
    releaseShell();
    return kExitSuccess;
}

}  // namespace harness
