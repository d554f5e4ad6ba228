// shell-harness doc loading and saving notes on a test device: the encodings as the user's files
// hold them, written back as UTF-16LE.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/device/test_device.h"
#include "tests/support/child_process.h"

namespace {

namespace fs = std::filesystem;

// Default key-map codes of the questions before a save.
constexpr uint16_t kYes = 0x74;
constexpr uint16_t kBack = 0x1A;
// Neither yes nor back, so a save can tell a plain refusal (1) from leaving the question (2).
constexpr uint16_t kOther = 0x41;

// One key pressed once the file name has been spelled and the question asked (device time,
// which on the stepped clock a loaded host's slow start-up does not use up).
std::string answer(uint16_t code) {
    // Times are in milliseconds: 20 s before the press, 2 s after it.
    return "wait 20000\npress " + test::chordKeys(code) + "\nwait 2000\n";
}

// Builds the exact bytes a saved note must have: the mark FF FE, then the low byte of each unit
// first, so U+0105 becomes 05 01. A character beyond U+FFFF is already two units in a u"" literal
// and comes out as four bytes.
std::string utf16le(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text)
        bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    return bytes;
}

class ShellNotes : public ::testing::Test {
protected:
    void SetUp() override { device.root().makeFolder("FlashDisk/Notes"); }
    // The script lies at the device root, outside the Notes folder, so notesFolder() does not list
    // it. The temporary stream closes at the end of its statement, so the text is on disk before
    // the harness reads it.
    std::string script(const std::string& text) const {
        const std::string path = device.path() + "/notes.script";
        std::ofstream(path) << text;
        return path;
    }
    test::HarnessRun runDoc(const std::string& text, std::vector<std::string> global = {},
                            const std::string& keys = "") {
        // Global options such as --free must come before the "doc" command, so the command and its
        // script are appended last.
        global.insert(global.end(), {"doc", script(text)});
        return test::runHarness(device, SHELL_HARNESS, global, keys);
    }
    std::string note(const std::string& name) const {
        return device.root().readFile("FlashDisk/Notes/" + name);
    }
    // A set, because directory iteration has no fixed order.
    std::set<std::string> notesFolder() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(device.path() + "/FlashDisk/Notes"))
            names.insert(entry.path().filename().string());
        return names;
    }

    const test::TestDevice device{{.testVoice = true}};
};

// The bytes of w.txt are Windows-1250 and those of u.txt UTF-8, and no option says which. The
// count after "load 1" is in UTF-16 units with \n widened to \r\n: w.txt has 6 letters and signs,
// 2 for the line end and 1 for the last a, so 9; the note sign in u.txt counts as 2 of its 10.
// Scripts write Flashdisk while the folder is FlashDisk, so the lookup must ignore case. A missing
// file loads as 0 without failing the run.
TEST_F(ShellNotes, NotesLoadInTheirEncodingAndSaveAsUtf16) {
    device.root().writeFile("FlashDisk/Notes/w.txt", "\xB9\x8C\x9F\x84\x96\x80\na");
    device.root().writeFile("FlashDisk/Notes/u.txt",
                            "\xE2\x80\x9EZa\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xF0\x9F\x8E\xB5");
    const test::HarnessRun run = runDoc(
        "load \\Flashdisk\\Notes\\w.txt\nname \\Flashdisk\\Notes\\w2.txt\nsave\n"
        "load \\Flashdisk\\Notes\\u.txt\nprint\nname \\Flashdisk\\Notes\\u2.txt\nsave\n"
        "load \\Flashdisk\\Notes\\missing.txt\n");
    ASSERT_EQ(run.program.status, 0) << run.program.err;
    EXPECT_EQ(
        run.program.out,
        "load 1 9 1\nname 1\nsave 0\nload 1 10 1\nprint \xE2\x80\x9EZa\xC5\xBC\xC3\xB3\xC5\x82"
        "\xC4\x87 \\uD83C\\uDFB5\nname 1\nsave 0\nload 0 0 1\n");
    EXPECT_EQ(note("w2.txt"), utf16le(u"\u0105\u015A\u017A\u201E\u2013\u20AC\r\na"));
    EXPECT_EQ(note("u2.txt"), utf16le(u"\u201EZa\u017C\u00F3\u0142\u0107 \U0001F3B5"));
}

TEST_F(ShellNotes, AnExistingNoteIsOverwrittenOnlyAfterYes) {
    const std::string old = utf16le(u"stara");
    const struct {
        uint16_t key;
        std::string result;
    } kCases[] = {{kYes, "save 0"}, {kOther, "save 1"}, {kBack, "save 2"}};
    for (const auto& c : kCases) {
        // Written anew for each key, since the yes case leaves "nowa" in the file.
        device.root().writeFile("FlashDisk/Notes/n.txt", old);
        const test::HarnessRun run =
            runDoc("name \\Flashdisk\\Notes\\n.txt\ntext nowa\nsave\n", {}, answer(c.key));
        ASSERT_EQ(run.program.status, 0) << run.program.err;
        EXPECT_EQ(run.program.out, "name 1\ntext 1 0 0:0\n" + c.result + "\n");
        // The name spelled, then the question.
        ASSERT_FALSE(run.spoken.empty());
        EXPECT_EQ(run.spoken.back(), "m2.") << c.result;
        EXPECT_EQ(note("n.txt"), c.key == kYes ? utf16le(u"nowa") : old) << c.result;
    }
}

// The new text needs 2 + 3000 * 2 = 6002 bytes and only 1000 are free. The yes gets past the
// overwrite question, so the refusal that follows comes from the lack of space.
TEST_F(ShellNotes, AFullCardRefusesTheSaveAndKeepsTheOldNote) {
    const std::string old = utf16le(u"stara notatka");
    device.root().writeFile("FlashDisk/Notes/n.txt", old);
    const test::HarnessRun run =
        runDoc("name \\Flashdisk\\Notes\\n.txt\ntext " + std::string(3000, 'a') + "\nsave\n",
               {"--free", "FlashDisk=1000"}, answer(kYes));
    ASSERT_EQ(run.program.status, 0) << run.program.err;
    EXPECT_EQ(run.program.out, "name 1\ntext 1 0 0:0\nsave 3\n");
    ASSERT_FALSE(run.spoken.empty());
    EXPECT_EQ(run.spoken.back(), "m40.");
    EXPECT_EQ(note("n.txt"), old);
    // No partly written or temporary file may remain beside the old note.
    EXPECT_EQ(notesFolder(), std::set<std::string>{"n.txt"});
}

// The expansion turns $ into a capital and #bc into 23, and goes to n.txt while n.bra keeps its
// bytes.
TEST_F(ShellNotes, ABraSavedAsTxtIsExpandedBesideIt) {
    const std::string bra = utf16le(u"$ala ma #bc\r\n");
    device.root().writeFile("FlashDisk/Notes/n.bra", bra);
    const test::HarnessRun run =
        runDoc("load \\Flashdisk\\Notes\\n.bra\nsave --ask-txt\n", {}, answer(kYes));
    ASSERT_EQ(run.program.status, 0) << run.program.err;
    EXPECT_EQ(run.program.out, "load 1 13 1\nsave 0\n");
    ASSERT_FALSE(run.spoken.empty());
    // Here the question is the first thing spoken, as no name is spelled before it.
    EXPECT_EQ(run.spoken.front(), "m657.");
    EXPECT_EQ(note("n.txt"), utf16le(u"Ala ma 23\r\n"));
    EXPECT_EQ(note("n.bra"), bra);
}

// The counterpart of the .bra case: in a .txt note $ and # are ordinary characters, so $5 and
// #hashtag must come back unexpanded. Only the line end changes, which makes the 18 bytes load as
// 19 units.
TEST_F(ShellNotes, ATxtNoteKeepsItsSignsWhenSaved) {
    device.root().writeFile("FlashDisk/Notes/p.txt", "Cena $5, #hashtag\n");
    const test::HarnessRun run =
        runDoc("load \\Flashdisk\\Notes\\p.txt\nname \\Flashdisk\\Notes\\q.txt\nsave\n");
    ASSERT_EQ(run.program.status, 0) << run.program.err;
    EXPECT_EQ(run.program.out, "load 1 19 1\nname 1\nsave 0\n");
    EXPECT_EQ(note("q.txt"), utf16le(u"Cena $5, #hashtag\r\n"));
}

}  // namespace
