// nvl-compile-rules RULES OUT.cpp: turns the readable letter-to-sound rules into the byte string
// the synthesiser searches. A line that is not a rule stops the build with file:line.
//
// Line format: KEY OUTPUT... [; comment]. KEY is a left slot (* & @), letters ('_' for a space)
// and a right slot (* @ # %); OUTPUT is phoneme codes 0..41 (not 12 or 23) and the marks + *.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <VStrings>

#include "tools/output_file.h"

namespace {

bool isRuleLetter(unsigned char b) {
    if (b >= 'a' && b <= 'z')
        return true;
    switch (b) {
        case 0xB9:
        case 0xE6:
        case 0xEA:
        case 0xB3:
        case 0xF1:
        case 0xF3:
        case 0x9C:
        case 0x9F:
        case 0xBF:
        case ' ':
            return true;
        default:
            return false;
    }
}

struct Failure {
    std::string message;
};

std::string compileKey(const std::string& text) {
    std::string key = utf16ToPolishCp1250(utf8ToUtf16(text));
    for (char& c : key)
        if (c == '_')
            c = ' ';
    if (key.size() < 3)
        throw Failure{"key \"" + text + "\" needs a left slot, letters and a right slot"};
    if (std::string("*&@").find(key.front()) == std::string::npos)
        throw Failure{"key \"" + text + "\" must start with * & or @"};
    if (std::string("*@#%").find(key.back()) == std::string::npos)
        throw Failure{"key \"" + text + "\" must end with * @ # or %"};
    for (std::size_t i = 1; i + 1 < key.size(); ++i)
        if (!isRuleLetter(static_cast<unsigned char>(key[i])))
            throw Failure{"key \"" + text +
                          "\" holds a character that is not a small Polish letter"};
    return key;
}

std::string compileOutput(std::istringstream& words) {
    std::string output, word;
    while (words >> word) {
        if (word == "+" || word == "*") {
            output += word;
            continue;
        }
        std::size_t used = 0;
        int code = -1;
        try {
            code = std::stoi(word, &used);
        } catch (...) {
            used = 0;
        }
        if (used != word.size() || code < 0 || code > 41 || code == 12 || code == 23)
            throw Failure{"\"" + word + "\" is not a phoneme code (0..41 but 12 and 23) or a mark"};
        output += static_cast<char>(code);
    }
    if (output.empty())
        throw Failure{"a rule needs an output"};
    return output;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: nvl-compile-rules RULES OUT.cpp\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << argv[1] << ": cannot read\n";
        return 1;
    }
    std::string table, line;
    int lineNumber = 0, rules = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::size_t comment = line.find(';');
        if (comment != std::string::npos)
            line.erase(comment);
        std::istringstream words(line);
        std::string keyText;
        if (!(words >> keyText))
            continue;
        try {
            table += compileKey(keyText);
            table += '$';
            table += compileOutput(words);
            table += '\xFF';
            ++rules;
        } catch (const Failure& failure) {
            std::cerr << argv[1] << ":" << lineNumber << ": " << failure.message << "\n";
            return 1;
        }
    }
    if (rules == 0) {
        std::cerr << argv[1] << ":" << lineNumber << ": no rules\n";
        return 1;
    }
    std::ostringstream out;
    out << "// Generated from " << argv[1] << " by nvl-compile-rules; do not edit.\n"
        << "#include \"synth/front/front_end.h\"\n\nnamespace nvl {\nnamespace {\n"
        << "const std::uint8_t kRuleBytes[] = {";
    for (std::size_t i = 0; i < table.size(); ++i) {
        out << (i % 16 == 0 ? "\n   " : "") << ' '
            << static_cast<int>(static_cast<unsigned char>(table[i])) << ',';
    }
    out << "\n};\n}  // namespace\n\nRuleTable polishRules() { return {kRuleBytes, sizeof "
           "kRuleBytes}; }\n\n"
        << "}  // namespace nvl\n";
    std::string error;
    if (!tools::writeOutputFile(argv[2], out.str(), error)) {
        std::cerr << "nvl-compile-rules: " << error << "\n";
        return 1;
    }
    return 0;
}
