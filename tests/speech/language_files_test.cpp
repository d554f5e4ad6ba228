// The filtering and dictionary files of a language: what each line yields, comments, limits,
// missing and broken files, and what the trace and error logs get.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "VStrings"
#include "speech/language/language_descriptor.h"
#include "tests/speech/recorded_language_log.h"
#include "tests/support/temp_device_root.h"

namespace {

// These are device paths, with backslashes. kPolishFolder is the same folder relative to the
// temporary root on the host.
const char16_t* kLanguages = u"\\FlashDisk\\Vondrel\\Languages";
const char16_t* kFiltering = u"character_filtering.vdl";
const char16_t* kDictionary = u"character_dictionary.vdl";
const char* kPolishFolder = "FlashDisk/Vondrel/Languages/Polish/";

// The leading FF FE mark makes the reader take the file as UTF-16; the files without it in
// Windows1250FilesReadAlike are read as Windows-1250.
std::string deviceText(const std::u16string& text) {
    return "\xFF\xFE" + utf16ToUtf16le(text);
}

// A descriptor whose language folder holds the given files (absent when null).
struct LoadedLanguage {
    explicit LoadedLanguage(uint32_t lcid, const std::string* filtering,
                            const std::string* dictionary, const char* folder = kPolishFolder)
        : language(lcid) {
        // The files must be written before loadLanguageFiles runs, so the load is the
        // constructor's last step.
        if (filtering)
            root.writeFile(std::string(folder) + "character_filtering.vdl", *filtering);
        if (dictionary)
            root.writeFile(std::string(folder) + "character_dictionary.vdl", *dictionary);
        result = language.loadLanguageFiles(kLanguages, kFiltering, kDictionary);
    }
    // Declared first, so that the root exists before the descriptor is built and outlives it on
    // destruction.
    test::TempDeviceRoot root;
    CLanguageDescriptor language;
    int result = 0;
};

// getValue returns null for a value no line has set, and a u16string cannot be built from null;
// the marker also keeps absent apart from empty.
std::u16string value(const CLanguageDescriptor& language, LanguageValue which) {
    const char16_t* text = language.getValue(which);
    return text ? text : u"<absent>";
}

TEST(LanguageFiles, DictionaryLinesAddOrReplaceDescriptions) {
    const std::u16string longText(200, u'x');
    // The cases expecting "kropka" check that a line was ignored and the built-in text survived.
    // Two guard the number conversion: 1002e cut to 16 bits is 0x002E, and 0000100000002e is
    // 0x100000002E, which cut to 32 bits is 0x2E as well. Either cut would replace the full stop's
    // text.
    const struct {
        const char* label;
        std::u16string file;
        char16_t code;
        std::u16string expected;
    } cases[] = {
        {"replaces the built-in '.'", u"2e=punkt\r\n", 0x2E, u"punkt"},
        {"upper-case hex and LF only", u"2E=punkt\n", 0x2E, u"punkt"},
        {"any separator", u"2e kropeczka\r\n", 0x2E, u"kropeczka"},
        {"TAB as separator", u"2e\tkropeczka\r\n", 0x2E, u"kropeczka"},
        {"leading blanks", u"  \t\r\n 2013=półpauza\r\n", 0x2013, u"półpauza"},
        {"TAB and ';' comment", u"2e=punkt\t; stary opis\r\n", 0x2E, u"punkt"},
        {"space and ';' stay", u"2e=punkt ; dalej\r\n", 0x2E, u"punkt ; dalej"},
        {"';' line is a comment", u";2e=punkt\r\n", 0x2E, u"kropka"},
        {"hex digits alone", u"2e\r\n", 0x2E, u"kropka"},
        {"hex digits alone at the end", u"2e", 0x2E, u"kropka"},
        {"empty description", u"2e=\r\n", 0x2E, u"kropka"},
        {"code 0 ignored", u"0=zero\r\n", 0x00, u" "},
        {"code above FFFF ignored", u"1002e=daleko\r\n", 0x2E, u"kropka"},
        {"many digits stay above FFFF", u"0000100000002e=daleko\r\n", 0x2E, u"kropka"},
        {"cut at 128 characters", u"2e=" + longText + u"\r\n", 0x2E, longText.substr(0, 128)},
        {"last line keeps its last character", u"2e=punkt", 0x2E, u"punkt"},
        {"later line wins", u"2e=jeden\r\n2e=dwa\r\n", 0x2E, u"dwa"},
        {"separator then end of file", u"2026=", 0x2026, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string file = deviceText(c.file);
        // A new root and descriptor for each case keep one case's texts out of the next. The
        // missing filtering file does not change the result.
        LoadedLanguage loaded(1045, nullptr, &file);
        EXPECT_EQ(1, loaded.result);
        EXPECT_EQ(c.expected, loaded.language.getCharDescription(c.code));
    }
}

TEST(LanguageFiles, FilteringLinesSetTheValuesInOrder) {
    // The comment line takes no position, so duża is value one and "!.,#" value ten. The eleventh
    // line must not overwrite the tenth.
    const std::u16string tenLines =
        u"; phrases\r\nduża\r\nwielkie litery\r\nznak o kodzie\r\n0123\r\nabc\r\nABC\r\n.!\r\n"
        u"!.\r\n!.,\r\n!.,#\r\neleventh\r\n";
    // Blank lines are dropped like other leading blanks, so an empty line cannot hold a value's
    // place: with comments between, dwa is still the second value. Cases that look at the second
    // value test that the first line ended in the right place, even past 1,024 characters or after
    // a comment.
    const struct {
        const char* label;
        std::u16string file;
        LanguageValue which;
        std::u16string expected;
    } cases[] = {
        {"first value", tenLines, LanguageValue::CapitalLetterPhrase, u"duża"},
        {"tenth value is the all set", tenLines, LanguageValue::AllPunctuationSet, u"!.,#"},
        {"TAB and ';' end the value", u"!,.:;?\t;komentarz\r\n", LanguageValue::CapitalLetterPhrase,
         u"!,.:;?"},
        {"space and ';' stay", u"!,.:;? ;komentarz\r\n", LanguageValue::CapitalLetterPhrase,
         u"!,.:;? ;komentarz"},
        {"inner ';' stays", u"a;b\r\n", LanguageValue::CapitalLetterPhrase, u"a;b"},
        {"comment lines between", u";x\r\n;y\r\n\r\nraz\r\n;z\r\ndwa\r\n",
         LanguageValue::CapitalWordPhrase, u"dwa"},
        {"fewer lines leave the rest absent", u"raz\r\ndwa\r\n", LanguageValue::DigitsSet,
         u"<absent>"},
        {"last line keeps its last character", u"raz\r\ndwa", LanguageValue::CapitalWordPhrase,
         u"dwa"},
        {"a value cut at 1,024 characters", std::u16string(1500, u'x') + u"\r\n",
         LanguageValue::CapitalLetterPhrase, std::u16string(1024, u'x')},
        {"TAB past the limit still opens a comment",
         std::u16string(1030, u'x') + u"\t;c\r\nnext\r\n", LanguageValue::CapitalWordPhrase,
         u"next"},
        {"the comment's line end is its own", u"a\t;c\r\nb\r\n", LanguageValue::CapitalWordPhrase,
         u"b"},
        {"leading blanks dropped", u"   \t raz  \r\n", LanguageValue::CapitalLetterPhrase,
         u"raz  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string file = deviceText(c.file);
        LoadedLanguage loaded(1045, &file, nullptr);
        EXPECT_EQ(1, loaded.result);
        EXPECT_EQ(c.expected, value(loaded.language, c.which));
    }
}

TEST(LanguageFiles, FileSetsDecideTheClasses) {
    const std::string filtering = deviceText(
        u"duża\r\nwielkie\r\nznak\r\n0123456789\r\naąb\r\nAĄB\r\n.…\r\n.\r\n.,\r\n.,#\r\n");
    LoadedLanguage loaded(1045, &filtering, nullptr);
    const CLanguageDescriptor& language = loaded.language;
    EXPECT_TRUE(language.isLowercase(u'ą'));
    EXPECT_FALSE(language.isLowercase(u'c')) << "the file's set replaces the default";
    EXPECT_TRUE(language.isUppercase(u'Ą'));
    EXPECT_TRUE(language.isLetter(u'B'));
    // The sets need not agree with each other: '…' counts as intonation here although the all set
    // lacks it.
    EXPECT_TRUE(language.belongToIntonationPunctuation(u'…'));
    EXPECT_FALSE(language.belongToIntonationPunctuation(u'!'));
    EXPECT_TRUE(language.belongToAllPunctuation(u'#'));
    EXPECT_FALSE(language.belongToAllPunctuation(u'!'));
    // A search in the manner of wcschr also finds the terminator and would take 0 for a member.
    EXPECT_FALSE(language.belongToAllPunctuation(0)) << "the terminator is no member";
}

TEST(LanguageFiles, Windows1250FilesReadAlike) {
    // 0xBF is ż in Windows-1250. The literals are split after it because a hex escape takes every
    // hex digit that follows, and the next letters, a and e, are such digits.
    const std::string filtering =
        "du\xBF"
        "a\r\n";  // "duża"
    const std::string dictionary =
        "2e=kropeczka\r\n017c=\xBF"
        "et\r\n";  // "żet"
    LoadedLanguage loaded(1045, &filtering, &dictionary);
    EXPECT_EQ(u"duża", value(loaded.language, LanguageValue::CapitalLetterPhrase));
    EXPECT_EQ(std::u16string(u"kropeczka"), loaded.language.getCharDescription(0x2E));
    EXPECT_EQ(std::u16string(u"żet"), loaded.language.getCharDescription(0x17C));
}

TEST(LanguageFiles, MissingOrEmptyFilesLeaveTheirDataOut) {
    const std::string empty, bomOnly = "\xFF\xFE";
    const struct {
        const char* label;
        const std::string* file;
    } cases[] = {{"missing", nullptr}, {"empty", &empty}, {"mark only", &bomOnly}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::RecordedLanguageLog log;
        // The same pointer serves both files, so they are either both absent or both present
        // without text.
        LoadedLanguage loaded(1045, c.file, c.file);
        EXPECT_EQ(1, loaded.result);
        EXPECT_EQ(u"<absent>", value(loaded.language, LanguageValue::CapitalLetterPhrase));
        EXPECT_EQ(std::u16string(u"kropka"), loaded.language.getCharDescription(0x2E));
        EXPECT_TRUE(log.errorEntries().empty());
        // ASSERT, because the entries are indexed next. The dictionary's line directly follows the
        // filtering file's: without text there is no "after parsing filtering file" line.
        ASSERT_GE(log.traceLines().size(), 2u);
        EXPECT_EQ("parsing '\\FlashDisk\\Vondrel\\Languages\\Polish\\character_filtering.vdl'",
                  log.traceLines()[0]);
        EXPECT_EQ("parsing '\\FlashDisk\\Vondrel\\Languages\\Polish\\character_dictionary.vdl'",
                  log.traceLines()[1]);
    }
}

TEST(LanguageFiles, AnUnknownLanguageTakesItsDescriptionsFromItsFiles) {
    const std::string dictionary = deviceText(u"2e=tečka\r\n");
    // An LCID without a name looks in "<languages>\\" + "" + "\\<file>".
    LoadedLanguage unnamed(1041, nullptr, &dictionary, "FlashDisk/Vondrel/Languages/");
    EXPECT_EQ(1, unnamed.result);
    EXPECT_EQ(std::u16string(u"tečka"), unnamed.language.getCharDescription(0x2E));
    LoadedLanguage czech(1029, nullptr, &dictionary, "FlashDisk/Vondrel/Languages/Czech/");
    EXPECT_EQ(std::u16string(u"tečka"), czech.language.getCharDescription(0x2E));
    // The comma is in neither the file nor a built-in list for this language, so it stays without
    // a text.
    EXPECT_EQ(std::u16string(), czech.language.getCharDescription(0x2C));
}

TEST(LanguageFiles, TraceLogFollowsEachParse) {
    test::RecordedLanguageLog log(7);
    const std::string filtering = deviceText(u"; uwaga\r\nduża\r\nwielkie litery\r\n");
    const std::string dictionary = deviceText(u"2e=punkt\r\n2013=półpauza\r\n");
    LoadedLanguage loaded(1045, &filtering, &dictionary);
    // The file size counts characters without the mark: 10 for the first dictionary line and 15
    // for the second, line ends included, make 25. The values follow after both parses, absent
    // ones as '' and ż as its Windows-1250 byte.
    const std::vector<std::string> expected = {
        "parsing '\\FlashDisk\\Vondrel\\Languages\\Polish\\character_filtering.vdl'",
        "after parsing filtering file",
        "parsing '\\FlashDisk\\Vondrel\\Languages\\Polish\\character_dictionary.vdl'",
        "file size: 25",
        "end of parsing; timer value: 7",
        "filtering data for Polish language:",
        "capitalLetterPhrase: 'du\xBF"
        "a'",
        "capitalWordPhrase: 'wielkie litery'",
        "characterCodePhrase: ''",
        "digitsSet: ''",
        "lowercaseSet: ''",
        "upperCaseSet: ''",
        "intonationPunc: ''",
        "somePunct: ''",
        "mostPunct: ''",
        "allPunct: ''",
    };
    EXPECT_EQ(expected, log.traceLines());
    EXPECT_TRUE(log.errorEntries().empty());
    EXPECT_EQ(0, log.timersLeft());
}

// Cuts the dictionary file short once the reader has opened it and taken its first segment.
void truncateAtFileSize(const std::string& line, void* hostPath) {
    // rfind at position 0 tests for a prefix. The new size is the 2 mark bytes plus 100
    // characters, 202 bytes, far short of where the second segment starts, so reading that segment
    // fails.
    if (line.rfind("file size:", 0) == 0)
        std::filesystem::resize_file(*static_cast<std::string*>(hostPath), 2 + 2 * 100);
}

TEST(LanguageFiles, AReadFailureMidFileKeepsWhatWasStoredAndIsLoggedOnce) {
    test::RecordedLanguageLog log;
    std::u16string text = u"2e=punkt\r\n";
    // The filler pushes the comma's line past the first 16,384 characters, so it could only come
    // from the second segment. Being comments, the filler lines store nothing.
    while (text.size() < 16384 + 100)
        text += u"; wypełnienie do drugiego segmentu\r\n";
    text += u"2c=przecineczek\r\n";
    const std::string dictionary = deviceText(text);
    test::TempDeviceRoot root;
    root.writeFile(std::string(kPolishFolder) + "character_dictionary.vdl", dictionary);
    std::string hostPath = root.host(std::string(kPolishFolder) + "character_dictionary.vdl");
    log.onTraceLine(truncateAtFileSize, &hostPath);

    CLanguageDescriptor language(1045);
    // The call reports the failure with 0 but undoes nothing: the full stop's new text, read from
    // the first segment, stays, and the comma keeps its built-in one.
    EXPECT_EQ(0, language.parseDictionaryFile(
                     u"\\FlashDisk\\Vondrel\\Languages\\Polish\\character_dictionary.vdl"));
    EXPECT_EQ(std::u16string(u"punkt"), language.getCharDescription(0x2E));
    EXPECT_EQ(std::u16string(u"przecinek"), language.getCharDescription(0x2C));
    ASSERT_EQ(1u, log.errorEntries().size());
    EXPECT_NE(std::string::npos, log.errorEntries()[0].find("character_dictionary.vdl"));
    // The failure path has to give its timer back just as the successful one does.
    EXPECT_EQ(0, log.timersLeft());
}

}  // namespace
