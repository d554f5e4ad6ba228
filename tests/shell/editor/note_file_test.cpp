// Notes read in their three encodings and written back as UTF-16LE: line ends, the length limit,
// the questions before a save, saves that fail or are cut leaving the old file whole, and a .bra
// written out as expanded text.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "VStrings"
#include "platform/storage/attributes.h"
#include "platform/storage/file_search.h"
#include "platform/storage/files.h"
#include "shell/core/shell_state.h"
#include "shell/core/key_reading.h"
#include "shell/editor/document_editing.h"
#include "shell/editor/editor_document.h"
#include "shell/editor/note_file.h"
#include "shell/editor/text_runs.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/shell/editor/editor_fakes.h"
#include "tests/support/power_cut_loop.h"
#include "tests/support/temp_device_root.h"

namespace {

// Splits each unit by shifts, so the result does not depend on the host's byte order: U+017C
// becomes 7C 01. A character beyond U+FFFF is already two units and gives four bytes.
std::string utf16le(const std::u16string& text, bool mark = true) {
    std::string bytes = mark ? "\xFF\xFE" : "";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// The same split with the high byte first, U+017C giving 01 7C, behind the mark FE FF.
std::string utf16be(const std::u16string& text) {
    std::string bytes = "\xFE\xFF";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c >> 8));
        bytes.push_back(static_cast<char>(c & 0xFF));
    }
    return bytes;
}

// Runs save in a forked child and kills it after `delay` unless it has ended; true when it was
// killed before it ended.
bool killedDuring(const std::function<bool()>& save, std::chrono::microseconds delay) {
    const pid_t pid = ::fork();
    // The child leaves through _exit, which skips static destructors and exit handlers, so it
    // cannot tidy up what the parent still uses. Its changes to memory stay its own: the parent's
    // document and key queue are as they were before the save.
    if (pid == 0)
        ::_exit(save() ? 0 : 1);
    const auto deadline = std::chrono::steady_clock::now() + delay;
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs, and its pid once it has ended and
    // status is filled.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        // After the kill, the blocking waitpid collects the child, so status is set and no zombie
        // remains when the caller reads the files.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Asks how the child really ended. If the save finished just before the kill, it counts as a
    // normal exit and the result is false.
    return WIFSIGNALED(status);
}

// The names a device folder lists.
std::vector<std::u16string> listing(const std::u16string& folder) {
    std::vector<std::u16string> names;
    platform::FileSearch search;
    platform::FindData entry;
    const std::u16string pattern = folder + u"\\*";
    // start fills entry with the first match and next with each later one; a folder with no match
    // gives an empty list.
    for (bool more = search.start(pattern.c_str(), entry); more; more = search.next(entry))
        names.push_back(entry.name);
    return names;
}

class NoteFile : public testing::Test {
protected:
    void SetUp() override {
        root.makeFolder("FlashDisk/Notes");
        // The folder is made first, and the document is then tied to n.txt in it; tests that need
        // another file change the name or folder later.
        ASSERT_EQ(shell::initEditorDocument(doc, u"n.txt", shell::kNotesFolder), 1);
    }
    void TearDown() override {
        shell::freeEditorDocument(doc);
        // The tables sit in the shell's shared state, so one set by a test must be dropped before
        // the next.
        for (auto& table : shell::shellState().speech.brailleTables)
            table.reset();
    }
    int key(shell::KeySlot slot) const { return shell::shellState().keyMap.slot(slot); }
    std::u16string text() const {
        // The length is counted in UTF-16 units, and the string is sized to it before copyRun
        // writes into its buffer.
        std::u16string out(static_cast<std::size_t>(shell::documentLength(doc)), u'\0');
        shell::copyRun(doc, 0, static_cast<int32_t>(out.size()), out.data());
        return out;
    }
    // Writes the bytes as a note and loads it.
    int load(const std::string& bytes, const std::u16string& name = u"n.txt") {
        // The file is written before the name is set and the load runs, so the load finds exactly
        // these bytes. The result is the load's own: 1 when opened, 0 when refused.
        root.writeFile("FlashDisk/Notes/" + utf16ToUtf8(name), bytes);
        shell::setEditorFileName(doc, name.c_str());
        return shell::loadEditorDocument(doc);
    }
    std::string notes(const std::string& name) const {
        return root.readFile("FlashDisk/Notes/" + name);
    }

    test::FakeEditorIo fakes{false};
    test::EditorIo& io = fakes.io();
    test::TempDeviceRoot root;
    shell::EditorDocument doc;
};

TEST_F(NoteFile, EachEncodingReadsAsItsText) {
    // Mixes Polish letters, typographic quotes, a dash and the euro sign with U+1F3B5, which takes
    // the two units D83C DFB5, so a surrogate pair has to survive too.
    const std::u16string polish =
        u"\u201EZa\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105\u201D"
        u" \u2013 20 \u20AC \U0001F3B5";
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string expected;
    };
    // Bytes without a mark are read as UTF-8 when they form it, otherwise as Windows-1250: B9
    // cannot begin a UTF-8 character. The string with a zero byte needs its length of 3 given, or
    // it would end after "a".
    const std::vector<Case> cases = {
        {"UTF-16LE", utf16le(u"Ala\r\nma"), u"Ala\r\nma"},
        {"UTF-16BE", utf16be(polish + u"\r\nma\n"), polish + u"\r\nma\r\n"},
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF"
         "\xC5\xBC\x61",
         u"\u017Ca"},
        {"UTF-8 without a mark", utf16ToUtf8(polish), polish},
        {"Windows-1250", "\xB9\x8C\x9F\x84\x96\x80", u"\u0105\u015A\u017A\u201E\u2013\u20AC"},
        {"a 0x01 byte among Windows-1250", "\x01\xB9\xEA", u"\x01\u0105\u0119"},
        {"LF alone gets a CR", "a\nb\r\nc\n", u"a\r\nb\r\nc\r\n"},
        {"a zero character is a blank", std::string("a\0b", 3), u"a b"},
        {"odd UTF-16 drops its last byte", utf16le(u"ab") + "x", u"ab"},
        {"one byte", "x", u"x"},
        {"empty", "", u""},
    };
    // One document serves all cases, so each load must also clear the text and the cursor line of
    // the note before; the empty case at the end shows this best.
    for (const Case& c : cases) {
        EXPECT_EQ(load(c.bytes), 1) << c.what;
        EXPECT_EQ(text(), c.expected) << c.what;
        EXPECT_EQ(doc.cursorLine, 0);
    }
}

// What reading leaves out or changes: those notes are marked as read in part.
TEST(NoteDecoding, BytesThatAreNotTextMakeTheReadingPartial) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string expected;
        bool whole;
    };
    // A reading is whole when no byte was dropped or replaced. C5 begins a two-byte letter, so at
    // the end of the text it becomes U+FFFD and the reading is partial; 81 in Windows-1250 is kept
    // as U+0081 and still counts as whole.
    const std::vector<Case> cases = {
        {"UTF-16LE", utf16le(u"\u017Ca\U0001F3B5"), u"\u017Ca\U0001F3B5", true},
        {"UTF-16BE", utf16be(u"\u017Ca\U0001F3B5"), u"\u017Ca\U0001F3B5", true},
        {"only the big-endian mark", "\xFE\xFF", u"", true},
        {"odd UTF-16LE", utf16le(u"ab") + "x", u"ab", false},
        {"odd UTF-16BE", utf16be(u"ab") + "x", u"ab", false},
        {"a zero character in UTF-16BE", utf16be(std::u16string(u"a\0b", 3)), u"a b", false},
        {"a zero byte in Windows-1250", std::string("\xB9\0", 2), u"\u0105 ", false},
        {"marked UTF-8, well formed", "\xEF\xBB\xBF\xC5\xBC", u"\u017C", true},
        {"marked UTF-8 cut inside a letter",
         "\xEF\xBB\xBF"
         "a\xC5",
         u"a\uFFFD", false},
        {"Windows-1250, every byte a letter", "\x81\xB9\xFF", u"\u0081\u0105\u02D9", true},
    };
    for (const Case& c : cases) {
        std::u16string text;
        // Starts as the opposite of what is expected, so a decoder that never sets it fails the
        // case.
        bool whole = !c.whole;
        // A partial reading is still a success: the return value stays true and only the flag
        // tells the difference.
        EXPECT_TRUE(shell::decodeNoteBytes(c.bytes, text, whole)) << c.what;
        EXPECT_EQ(text, c.expected) << c.what;
        EXPECT_EQ(whole, c.whole) << c.what;
    }
}

TEST_F(NoteFile, ABigEndianNoteIsSavedBackAsTheDeviceWritesNotes) {
    ASSERT_EQ(load(utf16be(u"Za\u017C\u00F3\u0142\u0107\r\n")), 1);
    // The change of byte order loses nothing, so the note is not marked as read in part and the
    // save needs no warning.
    EXPECT_TRUE(doc.partlyReadFrom.empty());
    shell::insertText(u"x", doc, 1, 0);
    io.keys = {key(shell::KeySlot::kmYes)};
    EXPECT_EQ(shell::saveEditorDocument(doc, 0), shell::kSaved);
    EXPECT_EQ(io.spoken.front(), "n.txt.");  // the usual question only
    EXPECT_EQ(notes("n.txt"), utf16le(u"xZa\u017C\u00F3\u0142\u0107\r\n"));
}

// A note read in part is saved over only after message 1 and a yes, and never while a power-off
// is pending; once saved, or under another name, the usual question is all.
TEST_F(NoteFile, ANoteReadInPartIsSavedOverOnlyAfterItsWarningAndAYes) {
    // The stray last byte is left out of the text, so saving over the file would lose it; that is
    // what the warning is for.
    const std::string odd = utf16le(u"stara") + "x";
    ASSERT_EQ(load(odd), 1);
    EXPECT_EQ(doc.partlyReadFrom, u"\\Flashdisk\\Notes\\n.txt");
    shell::insertText(u"nowa ", doc, 5, 0);

    // With a sleep requested the save ends before any question, so nothing is spoken and the file
    // keeps its bytes.
    shell::shellState().keys.sleepRequested = 1;
    EXPECT_EQ(shell::saveEditorDocument(doc, 0), shell::kNotConfirmed);
    EXPECT_TRUE(io.spoken.empty());
    EXPECT_EQ(notes("n.txt"), odd);
    shell::shellState().keys.sleepRequested = 0;

    // Any key but yes will do here. The warning m1 comes before the usual question with the file's
    // name, and m2 closes it.
    io.keys = {'x'};
    EXPECT_EQ(shell::saveEditorDocument(doc, 0), shell::kNotConfirmed);
    EXPECT_EQ(io.spoken, (std::vector<std::string>{"m1.", "n.txt.", "m2."}));
    EXPECT_EQ(notes("n.txt"), odd);

    // The same file under another spelling of its name.
    shell::setEditorFileName(doc, u"N.TXT");
    io.spoken.clear();
    io.keys = {key(shell::KeySlot::kmYes)};
    // The new spelling must still match the path in partlyReadFrom, or the warning would be
    // skipped for the very file it protects.
    EXPECT_EQ(shell::saveEditorDocument(doc, 0), shell::kSaved);
    EXPECT_EQ(io.spoken.front(), "m1.");
    EXPECT_EQ(notes("n.txt"), utf16le(u"nowa stara"));

    // The file now holds exactly the document's text, so a second save has nothing to warn about.
    io.spoken.clear();
    io.keys = {key(shell::KeySlot::kmYes)};
    EXPECT_EQ(shell::saveEditorDocument(doc, 0), shell::kSaved);
    EXPECT_EQ(io.spoken.back(), "m2.");
    EXPECT_EQ(std::count(io.spoken.begin(), io.spoken.end(), "m1."), 0);

    // Another file: its own question only.
    ASSERT_EQ(load(odd), 1);
    // inna.txt must exist, since a save to a new name asks nothing and the missing m1 would show
    // less.
    root.writeFile("FlashDisk/Notes/inna.txt", "inna");
    shell::setEditorFileName(doc, u"inna.txt");
    io.spoken.clear();
    io.keys = {key(shell::KeySlot::kmYes)};
    EXPECT_EQ(shell::saveEditorDocument(doc, 0), shell::kSaved);
    EXPECT_EQ(std::count(io.spoken.begin(), io.spoken.end(), "m1."), 0);
    EXPECT_EQ(notes("n.txt"), odd);
}

TEST_F(NoteFile, ExactlyAThousandCharactersMakeTwoLines) {
    // No line end is present, so the store's own limit of 1000 characters closes the first line
    // and an empty second one follows.
    ASSERT_EQ(load(std::string(1000, 'a')), 1);
    EXPECT_EQ(doc.lineCount, 2);
    EXPECT_EQ(shell::lengthOfLine(doc, 0), 1000);
    EXPECT_EQ(shell::lengthOfLine(doc, 1), 0);
}

TEST_F(NoteFile, ANoteTooLongOrMissingIsNotOpened) {
    test::ErrorLogCapture log;
    // One byte per character in plain ASCII, so the 4000001 bytes are the 4000001 characters named
    // in the log.
    const std::string big(4000001, 'a');
    EXPECT_EQ(load(big), 0);
    // A refused load leaves an empty document, not a shortened note that a later save could write
    // over the file.
    EXPECT_EQ(text(), u"");
    EXPECT_EQ(notes("n.txt"), big);
    // The store's whole capacity still loads.
    EXPECT_EQ(load(std::string(shell::kNoteCapacity, 'b')), 1);
    EXPECT_EQ(shell::documentLength(doc), shell::kNoteCapacity);
    // The document still holds the full-capacity note here, so the empty text below shows that a
    // missing file clears it as well.
    shell::setEditorFileName(doc, u"missing.txt");
    EXPECT_EQ(shell::loadEditorDocument(doc), 0);
    EXPECT_EQ(text(), u"");
    // Checked with ASSERT because the next line reads the first entry.
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines()[0].find("note too long: 4000001 characters"), std::string::npos);
}

TEST_F(NoteFile, SavesUtf16WithCrLfAndKeepsTxtSigns) {
    // The lone LF gains a CR and the doubled CR shrinks to one, while "$" and "#" stay as typed in
    // a .txt.
    ASSERT_EQ(load("Cena $5, #hashtag\nb\r\r\nc"), 1);
    // No file has this name yet, so the save asks nothing and no key needs to be queued.
    shell::setEditorFileName(doc, u"new.txt");
    EXPECT_EQ(shell::saveEditorDocument(doc, 0), shell::kSaved);
    EXPECT_EQ(notes("new.txt"), utf16le(u"Cena $5, #hashtag\r\nb\r\nc"));
}

TEST_F(NoteFile, AnExistingFileIsOverwrittenOnlyAfterYes) {
    ASSERT_EQ(load("old"), 1);
    shell::insertText(u"new ", doc, 4, 0);
    struct Case {
        int key;
        int result;
    };
    // Yes comes last because it replaces the file, while both refusals need "old" still in place.
    // Back gives kSaveCancelled and any other key kNotConfirmed.
    for (const Case& c :
         {Case{key(shell::KeySlot::kmBack), shell::kSaveCancelled}, Case{'x', shell::kNotConfirmed},
          Case{key(shell::KeySlot::kmYes), shell::kSaved}}) {
        io.spoken.clear();
        io.keys = {c.key};
        EXPECT_EQ(shell::saveEditorDocument(doc, 0), c.result);
        ASSERT_GE(io.spoken.size(), 2u);
        EXPECT_EQ(io.spoken.back(), "m2.");
        EXPECT_EQ(notes("n.txt"), c.result == shell::kSaved ? utf16le(u"new old") : "old");
    }
}

TEST_F(NoteFile, AFailedSaveSpeaksAndLeavesTheOldFileWhole) {
    ASSERT_EQ(load("old"), 1);
    shell::insertText(u"new ", doc, 4, 0);
    // The read-only attribute lets the question be asked and answered, and the save then fails at
    // the file itself.
    ASSERT_TRUE(
        platform::setFileAttributes(u"\\Flashdisk\\Notes\\n.txt", platform::kAttributeReadOnly));
    io.keys = {key(shell::KeySlot::kmYes)};
    EXPECT_EQ(shell::saveEditorDocument(doc, 0), shell::kSaveFailed);
    EXPECT_EQ(io.spoken.back(), "m40.");
    EXPECT_EQ(notes("n.txt"), "old");
    // A missing folder: nothing is made.
    shell::setEditorFolder(doc, u"\\Flashdisk\\Gone\\");
    EXPECT_EQ(shell::saveEditorDocument(doc, 0), shell::kSaveFailed);
    EXPECT_FALSE(root.exists("FlashDisk/Gone"));
}

TEST_F(NoteFile, ABraAskedForTxtIsWrittenExpandedBesideIt) {
    shell::ShellState& s = shell::shellState();
    // The entry for "k" goes into table 1 and the grade is set to 1 to match, so the save writes
    // "k ala" as "kot ala".
    s.speech.brailleTables[1] =
        test::makeMessageText(u"\uFEFFheader\r\n#_#6b#_\tkot\r\n#L#6b#_\tkot\r\n");
    s.globalKeys.brailleGrade = 1;
    ASSERT_EQ(load(utf16le(u"k ala\r\n"), u"n.bra"), 1);
    io.keys = {key(shell::KeySlot::kmYes)};
    EXPECT_EQ(shell::saveEditorDocument(doc, 1), shell::kSaved);
    EXPECT_EQ(io.spoken.front(), "m657.");
    EXPECT_EQ(notes("n.txt"), utf16le(u"kot ala\r\n"));
    EXPECT_EQ(notes("n.bra"), utf16le(u"k ala\r\n"));
    // The document takes the new name after the save, so later saves go to the .txt and the .bra
    // keeps its short form.
    EXPECT_EQ(utf16ToUtf8(doc.fileName), "n.txt");
}

TEST_F(NoteFile, ABraIsExpandedATextLineAtATimeAcrossTheStoresLines) {
    // The capital sign ends the store's first line of 1000 characters, its letter begins the
    // second: the sign still raises it.
    const std::u16string typed = std::u16string(999, u' ') + u"$ala\r\n$ola";
    ASSERT_EQ(load(utf16le(typed), u"n.bra"), 1);
    // Guards the premise: 999 blanks and "$" fill the first store line, and the second holds
    // "ala", a line end and "$ola". One store line thus carries parts of two text lines.
    ASSERT_EQ(doc.lineCount, 2);
    shell::shellState().globalKeys.brailleGrade = 0;
    io.keys = {key(shell::KeySlot::kmYes)};
    EXPECT_EQ(shell::saveEditorDocument(doc, 1), shell::kSaved);
    // Each "$" is gone and the letter after it raised, both across the store's line break and at
    // the start of a text line.
    EXPECT_EQ(notes("n.txt"), utf16le(std::u16string(999, u' ') + u"Ala\r\nOla"));
}

TEST_F(NoteFile, PowerCutAtEveryByteOfASaveLeavesTheOldOrTheNewNote) {
    const std::string oldVersion = utf16le(u"stara notatka\r\n");
    ASSERT_EQ(load(oldVersion), 1);
    shell::insertText(u"nowa ", doc, 5, 0);
    test::PowerCutLoop loop;
    loop.run = test::forkedSave([this] {
        // The yes is queued inside the run, so every attempt has its own answer.
        io.keys = {key(shell::KeySlot::kmYes)};
        return shell::saveEditorDocument(doc, 0) == shell::kSaved;
    });
    loop.restoreOld = [&] { root.writeFile("FlashDisk/Notes/n.txt", oldVersion); };
    loop.readBack = [] { return test::readDeviceFile(u"\\Flashdisk\\Notes\\n.txt"); };
    loop.oldVersion = oldVersion;
    // The five units inserted at position 0 put "nowa " before the old text, so old and new differ
    // in both length and content.
    loop.newVersion = utf16le(u"nowa stara notatka\r\n");
    loop.listedFolders = {u"\\Flashdisk\\Notes"};
    const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, first "
                                        << (outcome.faults.empty() ? "" : outcome.faults[0]);
    EXPECT_GT(outcome.readOld, 0u);
    EXPECT_GT(outcome.cuts, 0u);
}

TEST_F(NoteFile, KillingALongSaveAtRandomMomentsLeavesTheOldOrTheNewNote) {
    // Each version takes 7800002 bytes with its mark, so the save lasts long enough for kills to
    // land within it.
    const std::string oldVersion = utf16le(std::u16string(3900000, u'o'));
    std::u16string longer;
    while (longer.size() < 3900000)
        longer += u"Nowa notatka, wiersz po wierszu.\r\n";
    // The loop overshoots by part of a 34-character line; trimming gives both versions the same
    // length, so they are told apart by content and not by size.
    longer.resize(3900000);
    const std::string newVersion = utf16le(longer);
    // Loading leaves the new text in the document and on disk; the old bytes are then written over
    // the file, so the save has a real change to make.
    ASSERT_EQ(load(newVersion), 1);
    const auto save = [this] {
        io.keys = {key(shell::KeySlot::kmYes)};
        return shell::saveEditorDocument(doc, 0) == shell::kSaved;
    };
    // One whole save sets the span the kills are drawn from.
    root.writeFile("FlashDisk/Notes/n.txt", oldVersion);
    const auto start = std::chrono::steady_clock::now();
    // The 60 seconds are only an upper bound. If this save were killed, the span would be
    // meaningless, and the file is checked as well because an ordinary failure also returns false.
    ASSERT_FALSE(killedDuring(save, std::chrono::seconds(60)));
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    ASSERT_EQ(notes("n.txt"), newVersion);
    std::mt19937 draw(std::random_device{}());
    int killed = 0;
    int readOld = 0;
    for (int kill = 0; kill < 20; ++kill) {
        root.writeFile("FlashDisk/Notes/n.txt", oldVersion);
        // The remainder keeps the delay below the measured span: for a span of 50000 it runs from
        // 0 to 49999 microseconds.
        const std::chrono::microseconds delay(draw() % span.count());
        killed += killedDuring(save, delay) ? 1 : 0;
        const auto now = test::readDeviceFile(u"\\Flashdisk\\Notes\\n.txt");
        // A missing file equals neither version and fails too. The message gives the delay, since
        // the random seed differs from run to run.
        ASSERT_TRUE(now == oldVersion || now == newVersion)
            << "kill " << kill << " after " << delay.count()
            << " us: " << (now ? std::to_string(now->size()) + " bytes" : "missing");
        readOld += now == oldVersion ? 1 : 0;
        // A killed save must not leave a second file beside the note.
        EXPECT_EQ(listing(u"\\Flashdisk\\Notes"), std::vector<std::u16string>{u"n.txt"});
    }
    // Kills that all came too late, or all after the replacement, would pass the loop without
    // testing it.
    EXPECT_GT(killed, 0);
    EXPECT_GT(readOld, 0);
}

}  // namespace
