// rh-langdump run as the user runs it, over the built device image and over roots made here:
// the filtering data lines, character classes, description lists, the image's language files,
// and the exits for an unknown language or a missing folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "VStrings"
#include "tests/common/ulmet_test_root.h"
#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

// A run that hangs is killed after a minute and fails its case.
test::ProgramRun langdump(const std::vector<std::string>& args) {
    test::TempDeviceRoot scratch;  // where the output is caught; the program has its own --root
    // The program's own path goes first, followed by the caller's arguments in their order.
    std::vector<std::string> all{RH_LANGDUMP};
    all.insert(all.end(), args.begin(), args.end());
    return test::runProgram(all, scratch.path(), 60000);
}

// A final newline adds no empty entry, and a last line without one still counts, so the sizes
// checked in the tests are numbers of printed lines. Empty text gives an empty vector.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// The "U+XXXX\t..." rows of the output.
std::vector<std::string> codeRows(const std::string& text) {
    std::vector<std::string> rows;
    for (const std::string& line : lines(text)) {
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test.
        if (line.rfind("U+", 0) == 0)
            rows.push_back(line);
    }
    return rows;
}

// The value of "<name>: '<value>'" in the output.
std::string valueLine(const std::string& text, const std::string& name) {
    for (const std::string& line : lines(text)) {
        if (line.rfind(name + ": '", 0) == 0 && line.back() == '\'')
            return line.substr(name.size() + 3, line.size() - name.size() - 4);
    }
    // Differs from an empty value on purpose: a test expecting "" fails when the line was not
    // printed at all.
    return "<missing>";
}

// A device root holding the image's language folders (and whatever the test adds), so runs
// never write their logs into the image itself.
class ImageRoot : public test::UlmetTestRoot {
public:
    ImageRoot() {
        // The folder is made first because a recursive copy creates the target directory but not
        // its missing parents.
        makeFolder("FlashDisk/Vondrel/Languages");
        std::filesystem::copy(std::string(DEVICE_IMAGE) + "/FlashDisk/Vondrel/Languages",
                              host("FlashDisk/Vondrel/Languages"),
                              std::filesystem::copy_options::recursive);
    }
};

// The ten value lines that follow the heading in the output. The language files are checked for
// the same number of values further down.
const char* const kValueNames[] = {
    "capitalLetterPhrase", "capitalWordPhrase", "characterCodePhrase", "digitsSet", "lowercaseSet",
    "upperCaseSet",        "intonationPunc",    "somePunct",           "mostPunct", "allPunct"};

TEST(RhLangdump, BuiltInListsHoldTheirCodesAndQuotedRows) {
    // The codes field is the exact number of rows, while rows holds only a sample that must be
    // among them. LCID 1029 is a known language with an empty list, so it still exits with 0,
    // unlike an unknown LCID.
    const struct {
        const char* lcid;
        std::size_t codes;
        std::vector<std::string> rows;
    } cases[] = {
        {"1045",
         263,
         {"U+0000\t ", "U+0020\todstęp", "U+002E\tkropka", "U+0030\t0", "U+0041\tA", "U+0042\tBe",
          "U+0059\tIgrek", "U+0061\ta", "U+0062\tbe", "U+00D3\tU kreskowane", "U+0107\tcie",
          "U+017C\tżet", "U+0106\tCie"}},
        {"1033",
         191,
         {"U+0000\tnul", "U+0020\tspace", "U+0021\tbang", "U+002E\tperiod", "U+0080\tunicode 8 0",
          "U+008D\tansi 141", "U+00A4\tjot"}},
        {"2057", 191, {"U+002E\tperiod"}},
        {"1029", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lcid);
        // The root does not exist, so a good exit shows that --builtin needs no file or folder
        // from it.
        const test::ProgramRun run =
            langdump({"--root", "/nonexistent", "--builtin", "--list", c.lcid});
        EXPECT_EQ(0, run.status);
        const std::vector<std::string> rows = codeRows(run.out);
        EXPECT_EQ(c.codes, rows.size());
        for (const std::string& row : c.rows)
            EXPECT_NE(rows.end(), std::find(rows.begin(), rows.end(), row)) << row;
        // Comparing as text gives code order because the codes are padded to four upper-case hex
        // digits, and in ASCII digits sort before letters.
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
        // With no filtering file read, the ten lines must still be printed with nothing between
        // the quotes; an absent line would give "<missing>" and fail.
        for (const char* name : kValueNames)
            EXPECT_EQ("", valueLine(run.out, name)) << name;
    }
}

TEST(RhLangdump, PolishImageGivesPhrasesSetsAndClasses) {
    ImageRoot root;
    const test::ProgramRun run = langdump({"--root", root.path(), "1045", ".,ąĄ5Ż"});
    ASSERT_EQ(0, run.status);
    const std::vector<std::string> out = lines(run.out);
    // One heading, ten values and one row for each of the six characters asked about make 17, so
    // the character rows start at out[11]. The assertion also keeps the indexing below within
    // range.
    ASSERT_EQ(17u, out.size());
    EXPECT_EQ("filtering data for Polish language:", out[0]);
    for (const char* phrase : {"capitalLetterPhrase", "capitalWordPhrase", "characterCodePhrase"})
        EXPECT_NE("", valueLine(run.out, phrase)) << phrase;
    EXPECT_EQ("0123456789", valueLine(run.out, "digitsSet"));
    // Converted to UTF-16 so that each Polish letter is a single unit to search for; in UTF-8 a
    // letter such as ą takes two bytes.
    const std::u16string lower = utf8ToUtf16(valueLine(run.out, "lowercaseSet"));
    const std::u16string upper = utf8ToUtf16(valueLine(run.out, "upperCaseSet"));
    for (char16_t letter : std::u16string(u"aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż")) {
        EXPECT_NE(std::u16string::npos, lower.find(letter)) << int(letter);
        EXPECT_NE(std::u16string::npos, upper.find(toUpperCase(letter))) << int(letter);
    }
    const std::string all = valueLine(run.out, "allPunct");
    // Runs over the printable ASCII characters from '!' to '~', without the space. Of these 94,
    // the 62 letters and digits are skipped, which leaves 32 punctuation marks that allPunct must
    // contain.
    for (char c = 0x21; c < 0x7F; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            EXPECT_NE(std::string::npos, all.find(c)) << c;
        }
    }
    // Rows come in the order of the characters in the argument, not in code order: the full stop
    // U+002E stands before the comma U+002C.
    EXPECT_EQ("U+002E\tkropka\tintonation some most all", out[11]);
    EXPECT_EQ("U+002C\tprzecinek\tintonation some most all", out[12]);
    EXPECT_EQ("U+0105\tą\tlower", out[13]);
    EXPECT_EQ("U+0104\tĄ\tupper", out[14]);
    EXPECT_EQ("U+0035\t5\tdigit", out[15]);
    EXPECT_EQ("U+017B\tŻet\tupper", out[16]);
}

TEST(RhLangdump, EnglishImageGivesEnglishPhrases) {
    ImageRoot root;
    // Both LCIDs are served from the one English folder, so every expectation is the same for the
    // two.
    for (const char* lcid : {"1033", "2057"}) {
        SCOPED_TRACE(lcid);
        const test::ProgramRun run = langdump({"--root", root.path(), lcid, ".–"});
        ASSERT_EQ(0, run.status);
        EXPECT_EQ("filtering data for English language:", lines(run.out)[0]);
        EXPECT_EQ("cap", valueLine(run.out, "capitalLetterPhrase"));
        EXPECT_EQ("all caps", valueLine(run.out, "capitalWordPhrase"));
        EXPECT_EQ("character", valueLine(run.out, "characterCodePhrase"));
        const std::vector<std::string> rows = codeRows(run.out);
        // Stops the test on a wrong count, before rows[0] and rows[1] are read.
        ASSERT_EQ(2u, rows.size());
        EXPECT_EQ("U+002E\tperiod\tintonation some most all", rows[0]);
        EXPECT_EQ("U+2013\ten dash\tmost all", rows[1]) << "from the dictionary file";
    }
}

TEST(RhLangdump, MissingFilesAndOtherFoldersStillAnswer) {
    test::TempDeviceRoot root;
    // The folder and file names differ in case from those the program prints elsewhere, so this
    // also checks that lookup ignores case. The bytes FF FE are the UTF-16LE mark, and 2e is the
    // hex code of the full stop.
    root.writeFile("FlashDisk/Lang/polish/CHARACTER_DICTIONARY.VDL",
                   "\xFF\xFE" + utf16ToUtf16le(u"2e=punkcik\r\n"));
    // An empty language folder is enough for a good exit. The phrases are then empty, while the
    // description "kropka" comes from the built-in list.
    root.makeFolder("FlashDisk/Vondrel/Languages/Polish");
    const test::ProgramRun empty = langdump({"--root", root.path(), "1045", "."});
    EXPECT_EQ(0, empty.status);
    EXPECT_EQ("", valueLine(empty.out, "capitalLetterPhrase"));
    EXPECT_EQ(std::vector<std::string>{"U+002E\tkropka\tintonation some most all"},
              codeRows(empty.out));
    // Here the file's entry for 2e replaces the built-in "kropka" with "punkcik". The classes stay
    // the same although this folder has no filtering file either.
    const test::ProgramRun other =
        langdump({"--root", root.path(), "--languages", "\\flashdisk\\lang\\", "1045", "."});
    EXPECT_EQ(0, other.status);
    EXPECT_EQ(std::vector<std::string>{"U+002E\tpunkcik\tintonation some most all"},
              codeRows(other.out));
}

// A language the device does not know, or a language folder that is not there, is said and
// exits 1 with nothing printed; a missing file inside the folder is no error (above).
TEST(RhLangdump, UnknownLanguagesAndMissingFoldersExitWithOne) {
    test::TempDeviceRoot root;
    // A plain file with the folder's name must be treated as if the folder were missing.
    root.writeFile("FlashDisk/Vondrel/Languages/English", "a file, not a folder");
    // The LCID is checked even with --builtin, where no folder is needed. A number such as
    // 999999999 is well formed and merely unknown, so it exits with 1 and not with the 2 of bad
    // usage.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } rows[] = {
        {{"1041", "a"}, "rh-langdump: no language has LCID 1041\n"},
        {{"--builtin", "0"}, "rh-langdump: no language has LCID 0\n"},
        {{"999999999"}, "rh-langdump: no language has LCID 999999999\n"},
        {{"1045"}, "rh-langdump: no folder \\FlashDisk\\Vondrel\\Languages\\Polish\n"},
        {{"1033"}, "rh-langdump: no folder \\FlashDisk\\Vondrel\\Languages\\English\n"},
        {{"--languages", "\\SD Card\\Languages", "2057"},
         "rh-langdump: no folder \\SD Card\\Languages\\English\n"},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args{"--root", root.path()};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const test::ProgramRun run = langdump(args);
        EXPECT_EQ(1, run.status) << row.err;
        EXPECT_EQ("", run.out) << row.err;
        EXPECT_EQ(row.err, run.err);
    }
}

TEST(RhLangdump, TracesEachParseIntoTheReportLog) {
    ImageRoot root;
    root.installLibrary(REAL_ULMET, "Ulmet");
    ASSERT_EQ(0, langdump({"--root", root.path(), "1045", "."}).status);
    std::vector<std::string> report = lines(root.reportLog());
    // Two lines for the filtering parse, three for the dictionary parse, the heading and ten
    // values make 16. The values therefore run from report[6] to report[15].
    ASSERT_EQ(16u, report.size());
    EXPECT_EQ("parsing '\\FlashDisk\\Vondrel\\Languages\\Polish\\character_filtering.vdl'",
              report[0]);
    EXPECT_EQ("after parsing filtering file", report[1]);
    EXPECT_EQ("parsing '\\FlashDisk\\Vondrel\\Languages\\Polish\\character_dictionary.vdl'",
              report[2]);
    // The size must not be zero, because the file exists and has content; the timer value below
    // may be any number, zero included.
    EXPECT_TRUE(std::regex_match(report[3], std::regex("file size: [1-9][0-9]*")));
    EXPECT_TRUE(std::regex_match(report[4], std::regex("end of parsing; timer value: [0-9]+")));
    EXPECT_EQ("filtering data for Polish language:", report[5]);
    // The literal is split after \xBC because a hex escape takes in every hex digit that follows,
    // and the next letter, a, would be read as one. The bytes C5 BC are ż.
    EXPECT_EQ(
        "capitalLetterPhrase: 'du\xC5\xBC"
        "a'",
        report[6])
        << "logs are UTF-8";
    // Compares only the 11 characters of the name, colon, space and opening quote, leaving the
    // value itself open.
    EXPECT_EQ("allPunct: '", report[15].substr(0, 11));
    EXPECT_FALSE(root.exists("FlashDisk/Vondrel/Errors.log"));

    // Without the files: the parses are still traced, and a missing file is no error.
    std::filesystem::remove_all(root.host("FlashDisk/Vondrel/Languages"));
    // The empty folder has to be put back, since a missing one would end the run with status 1.
    root.makeFolder("FlashDisk/Vondrel/Languages/English");
    // With the old log removed, the count below covers the second run alone.
    std::filesystem::remove(root.host("FlashDisk/Vondrel/Reports.log"));
    ASSERT_EQ(0, langdump({"--root", root.path(), "1033", "."}).status);
    report = lines(root.reportLog());
    // Each missing file leaves just its "parsing" line, so two of those, the heading and ten
    // values make 13, and the first value moves to report[3].
    ASSERT_EQ(13u, report.size());
    EXPECT_EQ("parsing '\\FlashDisk\\Vondrel\\Languages\\English\\character_filtering.vdl'",
              report[0]);
    EXPECT_EQ("parsing '\\FlashDisk\\Vondrel\\Languages\\English\\character_dictionary.vdl'",
              report[1]);
    EXPECT_EQ("capitalLetterPhrase: ''", report[3]);
    EXPECT_FALSE(root.exists("FlashDisk/Vondrel/Errors.log"));
}

TEST(RhLangdump, BadUsageExitsWithTwo) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"polish"}, {"1045", "a", "b"}, {"--list"}, {"-5"}, {"--unknown", "1045"}}) {
        EXPECT_EQ(2, langdump(args).status) << args.size();
    }
    // Asking for help is not a usage error, although no language is given.
    EXPECT_EQ(0, langdump({"--help"}).status);
}

// The image's language files as the device reads them: UTF-16LE with the mark, CRLF, every line
// ended. Returns the lines without their ends.
std::vector<std::u16string> deviceLines(const std::string& relative) {
    const std::string bytes = test::readHostFile(std::string(DEVICE_IMAGE) + "/" + relative);
    EXPECT_GE(bytes.size(), 4u) << relative;
    // UTF-16 units are two bytes each, so an odd size would mean a unit cut in half.
    EXPECT_EQ(0u, bytes.size() % 2) << relative;
    EXPECT_EQ("\xFF\xFE", bytes.substr(0, 2)) << relative;
    const std::u16string text = utf16leToUtf16(bytes.substr(2));
    EXPECT_EQ(u"\r\n", text.substr(text.size() - 2)) << relative << ": last line not ended";
    std::vector<std::u16string> result;
    std::size_t start = 0;
    // Each line is the text between two CRLF pairs. For "a\r\nb\r\n" the ends are found at 1 and 4
    // and the search from 6 fails, giving "a" and "b" with no empty line after them.
    for (std::size_t end; (end = text.find(u"\r\n", start)) != std::u16string::npos;
         start = end + 2)
        result.push_back(text.substr(start, end - start));
    for (const std::u16string& line : result) {
        // The text was split at complete pairs only, so a CR or LF still inside a line stood
        // alone.
        EXPECT_EQ(std::u16string::npos, line.find_first_of(u"\r\n"))
            << relative << ": bare CR or LF";
        // The mark at the start was taken off with the first two bytes; another one later in the
        // text is an error.
        EXPECT_EQ(std::u16string::npos, line.find(u'\xFEFF')) << relative;
    }
    return result;
}

TEST(RhLangdump, ImageHoldsTheLanguageFilesInDeviceFormat) {
    for (const char* language : {"Polish", "English"}) {
        SCOPED_TRACE(language);
        const std::string folder = std::string("FlashDisk/Vondrel/Languages/") + language + "/";
        // Filtering: ';' comment lines, exactly ten values, each right after a comment.
        int values = 0;
        // Starts false and is cleared after each value, so the first value needs a comment above
        // it and two values in a row fail at the second. Several comment lines before one value
        // are allowed.
        bool afterComment = false;
        for (const std::u16string& line : deviceLines(folder + "character_filtering.vdl")) {
            // Must come before line[0] is read, and also rules out blank lines in the file.
            ASSERT_FALSE(line.empty());
            if (line[0] == u';') {
                afterComment = true;
                continue;
            }
            EXPECT_TRUE(afterComment) << utf16ToUtf8(line);
            // A value may not be followed by a tab and a comment on its own line.
            EXPECT_EQ(std::u16string::npos, line.find(u"\t;")) << utf16ToUtf8(line);
            EXPECT_NE(u' ', line[0]);
            afterComment = false;
            ++values;
        }
        EXPECT_EQ(10, values);
        // Dictionary: comments, or a code up to FFFF, one separator and 1-128 characters.
        const std::regex entry("[0-9a-fA-F]{1,4}=[^\\t\\r\\n]{1,128}");
        int entries = 0;
        for (const std::u16string& line : deviceLines(folder + "character_dictionary.vdl")) {
            ASSERT_FALSE(line.empty());
            if (line[0] == u';')
                continue;
            // Everything after the first '=' is the description, so it may contain further '='
            // signs.
            const std::u16string description = line.substr(line.find(u'=') + 1);
            // Only the code and separator are matched, with "x" standing in for the description:
            // "2e=kropka" is tested as "2e=x". The real length is checked below in UTF-16 units,
            // because in UTF-8 a letter like ż would count twice. A line without '=' leaves just
            // "x", which does not match.
            EXPECT_TRUE(
                std::regex_match(utf16ToUtf8(line.substr(0, line.find(u'=') + 1)) + "x", entry))
                << utf16ToUtf8(line);
            EXPECT_GE(description.size(), 1u);
            EXPECT_LE(description.size(), 128u);
            // Code 0 fits the pattern above, so it has to be refused separately.
            EXPECT_NE(0u, std::stoul(utf16ToUtf8(line.substr(0, line.find(u'='))), nullptr, 16));
            ++entries;
        }
        EXPECT_GT(entries, 20);
    }
}

}  // namespace
