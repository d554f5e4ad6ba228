// shell-harness braille [--grade N] [--txt] [--table N=FILE]... line TEXT | typed TEXT: boots the
// shell and runs grade translation on its tables. "line" expands TEXT as a saved or spoken line
// and prints "line <result> <text>"; "typed" feeds TEXT as keys to word translation until it is
// used up and prints "out <text>" per call. --txt sets the text-document flag (the own tables
// while typing), --table replaces a grade's table by a host file. Texts use doc's escapes.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "shell/core/shell_state.h"
#include "shell/editor/braille_translation.h"
#include "tests/device/harness/harness_boot.h"
#include "tests/device/harness/harness_commands.h"
#include "tests/device/harness/text_escapes.h"

namespace harness {

namespace {

struct BrailleOptions {
    int grade = -1;  // -1: the grade the voice set
    bool textDocument = false;
    std::vector<std::pair<int, std::string>> tables;
    std::string mode;
    std::u16string text;
};

bool parseBrailleOptions(const CommandArguments& arguments, BrailleOptions& options) {
    std::size_t i = 0;
    for (; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--grade" && i + 1 < arguments.size()) {
            const std::string& n = arguments[++i];
            if (n.size() != 1 || n[0] < '0' || n[0] > '4')
                return false;
            options.grade = n[0] - '0';
        } else if (a == "--txt") {
            options.textDocument = true;
        } else if (a == "--table" && i + 1 < arguments.size()) {
            const std::string& spec = arguments[++i];
            if (spec.size() < 3 || spec[0] < '0' || spec[0] > '4' || spec[1] != '=')
                return false;
            options.tables.emplace_back(spec[0] - '0', spec.substr(2));
        } else {
            break;
        }
    }
    if (i + 2 != arguments.size() || (arguments[i] != "line" && arguments[i] != "typed"))
        return false;
    options.mode = arguments[i];
    return unescape(arguments[i + 1], options.text);
}

// A host file's bytes as a loaded table: its UTF-16LE units, then zero units.
shell::MessageText tableFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t units = bytes.size() / 2;
    auto* text = static_cast<char16_t*>(std::calloc(units + 1, sizeof(char16_t)));
    if (text == nullptr)
        return nullptr;
    for (std::size_t i = 0; i < units; ++i)
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return shell::MessageText(text);
}

}  // namespace

int runBraille(const CommandArguments& arguments) {
    BrailleOptions options;
    if (!parseBrailleOptions(arguments, options)) {
        std::fprintf(stderr,
                     "shell-harness: braille takes [--grade N] [--txt] [--table N=FILE]... "
                     "line|typed TEXT\n");
        return kExitUsage;
    }
    if (const int status = bootShell())
        return status;
    shell::ShellState& state = shell::shellState();
    int status = kExitSuccess;
    for (const auto& [grade, path] : options.tables) {
        state.speech.brailleTables[static_cast<std::size_t>(grade)] = tableFromFile(path);
        if (!state.speech.brailleTables[static_cast<std::size_t>(grade)]) {
            std::fprintf(stderr, "shell-harness: braille cannot read %s\n", path.c_str());
            status = kExitFailure;
        }
    }
    const int grade = options.grade >= 0 ? options.grade : state.globalKeys.brailleGrade;
    if (status == kExitSuccess && options.mode == "line") {
        std::u16string line = options.text;
        const int result = shell::translateBrailleLine(line, grade, options.textDocument ? 1 : 0);
        std::printf("line %d %s\n", result, escape(line).c_str());
    } else if (status == kExitSuccess) {
        shell::BrailleEnvironment env = shell::shellBrailleEnvironment();
        std::u16string keys = options.text;
        env.nextKey = [&keys]() -> char16_t {
            if (keys.empty())
                return 0;
            const char16_t c = keys.front();
            keys.erase(keys.begin());
            return c;
        };
        shell::BrailleTranslationState& typing = state.braille;
        typing = shell::BrailleTranslationState();
        typing.lastChar = u' ';
        while (!keys.empty() || !typing.input.empty()) {
            shell::translateBrailleWord(typing, env, grade, options.textDocument, false);
            std::printf("out %s\n", escape(typing.output).c_str());
        }
    }
    std::fflush(stdout);
    waitForSilence();
    releaseShell();
    return status;
}

}  // namespace harness
