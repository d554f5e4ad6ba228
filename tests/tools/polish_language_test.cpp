// The image's Polish language folder: langcheck passes it and names the broken line of a damaged
// copy; the chord table and grade_1 agree with liblouis' Polish tables where they should.

#include <gtest/gtest.h>

#include <VStrings>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

namespace fs = std::filesystem;

const std::string kPolish = std::string(DEVICE_IMAGE) + "/FlashDisk/Vondrel/Languages/Polish";

std::string readBytes(const std::string& path) {
    return test::readHostFile(path);
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string deviceText(const std::string& utf8) {
    return utf16ToUtf16le(u"\xFEFF" + utf8ToUtf16(utf8));
}

std::string textOf(const std::string& bytes) {
    return utf16ToUtf8(utf16leToUtf16(bytes.substr(2)));
}

test::ProgramRun langcheck(const std::string& folder, const std::string& scratch) {
    return test::runProgram({LANGCHECK, folder}, scratch);
}

// The chord table's code of each dot string, as written in the file.
std::map<int, std::string> chordsByCode() {
    std::map<int, std::string> chords;
    const std::string table = readBytes(kPolish + "/braille_table.vdl");
    const std::regex record("#([0-9A-F]{4})([1-8]+)\r\n");
    for (auto it = std::sregex_iterator(table.begin(), table.end(), record);
         it != std::sregex_iterator(); ++it)
        chords[std::stoi((*it)[1].str(), nullptr, 16)] = (*it)[2].str();
    return chords;
}

// Dots as liblouis' Unicode Braille display writes them (U+2800 + one bit per dot).
std::string unicodeBraille(const std::string& dots) {
    char16_t cell = 0x2800;
    for (char d : dots)
        cell |= static_cast<char16_t>(1 << (d - '1'));
    return utf16ToUtf8(std::u16string(1, cell));
}

bool haveLiblouis() {
    return fs::exists("/usr/share/liblouis/tables/pl-pl-comp8.ctb") &&
           std::system("command -v lou_translate >/dev/null 2>&1") == 0;
}

// lou_translate over lines of input; one output line per input line.
std::vector<std::string> louTranslate(const std::string& direction, const std::string& table,
                                      const std::vector<std::string>& lines) {
    test::TempDeviceRoot scratch;
    std::string input;
    for (const std::string& line : lines)
        input += line + "\n";
    scratch.writeFile("in.txt", input);
    const std::string command = "lou_translate " + direction + " unicode.dis," + table + " < " +
                                scratch.host("in.txt") + " > " + scratch.host("out.txt");
    EXPECT_EQ(0, std::system(command.c_str()));
    std::vector<std::string> out;
    std::string text = scratch.readFile("out.txt");
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1)
        out.push_back(text.substr(start, end - start));
    return out;
}

TEST(PolishLanguage, TheImageFolderPassesLangcheck) {
    test::TempDeviceRoot scratch;
    const test::ProgramRun run = langcheck(kPolish, scratch.path());
    EXPECT_EQ(0, run.status) << run.out << run.err;
    EXPECT_NE(std::string::npos, run.out.find("Polish: 33 files, 0 errors")) << run.out;
}

// Each damage to a copy of the folder is refused with the file and line it is on.
TEST(PolishLanguage, LangcheckNamesTheBrokenFileAndLine) {
    using Damage = std::function<void(const std::string& folder)>;
    // Replaces `from` by `to` in the file's text (a device text) or in its bytes.
    auto edit = [](const std::string& file, const std::string& from, const std::string& to,
                   bool asText) -> Damage {
        return [=](const std::string& folder) {
            const std::string path = folder + "/" + file;
            std::string content = asText ? textOf(readBytes(path)) : readBytes(path);
            const std::size_t at = content.find(from);
            ASSERT_NE(std::string::npos, at) << from;
            content.replace(at, from.size(), to);
            writeBytes(path, asText ? deviceText(content) : content);
        };
    };
    auto editText = [&](const std::string& file, const std::string& from, const std::string& to) {
        return edit(file, from, to, true);
    };
    auto editBytes = [&](const std::string& file, const std::string& from, const std::string& to) {
        return edit(file, from, to, false);
    };
    const struct {
        const char* label;
        Damage damage;
        const char* fault;
    } cases[] = {
        {"no TAB", editText("main_menu.vdl", "3\tNotatki.", "3 Notatki."),
         "main_menu.vdl:4: no TAB"},
        {"wrong number", editText("tools_menu.vdl", "5\tKalkulator.", "6\tKalkulator."),
         "tools_menu.vdl:6: line number out of sequence"},
        {"LF without CR",
         editText("color_menu.vdl", "2\tPorównaj dwa kolory.\r\n", "2\tPorównaj dwa kolory.\n"),
         "color_menu.vdl:3: LF without CR"},
        {"lower-case hex", editBytes("braille_table.vdl", "#006D134\r\n", "#006d134\r\n"),
         "braille_table.vdl:"},
        {"one item too many",
         editText("sheduler_menu.vdl", "6\tWyjdź z terminarza.\r\n",
                  "6\tWyjdź z terminarza.\r\n7\tJeszcze jedna.\r\n"),
         "sheduler_menu.vdl:8: 8 items, not 7"},
        {"catalogued placeholder",
         editText("system_comments.vdl", "134\tUrządzenie gotowe.", "134\tKomunikat 134."),
         "system_comments.vdl:135: message 134 has no text"},
        {"text not at a letter",
         editText("system_comments.vdl", "39\tZapisano.", "39\t...Zapisano."),
         "system_comments.vdl:40: text does not begin with a letter"},
        {"chord twice", editBytes("braille_table.vdl", "#006D134\r\n", "#006D134\r\n#007E134\r\n"),
         "chord 134 given twice"},
        {"letter off its cell", editBytes("braille_table.vdl", "#006D134\r\n", "#006D1345\r\n"),
         "letter m is not on dots 134"},
        {"spelling out of order", editText("spelling.vdl", "62=", "60="), "spelling.vdl:"},
        {"long translation", editText("grade_1.vdl", "\t!", "\tabcdefghijklmnopqrst"),
         "grade_1.vdl:2: translation empty or over 19"},
        {"bad grade key", editText("grade_1.vdl", "#_#2b#_", "#_#2B#_"),
         "grade_1.vdl:2: not a key"},
        {"blank before the dots", editBytes("braille_table.vdl", "#006D134", "#006D 134"),
         "braille_table.vdl:"},
        {"record right behind the dots",
         editBytes("braille_table.vdl", "#006D134\r\n#006E1345", "#006D134#006E1345"),
         "not \"#\", four upper-case hex digits and the dots"},
        {"second TAB", editText("editor_menu.vdl", "0\tZapisz.", "0\tZapisz.\tteraz"),
         "editor_menu.vdl:1: a second TAB"},
        {"odd byte count", editBytes("color_menu.vdl", "\xFF\xFE", "\xFF\xFE\x41"),
         "color_menu.vdl:1: an odd number of bytes"},
        {"key-map code without a chord", editBytes("braille_table.vdl", "#008E67\r\n", ""),
         "no chord gives key-map code 142 of entry 0"},
        {"no byte-order mark", editBytes("editor_menu.vdl", "\xFF\xFE", ""),
         "editor_menu.vdl:1: no byte-order mark"},
    };
    for (const auto& c : cases) {
        test::TempDeviceRoot scratch;
        const std::string folder = scratch.host("Polish");
        fs::copy(kPolish, folder, fs::copy_options::recursive);
        c.damage(folder);
        const test::ProgramRun run = langcheck(folder, scratch.path());
        EXPECT_EQ(1, run.status) << c.label << "\n" << run.out;
        EXPECT_NE(std::string::npos, run.out.find(c.fault)) << c.label << "\n" << run.out;
        EXPECT_EQ(std::string::npos, run.out.find(" 0 errors")) << c.label;
    }
}

// The printable ASCII half of the chord table is Polish computer Braille as liblouis has it.
TEST(PolishLanguage, ChordTableAgreesWithPolishComputerBraille) {
    if (!haveLiblouis())
        GTEST_SKIP() << "liblouis-data and liblouis-bin are not installed";
    const auto chords = chordsByCode();
    std::vector<std::string> input;
    std::vector<int> codes;
    for (int code = 0x21; code < 0x7F; ++code) {
        const char c = static_cast<char>(code);
        input.push_back(c == '\\' ? "\\\\" : std::string(1, c));
        codes.push_back(code);
    }
    const auto cells = louTranslate("--forward", "pl-pl-comp8.ctb", input);
    ASSERT_EQ(codes.size(), cells.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        ASSERT_TRUE(chords.count(codes[i])) << std::hex << codes[i];
        EXPECT_EQ(cells[i], unicodeBraille(chords.at(codes[i])))
            << "code 0x" << std::hex << codes[i];
    }
}

// grade_1 reads what liblouis' uncontracted Polish table reads for the same cells: typed with
// letters around them so that each key's contexts are met.
TEST(PolishLanguage, GradeOneReadsUncontractedPolishBraille) {
    if (!haveLiblouis())
        GTEST_SKIP() << "liblouis-data and liblouis-bin are not installed";
    const auto chords = chordsByCode();
    const std::string table = textOf(readBytes(kPolish + "/grade_1.vdl"));
    const std::regex entry("\n#([_L])#([0-9a-f]{2})#([_L])\t([^\r;]+)");
    std::vector<std::string> input, expected;
    for (auto it = std::sregex_iterator(table.begin(), table.end(), entry);
         it != std::sregex_iterator(); ++it) {
        const int code = std::stoi((*it)[2].str(), nullptr, 16);
        std::string translation = (*it)[4].str();
        if (translation == "#22")
            translation = "\"";
        const bool before = (*it)[1].str() == "L", after = (*it)[3].str() == "L";
        // liblouis reads 2-3-5-6 as "(" wherever it stands, where the table tells a closing one,
        // and quotes only where they stand in text: an opening one after a blank, a closing one
        // before a blank.
        if ((code == '=' && translation == ")") || (code == '(' && before) ||
            (code == ')' && after))
            continue;
        const std::string a = unicodeBraille("1");
        input.push_back((before ? a : " ") + unicodeBraille(chords.at(code)) + (after ? a : " "));
        expected.push_back(std::string(before ? "a" : " ") + translation + (after ? "a" : " "));
    }
    ASSERT_GE(input.size(), 10u);
    const auto read = louTranslate("--backward", "Pl-Pl-g1.utb", input);
    ASSERT_EQ(expected.size(), read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        // Blanks at the ends may be dropped by the back-translation.
        auto trimmed = [](std::string s) {
            s.erase(0, s.find_first_not_of(' '));
            s.erase(s.find_last_not_of(' ') + 1);
            return s;
        };
        EXPECT_EQ(trimmed(expected[i]), trimmed(read[i])) << input[i];
    }
}

}  // namespace
