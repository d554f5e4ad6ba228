// shell-harness edit [--text T] [--mask M] [--first-key K]: boots the shell, runs the line editor
// on the text with the mask (131 unless given) and first key, and prints how the entry ended.

#include <VStrings>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/board/key_source.h"
#include "shell/core/shell_state.h"
#include "shell/core/line_editor.h"
#include "tests/device/harness/harness_boot.h"
#include "tests/device/harness/harness_commands.h"

namespace harness {

namespace {

constexpr int kNamesMask = 131;  // digits, "+", letters and all punctuation

struct EditOptions {
    std::u16string text;
    int mask = kNamesMask;
    int firstKey = 0;
};

// A whole number in C notation (0x.. for hex); false for anything else.
bool parseNumber(const std::string& text, int& value) {
    try {
        std::size_t used = 0;
        value = std::stoi(text, &used, 0);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

bool parseOptions(const CommandArguments& arguments, EditOptions& options) {
    if (arguments.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        const std::string& name = arguments[i];
        const std::string& value = arguments[i + 1];
        if (name == "--text")
            options.text = utf8ToUtf16(value);
        else if (name == "--mask") {
            if (!parseNumber(value, options.mask))
                return false;
        } else if (name == "--first-key") {
            if (!parseNumber(value, options.firstKey))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int runEdit(const CommandArguments& arguments) {
    EditOptions options;
    if (!parseOptions(arguments, options)) {
        std::fprintf(stderr, "shell-harness: edit takes --text T, --mask M and --first-key K\n");
        return kExitUsage;
    }
    if (const int status = bootShell())
        return status;
    // The script counts from the end of the boot, whose length depends on the host's load.
    platform::sim::restartKeyTimeline();

    // A text longer than the field fills it without a terminator, as a careless caller would.
    std::array<char16_t, shell::kEntryUnits> buffer{};
    std::copy_n(options.text.begin(), std::min(options.text.size(), buffer.size()), buffer.begin());
    const int result = shell::editTextLine(buffer.data(), options.mask, options.firstKey);
    const std::u16string edited(buffer.data(),
                                std::find(buffer.begin(), buffer.end(), u'\0') - buffer.begin());
    std::printf("edit %d 0x%04X %s\n", result, shell::shellState().keys.lastEntryKey,
                utf16ToUtf8(edited).c_str());
    std::fflush(stdout);

    waitForSilence();
    releaseShell();
    return kExitSuccess;
}

}  // namespace harness
