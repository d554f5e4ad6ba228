// langcheck FOLDER: checks a language folder in device form (the image's Languages/<Name>) and
// prints each fault as "file:line: reason", then "<Name>: N files, E errors"; exit 1 on any
// fault. Files it does not know (other issues' texts) are left to their own checks.

#include <VStrings>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "drivers/keyboard/keyboard_core.h"
#include "shell/core/key_map.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxLineText = 259;
constexpr std::size_t kMaxMessageUnits = 65535;
constexpr int kMessageLines = 943;  // messages 0..942
constexpr std::size_t kMaxSpelling = 200;
constexpr std::size_t kMaxTranslation = 19;

// Message numbers no feature speaks: their lines hold "Komunikat N." only to keep the numbering.
const std::pair<int, int> kUnusedMessages[] = {
    {135, 135}, {139, 141}, {149, 149}, {206, 209}, {304, 304}, {316, 317}, {347, 348}, {367, 367},
    {380, 380}, {403, 403}, {409, 409}, {411, 412}, {424, 436}, {439, 445}, {477, 477}, {482, 482},
    {556, 556}, {613, 613}, {624, 624}, {673, 676}, {678, 679}, {688, 688}, {697, 706}, {708, 709},
    {712, 714}, {717, 767}, {771, 775}, {777, 785}, {788, 839}, {843, 843}, {850, 852}, {854, 854},
    {858, 858}, {860, 860}, {871, 875}, {877, 877}, {879, 880}, {885, 886}, {889, 895}, {916, 939}};

const std::map<std::string, int> kMenuItems = {
    {"main_menu.vdl", 14},         {"tools_menu.vdl", 11},           {"editor_menu.vdl", 22},
    {"file_manager_menu.vdl", 20}, {"document_reader_menu.vdl", 19}, {"sheduler_menu.vdl", 7},
    {"color_menu.vdl", 5},         {"bluetooth_menu.vdl", 14},       {"rozrywka_menu.vdl", 17},
    {"book_player_menu.vdl", 20}};

class Report {
public:
    void fault(const std::string& file, std::size_t line, const std::string& reason) {
        std::printf("%s:%zu: %s\n", file.c_str(), line, reason.c_str());
        ++m_errors;
    }
    int errors() const { return m_errors; }

private:
    int m_errors = 0;
};

bool readFile(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return true;
}

bool isLetter(char16_t c) {
    return foldCase(c) != c || toUpperCase(c) != c;
}

bool isUnused(int message) {
    for (const auto& range : kUnusedMessages)
        if (message >= range.first && message <= range.second)
            return true;
    return false;
}

// The lines of a UTF-16LE text with BOM and CR LF ends; faults for the frame. Empty on a frame
// fault that makes the lines unreadable.
std::vector<std::u16string> deviceLines(const std::string& name, const std::string& bytes,
                                        Report& report, std::size_t* units = nullptr) {
    std::vector<std::u16string> lines;
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE) {
        report.fault(name, 1, "no byte-order mark FF FE");
        return lines;
    }
    if (bytes.size() % 2) {
        report.fault(name, 1, "an odd number of bytes");
        return lines;
    }
    std::u16string text;
    for (std::size_t i = 2; i < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (units)
        *units = text.size() + 1;
    std::u16string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            lines.push_back(line);
            line.clear();
            ++i;
        } else if (c == u'\n') {
            report.fault(name, lines.size() + 1, "LF without CR");
            lines.push_back(line);
            line.clear();
        } else if (c == u'\r') {
            report.fault(name, lines.size() + 1, "CR without LF");
        } else {
            line += c;
        }
    }
    if (!line.empty()) {
        report.fault(name, lines.size() + 1, "the last line has no CR LF");
        lines.push_back(line);
    }
    return lines;
}

// "N<TAB>text" lines numbered from 0; the texts by line.
std::vector<std::u16string> numberedTexts(const std::string& name,
                                          const std::vector<std::u16string>& lines,
                                          Report& report) {
    std::vector<std::u16string> texts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u16string& line = lines[i];
        const std::size_t tab = line.find(u'\t');
        texts.push_back(u"");
        if (tab == std::u16string::npos) {
            report.fault(name, i + 1, "no TAB");
            continue;
        }
        if (line.find(u'\t', tab + 1) != std::u16string::npos)
            report.fault(name, i + 1, "a second TAB");
        if (utf16ToUtf8(line.substr(0, tab)) != std::to_string(i))
            report.fault(name, i + 1,
                         "line number out of sequence (want " + std::to_string(i) + ")");
        const std::u16string text = line.substr(tab + 1);
        texts.back() = text;
        if (text.empty())
            report.fault(name, i + 1, "empty text");
        else if (text.size() > kMaxLineText)
            report.fault(name, i + 1, "text over 259 characters");
        else if (!isLetter(text[0]))
            report.fault(name, i + 1, "text does not begin with a letter");
    }
    return texts;
}

void checkMessages(const std::string& name, const std::string& bytes, Report& report) {
    std::size_t units = 0;
    const auto lines = deviceLines(name, bytes, report, &units);
    if (lines.empty())
        return;
    if (units > kMaxMessageUnits)
        report.fault(name, lines.size(), "over 65,535 characters");
    const auto texts = numberedTexts(name, lines, report);
    if (static_cast<int>(texts.size()) != kMessageLines)
        report.fault(name, texts.size(),
                     "holds " + std::to_string(texts.size()) + " lines, not 0 to " +
                         std::to_string(kMessageLines - 1));
    for (int n = 0; n < static_cast<int>(texts.size()); ++n) {
        const bool placeholder = utf16ToUtf8(texts[n]) == "Komunikat " + std::to_string(n) + ".";
        if (!isUnused(n) && placeholder)
            report.fault(name, n + 1, "message " + std::to_string(n) + " has no text");
    }
}

void checkMenu(const std::string& name, const std::string& bytes, int items, Report& report) {
    const auto lines = deviceLines(name, bytes, report);
    if (lines.empty())
        return;
    numberedTexts(name, lines, report);
    if (static_cast<int>(lines.size()) != items)
        report.fault(name, lines.size(),
                     std::to_string(lines.size()) + " items, not " + std::to_string(items));
}

void checkSpelling(const std::string& name, const std::string& bytes, Report& report) {
    const auto lines = deviceLines(name, bytes, report);
    if (lines.empty())
        return;
    if (lines[0].find(u'=') != std::u16string::npos)
        report.fault(name, 1, "the comment line holds \"=\"");
    long previous = -1;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string line = utf16ToUtf8(lines[i]);
        const std::size_t equals = line.find('=');
        const std::string code = line.substr(0, equals);
        const bool hex = !code.empty() && code.size() <= 4 && code[0] != '0' &&
                         code.find_first_not_of("0123456789abcdef") == std::string::npos;
        if (equals == std::string::npos || !hex) {
            report.fault(name, i + 1, "not \"code=description\" with lower-case hex");
            continue;
        }
        const long value = std::stol(code, nullptr, 16);
        if (value <= previous)
            report.fault(name, i + 1, "out of order");
        previous = value;
        const std::u16string description = lines[i].substr(equals + 1);
        if (description.empty() || description.size() > kMaxSpelling)
            report.fault(name, i + 1, "description empty or over 200 characters");
    }
}

// "#_" or "#L", codes "#" + lower-case hex (two digits at least), "#_" or "#L", TAB, translation.
bool validGradeKey(const std::string& key) {
    auto marker = [](const std::string& m) { return m == "#_" || m == "#L"; };
    if (key.size() < 7 || !marker(key.substr(0, 2)) || !marker(key.substr(key.size() - 2)))
        return false;
    const std::string codes = key.substr(2, key.size() - 4);
    if (codes.empty() || codes[0] != '#')
        return false;
    std::size_t at = 0;
    int count = 0;
    while (at < codes.size()) {
        const std::size_t next = codes.find('#', at + 1);
        const std::string digits =
            codes.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        if (digits.size() < 2 || digits.size() > 4 ||
            digits.find_first_not_of("0123456789abcdef") != std::string::npos ||
            (digits.size() > 2 && digits[0] == '0'))
            return false;
        ++count;
        at = next == std::string::npos ? codes.size() : next;
    }
    return count > 0;
}

void checkGrade(const std::string& name, const std::string& bytes, Report& report) {
    const auto lines = deviceLines(name, bytes, report);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string line = utf16ToUtf8(lines[i]);
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || !validGradeKey(line.substr(0, tab))) {
            report.fault(name, i + 1, "not a key of markers and codes, TAB, translation");
            continue;
        }
        std::u16string field = lines[i].substr(tab + 1);
        field = field.substr(0, field.find(u';'));
        if (field.empty() || field.size() > kMaxTranslation)
            report.fault(name, i + 1, "translation empty or over 19 characters");
    }
}

void checkHelp(const std::string& name, const std::string& bytes, Report& report) {
    const auto lines = deviceLines(name, bytes, report);
    if (lines.empty())
        return;
    if (name == "Pomoc/main_menu_help.txt" && (bytes.size() < 1502 || bytes.size() > 20002))
        report.fault(name, 1, "not 1,500 to 20,000 bytes after the byte-order mark");
}

uint8_t maskOf(const std::string& dots) {
    uint8_t mask = 0;
    for (char d : dots)
        mask |= gorsen::kDotBits[d - '1'];
    return mask;
}

void checkChordTable(const std::string& name, const std::string& bytes, Report& report) {
    std::map<uint8_t, int> codeOfChord;
    std::set<int> codes;
    std::size_t lineNumber = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        ++lineNumber;
        const std::size_t end = bytes.find('\n', at);
        std::string line =
            bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? bytes.size() : end + 1;
        if (line.empty() || line.back() != '\r') {
            report.fault(name, lineNumber, "a line without CR LF");
            continue;
        }
        line.pop_back();
        if (line.find('\0') != std::string::npos)
            report.fault(name, lineNumber, "a zero byte ends the table here");
        if (line.empty() || line[0] != '#') {
            if (line.find('#') != std::string::npos)
                report.fault(name, lineNumber, "\"#\" in a comment");
            continue;
        }
        const std::string code = line.substr(1, 4);
        const std::string dots = line.size() > 5 ? line.substr(5) : "";
        const bool hex =
            code.size() == 4 && code.find_first_not_of("0123456789ABCDEF") == std::string::npos;
        const bool dotsValid = !dots.empty() && dots.size() <= 8 &&
                               dots.find_first_not_of("12345678") == std::string::npos;
        if (!hex || !dotsValid) {
            report.fault(name, lineNumber, "not \"#\", four upper-case hex digits and the dots");
            continue;
        }
        const uint8_t mask = maskOf(dots);
        const int value = std::stoi(code, nullptr, 16);
        if (!codeOfChord.emplace(mask, value).second)
            report.fault(name, lineNumber, "chord " + dots + " given twice");
        codes.insert(value & 0xFFF);
    }
    auto expect = [&](int code, const std::string& dots, const std::string& what) {
        const auto found = codeOfChord.find(maskOf(dots));
        if (found == codeOfChord.end() || found->second != code)
            report.fault(name, lineNumber, what + " is not on dots " + dots);
    };
    const char* letterDots[] = {"1",    "12",   "14",    "145",   "15",  "124",  "1245",
                                "125",  "24",   "245",   "13",    "123", "134",  "1345",
                                "135",  "1234", "12345", "1235",  "234", "2345", "136",
                                "1236", "2456", "1346",  "13456", "1356"};
    for (int i = 0; i < 26; ++i) {
        const std::string letter(1, static_cast<char>('a' + i));
        expect('a' + i, letterDots[i], "letter " + letter);
        expect('A' + i, std::string(letterDots[i]) + "7", "capital of " + letter);
    }
    const struct {
        int lower;
        const char* dots;
    } polish[] = {{0x105, "16"}, {0x107, "146"}, {0x119, "156"},  {0x142, "126"},  {0x144, "1456"},
                  {0xF3, "346"}, {0x15B, "246"}, {0x17A, "2346"}, {0x17C, "12346"}};
    for (const auto& letter : polish) {
        const char16_t c = static_cast<char16_t>(letter.lower);
        expect(letter.lower, letter.dots, "letter " + utf16ToUtf8(std::u16string(1, c)));
        expect(toUpperCase(c), std::string(letter.dots) + "7",
               "capital " + utf16ToUtf8(std::u16string(1, toUpperCase(c))));
    }
    for (int digit = 0; digit < 10; ++digit)
        expect('0' + digit, std::string(letterDots[(digit + 9) % 10]) + "8",
               "digit " + std::to_string(digit));
    expect(' ', "78", "space");
    for (int entry = 0; entry < shell::kKeyMapEntries; ++entry) {
        const int code = shell::kDefaultKeyMapEntries[entry] & 0xFFF;
        if (code && !codes.count(code))
            report.fault(name, lineNumber,
                         "no chord gives key-map code " + std::to_string(code) + " of entry " +
                             std::to_string(entry));
    }
}

// One line of the characters the editor lets be typed: no TAB, no control character.
void checkAcceptedCharacters(const std::string& name, const std::string& bytes, Report& report) {
    const std::vector<std::u16string> lines = deviceLines(name, bytes, report);
    if (lines.size() != 1) {
        report.fault(name, 1, "not exactly one line");
        if (lines.empty())
            return;
    }
    for (char16_t c : lines[0]) {
        if (c == u'\t') {
            report.fault(name, 1, "a TAB");
            return;
        }
        if (c < 32 || (c >= 127 && c < 160)) {
            report.fault(name, 1, "a control character");
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::printf("usage: langcheck FOLDER\nChecks a language folder in device form.\n");
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: langcheck FOLDER\n");
        return 2;
    }
    fs::path folder = fs::path(argv[1]).lexically_normal();
    if (folder.filename().empty())
        folder = folder.parent_path();
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        std::fprintf(stderr, "langcheck: %s is not a folder\n", argv[1]);
        return 1;
    }
    Report report;
    int files = 0;
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file())
            paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::set<std::string> seen;
    for (const fs::path& path : paths) {
        const std::string name = path.lexically_relative(folder).generic_string();
        std::string bytes;
        if (!readFile(path, bytes)) {
            report.fault(name, 1, "cannot be read");
            continue;
        }
        seen.insert(name);
        const std::string base = path.filename().string();
        const auto menu = kMenuItems.find(name);
        if (name == "system_comments.vdl")
            checkMessages(name, bytes, report);
        else if (menu != kMenuItems.end())
            checkMenu(name, bytes, menu->second, report);
        else if (name == "spelling.vdl")
            checkSpelling(name, bytes, report);
        else if (name == "braille_table.vdl")
            checkChordTable(name, bytes, report);
        else if (base.rfind("grade_", 0) == 0 || base == "hablado.vdl")
            checkGrade(name, bytes, report);
        else if (name == "accepted_characters.vdl")
            checkAcceptedCharacters(name, bytes, report);
        else if (name.rfind("Pomoc/", 0) == 0)
            checkHelp(name, bytes, report);
        else
            continue;
        ++files;
    }
    const char* required[] = {"system_comments.vdl", "spelling.vdl", "braille_table.vdl",
                              "accepted_characters.vdl"};
    for (const char* name : required)
        if (!seen.count(name))
            report.fault(name, 0, "missing");
    for (const auto& menu : kMenuItems)
        if (!seen.count(menu.first))
            report.fault(menu.first, 0, "missing");
    std::printf("%s: %d files, %d errors\n", folder.filename().string().c_str(), files,
                report.errors());
    return report.errors() ? 1 : 0;
}
