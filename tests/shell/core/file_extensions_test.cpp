// The eleven extension tests (case of letters, the exact digit and dot, minimum lengths) and the
// two extension rewrites.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/core/file_extensions.h"

namespace {

using ExtensionTest = int (*)(const char16_t*);

// The result follows the strcmp habit: 0 means the extension matches and 1 means it does not, so
// these functions read inverted when used as a condition.
TEST(CmpExt, MatchesTheEndInEitherCaseAboveTheMinimumLength) {
    struct Case {
        const char* label;
        ExtensionTest test;
        const char16_t* name;
        int result;
    };
    // The minimum length differs by extension: .mp3 and .txt match when they are the whole name,
    // while .htm needs at least one character before the dot.
    const std::vector<Case> cases = {
        {"Mp3 mixed case", shell::cmpExtMp3, u".Mp3", 0},
        {"MP3 in a name", shell::cmpExtMp3, u"piosenka.MP3", 0},
        {"another digit", shell::cmpExtMp3, u"piosenka.mp4", 1},
        {"no dot", shell::cmpExtMp3, u"piosenkamp3", 1},
        {"shorter than .mp3", shell::cmpExtMp3, u"mp3", 1},
        {"empty name", shell::cmpExtMp3, u"", 1},
        {"null name", shell::cmpExtMp3, nullptr, 1},
        {".htm of 4 characters never", shell::cmpExtHtm, u".htm", 1},
        {".htm of 5", shell::cmpExtHtm, u"a.HTM", 0},
        {".html is not .htm", shell::cmpExtHtm, u"a.html", 1},
        {".html", shell::cmpExtHtml, u".html", 0},
        {".html in a name", shell::cmpExtHtml, u"strona.Html", 0},
        {".docx", shell::cmpExtDocx, u"list.DOCX", 0},
        {".docx alone", shell::cmpExtDocx, u".docx", 0},
        {".doc is not .docx", shell::cmpExtDocx, u"list.doc", 1},
        {".epub", shell::cmpExtEpub, u"ksiazka.ePub", 0},
        {".txt alone", shell::cmpExtTxt, u".txt", 0},
        {".txt with a comma for the dot", shell::cmpExtTxt, u"a,txt", 1},
        {".vdl", shell::cmpExtVdl, u"parametry.VDL", 0},
        {".wav", shell::cmpExtWav, u"nagranie.wav", 0},
        {".zkl", shell::cmpExtZkl, u"zakladki.Zkl", 0},
        {".bra", shell::cmpExtBra, u"tekst.bra", 0},
        {".zip", shell::cmpExtZip, u"archiwum.ZIP", 0},
        {".zip is not .bra", shell::cmpExtBra, u"archiwum.zip", 1},
        {"Polish capital is no ASCII letter", shell::cmpExtZip, u"a.\u017Bip", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.test(c.name)) << c.label;
}

// The setters look at the length alone and do not check for a dot, so a.br loses its dot and
// becomes atxt. The length of the name never changes.
TEST(SetExt, OverwritesTheLastThreeCharactersOfNamesOfFourOrMore) {
    struct Case {
        const char* label;
        int (*set)(char16_t*);
        std::u16string name;
        std::u16string result;
    };
    const std::vector<Case> cases = {
        {"bra to txt", shell::setExtTxt, u"notatka.bra", u"notatka.txt"},
        {"txt to bra", shell::setExtBra, u"notatka.txt", u"notatka.bra"},
        {"four characters", shell::setExtTxt, u"a.br", u"atxt"},
        {"one character unchanged", shell::setExtTxt, u"a", u"a"},
        {"three characters unchanged", shell::setExtBra, u"abc", u"abc"},
        {"empty unchanged", shell::setExtBra, u"", u""},
    };
    for (const Case& c : cases) {
        // The setters write into the buffer they are given, so each case works on a copy and
        // c.name stays available for the length check.
        std::u16string name = c.name;
        // The return value is the length of the name, changed or not: 11 for notatka.bra, 3 for
        // the untouched abc.
        EXPECT_EQ(static_cast<int>(c.name.size()), c.set(name.data())) << c.label;
        EXPECT_EQ(c.result, name) << c.label;
    }
    // A null pointer is accepted and counts as length 0.
    EXPECT_EQ(0, shell::setExtTxt(nullptr));
}

}  // namespace
