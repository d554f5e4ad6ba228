// shell-harness braille on the image's Polish tables: lines expanded with their signs, keys typed
// through a table the test writes, and Polish sentences written in grade 1 by an outside
// translator coming back exactly.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "VStrings"
#include "tests/device/test_device.h"
#include "tests/support/child_process.h"

namespace {

class ShellBraille : public ::testing::Test {
protected:
    std::string run(std::vector<std::string> args) {
        args.insert(args.begin(), "braille");
        const test::HarnessRun result = test::runHarness(device, SHELL_HARNESS, args, "");
        EXPECT_EQ(result.program.status, 0) << result.program.err;
        return result.program.out;
    }

    const test::TestDevice device{};
};

TEST_F(ShellBraille, LinesExpandTheirSigns) {
    const struct {
        std::string grade;
        std::string text;
        std::string out;
    } kCases[] = {
        {"0", "$a", "line 1 A\n"},
        {"0", "$$ab c", "line 1 AB c\n"},
        {"0", "$1 $A", "line 1 1 $A\n"},
        {"0", "#abc.de #ab c", "line 1 123.45 12 c\n"},
        {"0", "#k x$", "line 1 #k x\n"},
        {"0", "x#", "line 1 x#\n"},
        {"0", "$\xC3\xB3semka", "line 1 \xC3\x93semka\n"},
        {"0", "", "line 0 \n"},
        {"1", "$ala ma (kota).", "line 1 Ala ma \"kota\".\n"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(run({"--grade", c.grade, "line", c.text}), c.out) << c.text;
}

TEST_F(ShellBraille, TypedKeysComeOutAMatchAtATime) {
    const std::string table = device.path() + "/own.vdl";
    std::u16string text = u"\uFEFFheader\r\n#_#61#62#_\tAB\r\n#_#61#_\tuno\r\n";
    std::string bytes;
    for (char16_t c : text)
        bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    std::ofstream(table, std::ios::binary) << bytes;
    // "ab" waits for the blank that ends it; the blank starts the next call.
    EXPECT_EQ(run({"--grade", "2", "--txt", "--table", "2=" + table, "typed", "ab a"}),
              "out AB\nout  \nout uno\n");
    // A .bra typed at grade 2 uses table 0 (the image's, without entries) and knows no signs.
    EXPECT_EQ(run({"--grade", "2", "--table", "2=" + table, "typed", "$ab"}),
              "out $\nout a\nout b\n");
    EXPECT_EQ(run({"--grade", "2", "--table", "2=" + table, "line", "ab a"}), "line 1 AB uno\n");
}

// The cell of each character in the image's chord table (the test device's language folder has a
// generated one) ("#XXXXdots"), the first one kept.
std::map<int, char16_t> cellCharacters(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string bytes = all.str();
    std::u16string text = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE'
                              ? std::u16string()
                              : utf8ToUtf16(bytes);
    if (text.empty())
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8));
    std::map<int, char16_t> cells;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos)
            end = text.size();
        std::string line = utf16ToUtf8(text.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() < 6 || line[0] != '#')
            continue;
        int mask = 0;
        for (char d : line.substr(5))
            if (d >= '1' && d <= '8')
                mask |= 1 << (d - '1');
        cells.emplace(mask, static_cast<char16_t>(std::stoi(line.substr(1, 4), nullptr, 16)));
    }
    return cells;
}

TEST_F(ShellBraille, GradeOneSentencesFromAnOutsideTranslatorComeBack) {
    if (std::system("command -v lou_translate >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "lou_translate (liblouis-bin) is not installed: no outside translator";
    const std::vector<std::string> sentences = {
        "Ala ma kota.",
        "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84!",
        "Czy masz 25 z\xC5\x82otych?",
        "Mam 3 koty; nie, 4 koty.",
        "Uwaga: jutro o 8 rano.",
        "\xC5\x81\xC3\xB3"
        "d\xC5\xBA i Krak\xC3\xB3w to miasta.",
        "\xC4\x86ma leci do \xC5\x9Bwiat\xC5\x82"
        "a, a sowa \xC5\x9Bpi.",
        "\xC5\xB9r\xC3\xB3"
        "d\xC5\x82o jest czyste.",
        "\xC5\xBB"
        "aba skacze 10 razy.",
        "\xC3\x93sma klasa ma 31 uczni\xC3\xB3w.",
        "Dzi\xC5\x9B jest 13 grudnia.",
        "Kto tam?",
        "Nie wiem; mo\xC5\xBC"
        "e Jan.",
        "Pi\xC4\x99\xC4\x87 plus dwa to 7.",
        "Ewa i Ola id\xC4\x85 do szko\xC5\x82y.",
        "Mam 100 z\xC5\x82otych i 50 groszy.",
        "Ul. Polna 12: sklep.",
        "Jak si\xC4\x99 masz, Piotrze?",
        "\xC5\x9Anieg pada od rana!",
        "Gdzie jest m\xC3\xB3j klucz?",
        "Wr\xC3\xB3"
        "c\xC4\x99 o 9.",
        "Pani Zofia ma 2 psy, 1 kota.",
        "Warszawa, Gda\xC5\x84sk i Pozna\xC5\x84.",
        "To jest \xC5\x82\xC4\x85ka; tam ro\xC5\x9Bnie trawa.",
        "Czemu nie?",
        "Uwaga! Stop!",
        "Rok ma 365 dni.",
        "Tomek, Ania i Basia.",
        "Ten \xC5\xBC\xC3\xB3\xC5\x82w jest stary: ma 80 lat.",
        "Dobranoc, Zosiu.",
    };
    const std::string input = device.path() + "/sentences.txt";
    const std::string cellsPath = device.path() + "/cells.txt";
    {
        std::ofstream out(input);
        for (const std::string& s : sentences)
            out << s << "\n";
    }
    const std::string command =
        "lou_translate --forward unicode.dis,Pl-Pl-g1.utb < '" + input + "' > '" + cellsPath + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::map<int, char16_t> cells = cellCharacters(
        std::string(DEVICE_IMAGE) + "/FlashDisk/Vondrel/Languages/Polish/braille_table.vdl");
    ASSERT_FALSE(cells.empty());
    std::ifstream translated(cellsPath);
    std::string line;
    for (const std::string& sentence : sentences) {
        ASSERT_TRUE(std::getline(translated, line));
        std::u16string typed;
        for (char16_t cell : utf8ToUtf16(line)) {
            const int mask = cell - 0x2800;
            const auto found = cells.find(mask);
            typed += mask == 0 ? u' ' : found != cells.end() ? found->second : u'?';
        }
        EXPECT_EQ(run({"--grade", "1", "line", utf16ToUtf8(typed)}), "line 1 " + sentence + "\n")
            << utf16ToUtf8(typed);
    }
}

}  // namespace
