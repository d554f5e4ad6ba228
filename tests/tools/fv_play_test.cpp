// fv-play's scripts run in-process against small books: what a reader hears from open to end,
// moves from an exact place, the bookmark file a session leaves, bookmarks met while reading,
// and closing while a chunk is still being spoken.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "VStrings"
#include "platform/base/clock.h"
#include "player/engine/bookmark_files.h"
#include "player/engine/player_settings.h"
#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/power_cut_loop.h"
#include "tests/support/temp_device_root.h"
#include "tools/fv-play/play_script.h"

namespace faroven {
namespace {

// The device's spelling of the book path. writeBook puts the same file under the temporary root as
// FlashDisk/Books/book.txt, so the two must stay in step.
constexpr char kBookPath[] = "\\FlashDisk\\Books\\book.txt";
// A path relative to the temporary root. Its Zakładki folder is the name that run hands to
// host.install, so changing one without the other makes the tests look in the wrong folder.
constexpr char kBmkFile[] = "FlashDisk/Books/Zakładki/[book.txt]/book.txt.bmk";

// Runs each script in this process against a fresh device root. Several runs within one test share
// that root, so the bookmark and settings files left by one session are what the next one finds.
class FvPlayTest : public ::testing::Test {
protected:
    // The stepped clock: a script's moves and the playing thread meet at the same device
    // instants on a busy host as on an idle one.
    FvPlayTest() { platform::sim::setSteppedClock(true); }
    // The clock settings belong to the process and not to the fixture, so they are put back here.
    // Otherwise the tests that follow in the same process would inherit a stepped clock or a
    // changed time scale.
    ~FvPlayTest() override {
        platform::sim::setSteppedClock(false);
        platform::sim::setTimeScale(1);
    }

    // Writes the bytes exactly as given, with no encoding step, so a caller can supply a byte
    // order mark or UTF-8 escapes itself. A second call replaces the book.
    void writeBook(const std::string& bytes) {
        m_root.makeFolder("FlashDisk/Books");
        m_root.writeFile("FlashDisk/Books/book.txt", bytes);
    }
    // Runs a script as fv-play does; its status in `status`.
    std::vector<std::string> run(const std::string& script, PlayHostOptions options = {},
                                 int* status = nullptr) {
        // The settings object outlives a run. Defaults go in first so that nothing set by an
        // earlier run carries over, and then the file in the device root is read on top. A test
        // that wants a special setting must therefore write the file, as a value put in the object
        // beforehand is lost here.
        setDefaultPlayerSettings(playerSettings());
        readPlayerSettings(playerSettings(), kPlayerSettingsPath);
        // The host stands outside the inner block because its lines are collected after the runner
        // and the table are gone.
        PlayHost host(options, nullptr);
        {
            FarovenTable table;
            bindLinkedFaroven(table);
            PlayRunner runner(table);
            host.install(runner, u"Zakładki");
            std::istringstream in(script);
            std::string error;
            const int result = runPlayScript(in, host, runner, error);
            if (status)
                *status = result;
            // Replaced by each run, so a test must look at it before it runs another script.
            m_error = error;
            // Must come before the block ends: the host was installed on this runner, which is
            // destroyed at the closing brace.
            host.uninstall();
        }
        return host.lines();
    }
    // The lines a command printed, up to the next command other than a wait.
    static std::vector<std::string> after(const std::vector<std::string>& lines,
                                          const std::string& command, int occurrence = 1) {
        // Collects by echo: a line starting with "> " names a command, and what follows is its
        // output. The result is empty if the command did not occur that often, so callers that
        // take element 0 depend on the command having run and printed something.
        std::vector<std::string> section;
        bool inside = false;
        for (const std::string& line : lines) {
            if (line.rfind("> ", 0) == 0) {
                // The count goes down only on a matching echo. With occurrence 2 the first match
                // brings it to 1 and is passed over, and the second brings it to 0 and opens the
                // section.
                if (line == "> " + command && --occurrence == 0) {
                    inside = true;
                    continue;
                }
                // A wait does not close the section, so what is spoken during "wait 100" still
                // counts as output of the move before it. A repeat of the same command does close
                // it, since the count has then gone below 0.
                if (inside && line.rfind("> wait", 0) != 0)
                    break;
                continue;
            }
            if (inside)
                section.push_back(line);
        }
        return section;
    }
    // Gives the spoken texts in order, without their "say " prefix. They are turned into UTF-16 so
    // that their sizes count the same units as the chunk limit, where a Polish letter is one unit
    // and not two bytes.
    static std::vector<std::u16string> saids(const std::vector<std::string>& lines) {
        std::vector<std::u16string> said;
        for (const std::string& line : lines)
            if (line.rfind("say ", 0) == 0)
                said.push_back(utf8ToUtf16(line.substr(4)));
        return said;
    }

    // The device's libraries, for fv-play run as a program.
    void installImage() {
        // Call this once per root: copy_file without options throws when the target already
        // exists.
        m_root.makeFolder("FlashDisk/Vondrel");
        for (const char* name : {"libFaroven.so", "libUlmet.so", "libTamblo.so"})
            std::filesystem::copy_file(std::string(DEVICE_IMAGE_DIR) + "/" + name,
                                       m_root.host("FlashDisk/Vondrel/") + name);
    }

    test::TempDeviceRoot m_root;
    std::string m_error;
};

// "w0 w1 w2 ..." of at least `size` characters: every place in it is easy to tell.
std::string wordBook(std::size_t size) {
    // Words are added whole, so the text can run past the size asked for: 20000 gives 20004
    // characters. Character 100 falls on the 7 of "w27", because ten words of 3 characters take 30
    // places and w27 starts at 30 + 17 * 4 = 98.
    std::string text;
    for (int i = 0; text.size() < size; ++i)
        text += "w" + std::to_string(i) + " ";
    return text;
}

bool isPause(char16_t c) {
    return std::u16string(u"!,.:;?").find(c) != std::u16string::npos;
}

// Reduces a text to what must survive chunking. Spaces and pause marks may be changed on the way
// to the voice, so the whole book and the joined chunks are compared without them.
std::u16string lettersAndDigits(const std::u16string& text) {
    std::u16string kept;
    for (char16_t c : text)
        if (c > 127 || std::isalnum(c))
            kept += c;
    return kept;
}

// Builds a text with one passage for each way of cutting: runs of pause marks, a long sentence of
// short words, a word longer than a chunk, and ordinary sentences and paragraphs. It then checks
// the pieces one by one and their sum against the text.
TEST_F(FvPlayTest, ReadingOnSpeaksTheWholeTextOnceInChunks) {
    std::u16string text =
        u"Początek książki, zażółć gęślą jaźń!!! Drugie zdanie... Trzecie: tak; nie?\n";
    std::u16string shortWords;
    // Each round adds 9 characters, so the loop ends at 405 and the cut leaves 399. With the full
    // stop added below, this is a 400-character sentence that has spaces to break at but no pause
    // mark inside.
    while (shortWords.size() < 399)
        shortWords += u"qq qqq q ";
    shortWords.resize(399);
    text += shortWords + u".\n" + std::u16string(400, u'x') + u" ";
    for (int i = 0; text.size() < 3000; ++i)
        text += u"Zdanie " + numberToTcs(i) + (i % 3 ? u", dalej. " : u"!\n");
    // Cuts the book to an exact length, possibly in the middle of a word, so the last chunk need
    // not end with a sentence.
    text.resize(3000);
    // The three bytes in front are the UTF-8 byte order mark. If it were spoken, lettersAndDigits
    // would keep it and the comparison with the text would fail.
    writeBook("\xEF\xBB\xBF" + utf16ToUtf8(text));
    PlayHostOptions options;
    options.charsPerSecond = 0;
    const auto lines = run("open " + std::string(kBookPath) + "\nwait 4000\nwhere\n", options);
    const auto said = saids(lines);
    std::u16string heard;
    std::vector<std::size_t> qPieces, xPieces;
    for (const std::u16string& s : said) {
        EXPECT_LE(s.size(), 180u);
        heard += s;
        // Written as i + 1 < size so that an empty chunk does not wrap around below zero and s[i +
        // 1] stays inside the string.
        for (std::size_t i = 0; i + 1 < s.size(); ++i) {
            EXPECT_FALSE(isPause(s[i]) && (s[i + 1] == u' ' || isPause(s[i + 1])))
                << utf16ToUtf8(s);
        }
        // Picks out chunks holding nothing but q and spaces. An empty chunk would pass this test
        // too, and would then fail the lower bound of 130 below.
        if (s.find_first_not_of(u"q ") == std::u16string::npos)
            qPieces.push_back(s.size());
        if (s.find_first_not_of(u"x") == std::u16string::npos)
            xPieces.push_back(s.size());
    }
    EXPECT_EQ(lettersAndDigits(heard), lettersAndDigits(text));
    ASSERT_GE(qPieces.size(), 2u);  // the sentence's last piece holds its full stop
    for (std::size_t i = 0; i < qPieces.size(); ++i) {
        // A sentence with spaces must be broken late in the chunk, between 130 and 180 characters,
        // and not at the first space that comes along.
        EXPECT_GE(qPieces[i], 130u);
        EXPECT_LE(qPieces[i], 180u);
    }
    EXPECT_EQ(xPieces, (std::vector<std::size_t>{180, 180}));
    // The word's rest starts the next chunk.
    const auto rest = std::find_if(said.begin(), said.end(), [](const std::u16string& s) {
        // The word of 400 x gives two full pieces of 180, which leaves 400 - 360 = 40. Those 40
        // must share a chunk with the text after them and not be spoken alone.
        return s.rfind(std::u16string(40, u'x') + u' ', 0) == 0;
    });
    EXPECT_NE(rest, said.end());
    // Shows that the reading came to its end within the wait, so the comparison above covered the
    // whole book and not just a part of it.
    EXPECT_NE(after(lines, "where")[0].find("playing=0"), std::string::npos);
}

// One script makes all the moves, so each expectation depends on the place where the move before
// it left the reading. Inserting or removing a move changes what the later ones should say.
TEST_F(FvPlayTest, MovesFromAnExactPlaceSpeakExactlyTheirUnit) {
    writeBook(
        "Zdanie pierwsze. Zdanie drugie! Zdanie trzecie?\nAkapit drugi ma s\xC5\x82owa.\n"
        "Ostatni akapit z \xC5\xBC\xC3\xB3\xC5\x82wiem i koniec.");
    // A slow voice keeps the place where each move put it.
    PlayHostOptions options;
    // At one character a second even a short sentence outlasts the 100 ms waits, so no second
    // chunk gets into a section.
    options.charsPerSecond = 1;
    const auto lines =
        run("open \\FlashDisk\\Books\\book.txt\n"
            "wait 100\npause\n"
            "next sentence\nwait 100\n"
            "prev sentence\nwait 100\n"
            "next word\nwait 100\n"
            "next char\nwait 100\n"
            "time 0\nwait 100\npause\nprev sentence\nwait 100\n"
            "next paragraph\nwait 100\n"
            "prev paragraph\nwait 100\n"
            "find ŻÓŁW\nwait 100\n"
            "next paragraph\nwait 100\n"
            "findback zdanie\nwait 100\n"
            "findback zdanie\nwait 100\n"
            "findback zdanie\nwait 100\n"
            "findback zdanie\nwait 100\n",
            options);
    using Lines = std::vector<std::string>;
    EXPECT_EQ(after(lines, "next sentence"), (Lines{"stop", "say Zdanie drugie!"}));
    EXPECT_EQ(after(lines, "prev sentence"), (Lines{"stop", "say Zdanie pierwsze."}));
    // A word move speaks from the new word to the end of its sentence, not the word alone. The
    // character move after it goes from the p of "pierwsze" to its i, which is U+0069.
    EXPECT_EQ(after(lines, "next word"), (Lines{"stop", "say pierwsze."}));
    EXPECT_EQ(after(lines, "next char"), (Lines{"stop", "char 0069 i"}));
    // From the start of the book there is no earlier sentence: event 1 tells of it, and the first
    // sentence is spoken again.
    EXPECT_EQ(after(lines, "prev sentence", 2), (Lines{"stop", "event 1", "say Zdanie pierwsze."}));
    EXPECT_EQ(after(lines, "next paragraph"), (Lines{"stop", "say Akapit drugi ma słowa."}));
    EXPECT_EQ(after(lines, "prev paragraph"), (Lines{"stop", "say Zdanie pierwsze."}));
    // The search ignores case for Polish letters as well, and the reading starts at the match
    // itself, not at the start of its sentence or paragraph.
    EXPECT_EQ(after(lines, "find ŻÓŁW"), (Lines{"event 4", "stop", "say żółwiem i koniec."}));
    // In the last paragraph a move forward has nowhere to go, so event 2 comes and nothing is
    // spoken.
    EXPECT_EQ(after(lines, "next paragraph", 2), (Lines{"stop", "event 2"}));
    EXPECT_EQ(after(lines, "findback zdanie"), (Lines{"event 4", "stop", "say Zdanie trzecie?"}));
    EXPECT_EQ(after(lines, "findback zdanie", 3),
              (Lines{"event 4", "stop", "say Zdanie pierwsze."}));
    // The third search already reached the first "Zdanie". With nothing before it the fourth gives
    // event 3 in place of event 4 and speaks from the same place again.
    EXPECT_EQ(after(lines, "findback zdanie", 4),
              (Lines{"event 3", "stop", "say Zdanie pierwsze."}));
}

// Checks the arithmetic that turns a time, a page or a heading of a plain text into a character.
// The words are numbered, so a start that is off by a single character shows in the spoken text.
TEST_F(FvPlayTest, TimePageAndHeadingMovesReadFromTheirCharacter) {
    std::string text;
    for (int i = 0; text.size() < 25000; ++i)
        text += "s" + std::to_string(i) + " ";
    writeBook(text);
    PlayHostOptions options;
    options.charsPerSecond = 1;
    const auto lines =
        run("open \\FlashDisk\\Books\\book.txt\nwait 100\n"
            "time 2500\nwait 100\npage 3\nwait 100\nheading 2\nwait 100\n"
            "page 20\nwait 100\nwhere\n",
            options);
    // A character stands for 50 ms, so time 2500 is character 40. Pages start 2000 characters
    // apart, so page 3 is at 2 * 2000 = 4000, and the second heading is at 20000.
    struct Case {
        const char* command;
        std::size_t from;
    } cases[] = {{"time 2500", 40}, {"page 3", 4000}, {"heading 2", 20000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const auto said = saids(after(lines, c.command));
        ASSERT_EQ(said.size(), 1u);
        // The expected text takes its length from what was said, so only the starting place is
        // tested here and not where the chunk ends.
        std::string expected = text.substr(c.from, said[0].size());
        EXPECT_EQ(utf16ToUtf8(said[0]), expected);
    }
    // A book of about 25000 characters has 13 pages of 2000, so page 20 lies past the end and is
    // refused with event 2, without a word spoken.
    EXPECT_EQ(after(lines, "page 20"), (std::vector<std::string>{"stop", "event 2"}));
}

// Pins the bookmark file byte for byte, then opens the book again to show that the saved place is
// used.
TEST_F(FvPlayTest, ASessionLeavesItsBookmarkFileAndResumes) {
    const std::string text = wordBook(2000);
    writeBook(text);
    PlayHostOptions slow;
    slow.charsPerSecond = 1;
    run("open \\FlashDisk\\Books\\book.txt\ntime 5000\nwait 200\npause\nbookmark Ala\nclose\n",
        slow);
    // Time 5000 is character 100, which appears twice: once as the place where reading stopped and
    // once in the bookmark. The 1 between them is the number of bookmarks that follow.
    EXPECT_EQ(m_root.readFile(kBmkFile),
              "book.txt.bmk\n~\n~\n-1 -1\n~\n\\FlashDisk\\Books\\book.txt\n-1 100\n1\n~\n"
              "\\FlashDisk\\Books\\book.txt\n-1 100\n~\n~\n-1 -1\nAla#1\n~\n~\n-1 -1\n");
    std::istringstream settings(m_root.readFile("FlashDisk/Vondrel_parametry/Faroven.vdl"));
    std::string line;
    // Leaves the third line of the settings in the variable, where the path of the last book
    // stands. If the file is missing the variable stays empty and the comparison fails.
    for (int i = 0; i < 3; ++i)
        std::getline(settings, line);
    EXPECT_EQ(line, "\\FlashDisk\\Books\\book.txt");

    const auto again = run("open \\FlashDisk\\Books\\book.txt\nwait 100\n", slow);
    const auto said = saids(again);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(utf16ToUtf8(said[0]), text.substr(100, said[0].size()));
}

// Bookmarks are made out of order, at characters 100, 300 and 200, to tell their numbers apart
// from their order in the book. Numbers follow creation, while the moves and the saved list follow
// the place.
TEST_F(FvPlayTest, BookmarksAreNumberedHighlightedAndFoundBackwards) {
    const std::string text = wordBook(2000);
    writeBook(text);
    PlayHostOptions slow;
    slow.charsPerSecond = 1;
    const auto lines =
        run("open \\FlashDisk\\Books\\book.txt\n"
            "time 5000\nbookmark\ntime 15000\nbookmark\ntime 10000\nbookmark\n"
            "time 12000\nhilite\n"
            "time 14000\nwait 100\nprev bookmark\nwait 100\n"
            "time 12000\nwait 100\nprev bookmark\nwait 100\nwhere\nclose\n",
            slow);
    using Lines = std::vector<std::string>;
    const Lines toSecond = after(lines, "prev bookmark");
    ASSERT_EQ(toSecond.size(), 3u);
    EXPECT_EQ(toSecond[0], "stop");
    // The 2 is the bookmark's rank by place. Its own number is 3, as it was the last one made.
    EXPECT_EQ(toSecond[1], "position 2 0x10 0");
    EXPECT_EQ(toSecond[2].substr(0, 8), "say " + text.substr(200, 4));
    const Lines toFirst = after(lines, "prev bookmark", 2);
    ASSERT_EQ(toFirst.size(), 3u);
    // This move starts at character 240, the end of the highlight that began at 200. It goes on to
    // the bookmark at 100 and does not stop at the one whose highlight it stands in.
    EXPECT_EQ(toFirst[1], "position 1 0x10 0");
    EXPECT_EQ(toFirst[2].substr(0, 8), "say " + text.substr(100, 4));
    BookmarkSet set(u"book.txt.bmk");
    ASSERT_EQ(decodeBookmarkSet(set, m_root.readFile(kBmkFile)), 0);
    struct Expected {
        int32_t begin;
        std::u16string id;
        // The end of the highlight, or -1 for a bookmark without one. Time 12000 is character 240,
        // and the highlight was given to the bookmark at 200, the nearest one before it.
        int32_t hiliteEnd;
    } expected[] = {{100, u"1", -1}, {200, u"3", 240}, {300, u"2", -1}};
    Bookmark* b = set.firstBookmark;
    for (const Expected& e : expected) {
        // Ends the test on a list that is too short, before the pointer is used. The check after
        // the loop catches a list that is too long.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->begin.charIndex, e.begin);
        EXPECT_EQ(*b->uniqueIdentifier, e.id);
        EXPECT_EQ(b->hiliteEnd.charIndex, e.hiliteEnd);
        b = b->next;
    }
    EXPECT_EQ(b, nullptr);
}

// The first session leaves a bookmark at character 100. Each later one starts 20 characters before
// it and lets the reading run across it, with the host answering 1 or 0 to the announcement.
TEST_F(FvPlayTest, AnnouncedBookmarksCanStopTheReading) {
    const std::string text = wordBook(3000);
    writeBook(text);
    PlayerSettings settings;
    settings.bookmarksAnnouncement = 1;
    // Written to the file and not set in memory, because run restores the defaults and then reads
    // this file.
    ASSERT_EQ(writePlayerSettings(settings, kPlayerSettingsPath), 1);
    PlayHostOptions slow;
    slow.charsPerSecond = 1;
    run("open \\FlashDisk\\Books\\book.txt\ntime 5000\nbookmark\nclose\n", slow);
    for (int32_t answer : {1, 0}) {
        SCOPED_TRACE(answer);
        PlayHostOptions options;
        options.charsPerSecond = 0;
        options.positionAnswer = answer;
        const auto lines =
            run("open \\FlashDisk\\Books\\book.txt\ntime 4000\nwait 3000\nwhere\n", options);
        const auto section = after(lines, "time 4000");
        // The last crossing: the restored reading may have passed the bookmark before.
        auto last = std::find(section.rbegin(), section.rend(), "position 1 0x51 0");
        ASSERT_NE(last, section.rend());
        // A reverse iterator's base points one element past the one it stands for, so one is taken
        // off to land on the announcement itself. This is valid only because the search was
        // checked just above.
        auto position = last.base() - 1;
        const auto later = std::count_if(
            position, section.end(), [](const std::string& l) { return l.rfind("say ", 0) == 0; });
        if (answer == 0) {
            // With answer 0 one chunk may still be printed after the announcement, but the reading
            // must then be stopped.
            EXPECT_LE(later, 1);
            EXPECT_NE(after(lines, "where")[0].find("playing=0"), std::string::npos);
        } else {
            // With answer 1 the reading goes on through the 2900 characters behind the bookmark,
            // which at 180 a chunk is well over ten. Whether it still plays at the end is not
            // asked, as it may have finished.
            EXPECT_GT(later, 10);
        }
    }
}

TEST_F(FvPlayTest, ClosingWhileAChunkIsSpokenSaysNothingMore) {
    const std::string text = wordBook(3000);
    writeBook(text);
    PlayHostOptions options;
    options.charsPerSecond = 200;  // a chunk lasts under a second of device time
    // The wait grows by 37 ms a round, from 100 to 248, so that close comes at a different moment
    // of the reading each time.
    for (int round = 0; round < 5; ++round) {
        int status = -1;
        const auto lines = run("open \\FlashDisk\\Books\\book.txt\nwait " +
                                   std::to_string(100 + round * 37) + "\nclose\nwait 1500\n",
                               options, &status);
        EXPECT_EQ(status, 0);
        // From the wait's echo on: close has returned. A chunk the thread was already saying
        // may still print between the close's echo and its return.
        const auto waitAfterClose =
            std::find(std::find(lines.begin(), lines.end(), "> close"), lines.end(), "> wait 1500");
        ASSERT_NE(waitAfterClose, lines.end());
        EXPECT_TRUE(saids({waitAfterClose + 1, lines.end()}).empty());
    }
}

// First a book grows between two sessions and must keep its bookmark and place, although its size
// no longer matches. Then a book on the disc must get its bookmark file on the flash disk.
TEST_F(FvPlayTest, ChangedFirstFileAndDiscBooksKeepTheirBookmarks) {
    writeBook(std::string(500, 'a') + " koniec");
    PlayHostOptions slow;
    slow.charsPerSecond = 1;
    run("open \\FlashDisk\\Books\\book.txt\ntime 5000\npause\nbookmark\nclose\n", slow);
    m_root.writeFile("FlashDisk/Books/book.txt", std::string(600, 'a') + " koniec");
    auto lines = run("open \\FlashDisk\\Books\\book.txt\nwait 100\nwhere\n", slow);
    EXPECT_NE(after(lines, "where")[0].find("bookmarks=1 nearest=1"), std::string::npos);
    // Passes for any first chunk made only of the letter a, up to 180 long. If nothing was spoken,
    // at(0) throws and the test fails.
    EXPECT_EQ(saids(lines).at(0), std::u16string(180, u'a').substr(0, saids(lines)[0].size()));
    EXPECT_NE(after(lines, "where")[0].find("time=5000"), std::string::npos);

    m_root.makeFolder("USB CD");
    const std::string disc = "Płyta z książką.";
    m_root.writeFile("USB CD/book.txt", disc);
    run("open \\USB CD\\book.txt\nbookmark\nclose\n", slow);
    // The folder name is the file name followed by the file's size in bytes, not characters. This
    // text has 16 characters, four of them two bytes long, so the folder is "book.txt20".
    EXPECT_TRUE(m_root.exists("FlashDisk/book.txt" + std::to_string(disc.size()) +
                              "/Zakładki/[book.txt]/book.txt.bmk"));
}

// The bad lines run before any book exists in this root, so each error must come from reading the
// line and not from a failed move. The first case shows that comment lines count towards the line
// number.
TEST_F(FvPlayTest, BadLinesStopTheScriptWithTheirNumber) {
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"# comment\nfly\n", "line 2: unknown command: fly"},
        {"next lightyear\n", "line 1: unknown unit: lightyear"},
        {"page three\n", "line 1: not a number: three"},
        {"wait\n", "line 1: wait needs milliseconds"},
        {"close now\n", "line 1: close takes only 'end'"},
        {"where now\n", "line 1: where takes no argument"},
    };
    for (const Case& c : cases) {
        // Starts at 0 so that the expected 1 can only have been set by the run.
        int status = 0;
        run(c.script, {}, &status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(m_error, c.error);
    }
    // A book that cannot be read is event 100, and nothing is opened; an empty one opens.
    writeBook("");
    const auto lines =
        run("open \\FlashDisk\\Books\\book.txt\nbegin\nopen \\FlashDisk\\none.txt\n");
    EXPECT_EQ(after(lines, "open \\FlashDisk\\Books\\book.txt"),
              (std::vector<std::string>{"open 1", "opened"}));
    EXPECT_EQ(after(lines, "begin"), (std::vector<std::string>{"stop", "event 2"}));
    EXPECT_EQ(after(lines, "open \\FlashDisk\\none.txt"), (std::vector<std::string>{"open 0"}));
}

// Checks the exit status a caller of the program sees: 0 for success or help, 2 for a bad command
// line, 1 for a script that cannot be read or that fails.
TEST_F(FvPlayTest, TheProgramsExitsAndLines) {
    EXPECT_EQ(PlayHost::escape(u"a\\b\tc\rd\ne ż"), "a\\\\b\\tc\\rd\\ne ż");
    writeBook("Jeden. Dwa.");
    installImage();
    m_root.writeFile("ok.txt", "open \\FlashDisk\\Books\\book.txt\nwait 100\n");
    m_root.writeFile("bad.txt", "wait 10\nsing\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* output;  // a part of what it printed
    } cases[] = {
        {{"--help"}, 0, "usage: fv-play"},
        {{"--cps", "fast", m_root.host("ok.txt")}, 2, "bad --cps value: fast"},
        {{m_root.host("ok.txt"), m_root.host("bad.txt")}, 2, "one script expected"},
        {{m_root.host("none.txt")}, 1, "cannot read"},
        {{m_root.host("bad.txt")}, 1, "fv-play: line 2: unknown command: sing"},
        {{"--times", "--callback-delay", "5", m_root.host("ok.txt")}, 0, " say Jeden.\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {FV_PLAY, "--root", m_root.path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::ProgramRun run = test::runProgram(args, m_root.path());
        EXPECT_EQ(run.status, c.status) << c.args[0];
        // Both streams are searched together, so the cases fix what is printed but not on which
        // stream.
        EXPECT_NE((run.out + run.err).find(c.output), std::string::npos) << run.out << run.err;
    }
}

// Runs the same saving session again and again with the power cut at different points. After each
// cut the file must read back as the whole old version or the whole new one.
TEST_F(FvPlayTest, TheBookmarkFileOfASessionIsOldOrNewAtEveryPowerCut) {
    const std::string text = wordBook(2000);
    writeBook(text);
    m_root.writeFile("session.txt",
                     "open \\FlashDisk\\Books\\book.txt\ntime 5000\nwait 200\n"
                     "pause\nbookmark Ala\nclose\n");
    // The earlier session stands at character 40 with no bookmarks, so it differs from the new
    // version both in place and in count and cannot be mistaken for it.
    const std::string oldFile =
        "book.txt.bmk\n~\n~\n-1 -1\n~\n\\FlashDisk\\Books\\book.txt\n-1 40\n0\n";
    test::PowerCutLoop loop;
    loop.run = test::programSave({FV_PLAY, "--root", m_root.path(), "--direct", "--time-scale",
                                  "20", "--cps", "1", m_root.host("session.txt")});
    // Each round must start from the same state. The settings and the temporary folder left by the
    // round before are removed, and then the old file is put back.
    loop.restoreOld = [&] {
        std::filesystem::remove_all(m_root.host("FlashDisk/Vondrel_parametry"));
        std::filesystem::remove_all(m_root.host("FlashDisk/Books/VTemp"));
        m_root.makeFolder("FlashDisk/Books/Zakładki/[book.txt]");
        m_root.writeFile(kBmkFile, oldFile);
    };
    loop.readBack = [] {
        return test::readDeviceFile(u"\\FlashDisk\\Books\\Zakładki\\[book.txt]\\book.txt.bmk");
    };
    loop.oldVersion = oldFile;
    loop.newVersion =
        "book.txt.bmk\n~\n~\n-1 -1\n~\n\\FlashDisk\\Books\\book.txt\n-1 100\n1\n~\n"
        "\\FlashDisk\\Books\\book.txt\n-1 100\n~\n~\n-1 -1\nAla#1\n~\n~\n-1 -1\n";
    loop.listedFolders = {u"\\FlashDisk\\Books\\Zakładki\\[book.txt]"};
    const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, first "
                                        << (outcome.faults.empty() ? "" : outcome.faults[0]);
    // Guard against a loop that proves nothing: an empty fault list would also result if no cut
    // had happened, or if none had come early enough to leave the old file.
    EXPECT_GT(outcome.cuts, 0u);
    EXPECT_GT(outcome.readOld, 0u);
}

// fv-play as a program over the device's library, bound by name.
class FvPlayLoadedTest : public FvPlayTest {
protected:
    // The libraries must be in place before the program starts. The book has 20004 characters,
    // enough for the page moves up to page 7 in the tests below.
    FvPlayLoadedTest() {
        installImage();
        writeBook(wordBook(20000));
    }
    // The program is a process of its own, so the stepped clock set by the base fixture does not
    // reach it and it gets a time scale instead. A status other than 0 is reported but the lines
    // still come back, so scripts meant to fail cannot use this.
    std::vector<std::string> runLoaded(const std::string& script,
                                       std::vector<std::string> options = {}) {
        m_root.writeFile("script.txt", script);
        std::vector<std::string> args = {FV_PLAY, "--root", m_root.path(), "--time-scale", "20"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(m_root.host("script.txt"));
        const test::ProgramRun run = test::runProgram(args, m_root.path(), 120000);
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<std::string> lines;
        std::istringstream out(run.out);
        for (std::string line; std::getline(out, line);)
            lines.push_back(line);
        return lines;
    }
    static long count(const std::vector<std::string>& lines, const std::string& line) {
        return std::count(lines.begin(), lines.end(), line);
    }
    // The first line a command printed that starts with `prefix` (the reading goes on around it).
    static std::string printed(const std::vector<std::string>& lines, const std::string& command,
                               int occurrence, const std::string& prefix) {
        // When nothing matches the result is "(none)", so a missing line shows up as a failed
        // comparison and not as a read past the end of an empty section.
        for (const std::string& line : after(lines, command, occurrence))
            if (line.rfind(prefix, 0) == 0)
                return line;
        return "(none)";
    }
};

// The order of the commands matters: mode switches between two kinds of step, and element walks on
// from whatever mode left. The first element changes 9 300 to 9 1000, and the later four start
// from 7 0.
TEST_F(FvPlayLoadedTest, ModesAndElementsOfATextBook) {
    const auto lines = runLoaded(
        "open \\FlashDisk\\Books\\book.txt\npause\nmode\nmode\nmode\nelement\nnext item\nwhere\n"
        "mode\nelement\nelement\nelement\nelement\ntoggle\n",
        {"--cps", "1"});
    std::vector<std::string> modes;
    for (int n = 1; n <= 4; ++n)
        modes.push_back(printed(lines, "mode", n, "mode "));
    EXPECT_EQ(modes,
              (std::vector<std::string>{"mode 9 300", "mode 7 0", "mode 9 300", "mode 7 0"}));
    std::vector<std::string> elements;
    for (int n = 1; n <= 5; ++n)
        elements.push_back(printed(lines, "element", n, "mode "));
    EXPECT_EQ(elements, (std::vector<std::string>{"mode 9 1000", "mode 6 0", "mode 5 0", "mode 4 0",
                                                  "mode 2 0"}));
    // The next item went 1000 characters on from the start: 50 s of the book's time.
    const std::string where = printed(lines, "where", 1, "where ");
    EXPECT_NE(where.find("mode=9 value=1000 time=50000 "), std::string::npos) << where;
    EXPECT_EQ(printed(lines, "toggle", 1, "audio "), "audio 0");
}

TEST_F(FvPlayLoadedTest, MovesSentAtOnceWhileTheThreadIsHeld) {
    // Each batch is sent while the thread is held in a callback, and let go after it.
    std::string script = "open \\FlashDisk\\Books\\book.txt\nhold\n";
    // Six moves are sent for a ring that holds five. Pages 2 to 6 are kept and page 7 is lost, so
    // the reading must end on page 6.
    for (int page = 2; page <= 7; ++page)
        script += "fv fv_moveToPageWithNum " + std::to_string(page) + "\n";
    script += "release\nwait 6000\nwhere\nhold\n";
    // Pages 999 and 998 lie past the end and would each give event 2 if carried through. Page 2,
    // sent last, replaces them before either is reported.
    for (const char* page : {"999", "998", "2"})
        script += std::string("fv fv_moveToPageWithNum ") + page + "\n";
    script += "release\nwait 6000\nwhere\n";
    const auto lines = runLoaded(script, {"--cps", "0", "--callback-delay", "2000"});
    // Five waited in the ring; the sixth was dropped.
    EXPECT_NE(printed(lines, "where", 1, "where ").find(" page=6/"), std::string::npos)
        << printed(lines, "where", 1, "where ");
    EXPECT_NE(printed(lines, "where", 2, "where ").find(" page=2/"), std::string::npos);
    EXPECT_EQ(count(lines, "event 2"), 0);  // only the last move's outcome is heard
    EXPECT_EQ(count(lines, "hold timeout"), 0);
}

// Closes with moves still waiting, then opens and closes in quick succession, and at last sends
// opens that overlap. The exact outcome of an overlap depends on timing, so the test counts
// results and does not expect an order.
TEST_F(FvPlayLoadedTest, CloseBehindQueuedMovesAndHandOverRaces) {
    std::string script = "open \\FlashDisk\\Books\\book.txt\n";
    for (int n = 0; n < 5; ++n)
        script += "fv fv_moveToNextPage\n";
    script += "close\nwhere\nopen \\FlashDisk\\Books\\book.txt\n";
    for (int n = 0; n < 200; ++n)
        script += "open \\FlashDisk\\Books\\book.txt\nclose\n";
    // The export call does not wait, so the open after it arrives while the first may still be
    // under way. Quoted text in an fv line has its backslashes doubled, while open takes the path
    // as it stands.
    for (int n = 0; n < 100; ++n)
        script +=
            "fv fv_openDTBook \"\\\\FlashDisk\\\\Books\\\\book.txt\"\n"
            "open \\FlashDisk\\Books\\book.txt\n";
    script += "close end\nopen \\FlashDisk\\Books\\book.txt\nwhere\n";
    const auto lines = runLoaded(script, {"--cps", "0", "--callback-delay", "50"});
    EXPECT_NE(printed(lines, "where", 1, "where ").find("open=0"), std::string::npos);
    EXPECT_TRUE(m_root.exists("FlashDisk/Books/Zakładki/[book.txt]/book.txt.bmk"));
    EXPECT_EQ(count(lines, "open timeout"), 0);
    // Every hand-over (303 opens, 100 unwaited calls) ended "opened" or was refused with 108.
    EXPECT_EQ(count(lines, "opened") + count(lines, "event 108"), 403);
    // 203 opens do not follow an unwaited call: the first, the one after close, the 200 pairs and
    // the last. These must all succeed, and only the 200 overlapping requests may be refused.
    EXPECT_GE(count(lines, "opened"), 203);
    EXPECT_NE(printed(lines, "where", 2, "where ").find("open=1"), std::string::npos);
}

// Sets a label, a note and a list membership by calling exports, closes the book, and reads them
// back after it is opened as the last text book. In the script #1 names a bookmark by its number
// and @Ulubione a list by its name.
TEST_F(FvPlayLoadedTest, BookmarkExportsByNameSurviveReopening) {
    const auto lines = runLoaded(
        "open \\FlashDisk\\Books\\book.txt\npause\nbookmark Pierwsza\n"
        "fv fv_setBookmarkNote #1 \"Linia 1\\nLinia 2\"\n"
        "fv fv_addNewBookmarkList \"Ulubione\"\nfv fv_addToBookmarkList @Ulubione #1\n"
        "fv fv_moveToNextBookmark 17 1\nwait 200\nclose\n"
        "fv fv_openLastTextBook\nsettle\nfv fv_getBookmarkNote #1\nfv fv_getBookmarkLabel #1\n"
        "fv fv_isPartOfBookmarkList @Ulubione #1\nfv fv_getCurrentNavigationMode\n"
        "fv fv_getRecordingsDirectoryPath\nfv fv_getBookmarkNum 12345\n",
        {"--cps", "1"});
    // The command is looked up by its echo, so it must repeat the script line character for
    // character, with the escaped line break still written as a backslash and an n.
    EXPECT_EQ(printed(lines, "fv fv_setBookmarkNote #1 \"Linia 1\\nLinia 2\"", 1, "fv_"),
              "fv_setBookmarkNote = 1");
    EXPECT_EQ(printed(lines, "fv fv_addNewBookmarkList \"Ulubione\"", 1, "fv_"),
              "fv_addNewBookmarkList = @\"Ulubione\"");
    // A dash stands in the place of the result for a call that returns none.
    EXPECT_EQ(printed(lines, "fv fv_moveToNextBookmark 17 1", 1, "fv_"),
              "fv_moveToNextBookmark = -");
    EXPECT_EQ(printed(lines, "fv fv_openLastTextBook", 1, "fv_"), "fv_openLastTextBook = 1");
    EXPECT_EQ(printed(lines, "fv fv_getBookmarkNote #1", 1, "fv_"),
              "fv_getBookmarkNote = \"Linia 1\\nLinia 2\"");
    EXPECT_EQ(printed(lines, "fv fv_getBookmarkLabel #1", 1, "fv_"),
              "fv_getBookmarkLabel = \"Pierwsza\"");
    EXPECT_EQ(printed(lines, "fv fv_isPartOfBookmarkList @Ulubione #1", 1, "fv_"),
              "fv_isPartOfBookmarkList = 1");
    EXPECT_EQ(printed(lines, "fv fv_getCurrentNavigationMode", 1, "fv_"),
              "fv_getCurrentNavigationMode = - 2 0");
    EXPECT_EQ(
        printed(lines, "fv fv_getRecordingsDirectoryPath", 1, "fv_"),
        "fv_getRecordingsDirectoryPath = \"\\\\FlashDisk\\\\Books\\\\Zakładki\\\\[book.txt]\\\\\"");
    // No bookmark has this number, and the answer is 0.
    EXPECT_EQ(printed(lines, "fv fv_getBookmarkNum 12345", 1, "fv_"), "fv_getBookmarkNum = 0");
}

// Uses run and not runLoaded, since these scripts must end with status 1 and the error text is
// wanted without the program around it. No book is opened, so the arguments alone decide each
// case.
TEST_F(FvPlayLoadedTest, BadExportCallsStopTheScript) {
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"fv fv_fly", "no such export: fv_fly"},
        {"fv fv_moveToPageWithNum x", "fv_moveToPageWithNum: not a number: x"},
        {"fv fv_moveToPageWithNum", "fv_moveToPageWithNum: missing a number"},
        {"fv fv_isOpen 1", "fv_isOpen: too many arguments"},
        {"fv fv_setTextTitle \"open", "unclosed text"},
        {"fv fv_initialize", "fv_initialize: takes what a script cannot give"},
    };
    for (const Case& c : cases) {
        int status = 0;
        run(std::string(c.line) + "\n", {}, &status);
        EXPECT_EQ(status, 1) << c.line;
        EXPECT_EQ(m_error, std::string("line 1: ") + c.error);
    }
}

}  // namespace
}  // namespace faroven
