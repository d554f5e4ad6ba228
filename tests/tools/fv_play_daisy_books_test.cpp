// DAISY books as publishers make them, written by make-daisy-book and driven through fv-play as
// the shell drives the library: a text-only book, a book whose MP3 files are missing, an audio
// book read in both modes. Headings and pages land on the NCC's own items, the counts are the
// NCC's (as fv-doc reads it), the end is the end, and a closed place opens again.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/tools/daisy_book_fixture.h"
#include "tests/support/temp_device_root.h"

namespace {

using Lines = std::vector<std::string>;

// The lines after the n-th echo of a command, up to the next command.
Lines after(const Lines& lines, const std::string& command, int occurrence = 1) {
    Lines found;
    bool in = false;
    for (const std::string& line : lines) {
        if (line.rfind("> ", 0) == 0) {
            if (in)
                break;
            in = line == "> " + command && --occurrence == 0;
            continue;
        }
        if (in)
            found.push_back(line);
    }
    return found;
}
// The first text read after the n-th echo of a command (reading may print after the
// next command's echo).
std::string firstSay(const Lines& lines, const std::string& command, int occurrence = 1) {
    bool in = false;
    for (const std::string& line : lines) {
        if (!in && line == "> " + command && --occurrence == 0)
            in = true;
        else if (in && line.rfind("say ", 0) == 0)
            return line.substr(4);
    }
    return {};
}
// A field of the first `where` line among lines: "heading=3/7" gives "3/7".
std::string field(const Lines& lines, const std::string& name) {
    for (const std::string& line : lines) {
        if (line.rfind("where ", 0) != 0)
            continue;
        std::smatch m;
        if (std::regex_search(line, m, std::regex(" " + name + "=([^ ]+)")))
            return m[1].str();
    }
    return {};
}
int count(const Lines& lines, const std::string& text) {
    int n = 0;
    for (const std::string& line : lines)
        n += line == text ? 1 : 0;
    return n;
}
std::string of(int number, int total) {
    return std::to_string(number) + "/" + std::to_string(total);
}

class FvPlayDaisyBooksTest : public DaisyBookFixture {
protected:
    // fv-doc's NCC line: {headingCount, pageCount}.
    std::pair<int, int> nccCounts(const std::string& name) {
        const test::ProgramRun run =
            test::runProgram({FV_DOC, "--root", m_root.path(), "--summary", "tree", "--kind", "ncc",
                              m_root.host("FlashDisk/Books/" + name + "/ncc.html")},
                             m_root.path());
        EXPECT_EQ(run.status, 0) << run.err;
        std::smatch m;
        if (!std::regex_search(run.out, m, std::regex(R"("headingCount":(\d+),"pageCount":(\d+))")))
            return {-1, -1};
        return {std::stoi(m[1].str()), std::stoi(m[2].str())};
    }

    // Runs a script with a slow fake voice (one character a second of device time), so the
    // place a move lands on is still the place read when the next line looks.
    Lines run(const std::string& script, const std::string& audio = "null:paced") {
        m_root.writeFile("script.txt", script);
        const test::ProgramRun result =
            test::runProgram({FV_PLAY, "--root", m_root.path(), "--audio", audio, "--time-scale",
                              "10", "--cps", "1", m_root.host("script.txt")},
                             m_root.path());
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        Lines lines;
        std::istringstream out(result.out);
        for (std::string line; std::getline(out, line);)
            lines.push_back(line);
        return lines;
    }
};

// Every heading move from the start, then every page move, each followed by `where`: the
// item's own text is read first and the counters are the NCC's.
void walkItems(const Lines& lines, int headings, int pages, bool announced) {
    for (int k = 2; k <= headings; ++k) {
        SCOPED_TRACE("heading " + std::to_string(k));
        const std::string said = firstSay(lines, "next heading", k - 1);
        if (announced) {
            EXPECT_EQ(said.rfind("Rozdział " + std::to_string(k) + ":", 0), 0u) << said;
        }
        const Lines where = after(lines, "where", k);
        EXPECT_EQ(field(where, "heading"), std::to_string(k) + "/" + std::to_string(headings));
    }
    // One more: the end of the book, nothing playing.
    const Lines last = after(lines, "where", headings + 1);
    EXPECT_EQ(field(last, "playing"), "0");
    EXPECT_EQ(field(last, "time"), field(last, "total"));
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        const std::string said = firstSay(lines, "next page", p);
        if (announced) {
            EXPECT_EQ(said.rfind("Zdanie 2 rozdziału " + std::to_string(p) + ".", 0), 0u) << said;
        }
        const Lines where = after(lines, "where", headings + 1 + p);
        EXPECT_EQ(field(where, "page"), std::to_string(p) + "/" + std::to_string(pages));
    }
}

std::string walkScript(const std::string& book, int headings, int pages,
                       const std::string& before = "") {
    std::string script =
        "open \\FlashDisk\\Books\\" + book + "\nwait 100\n" + before + "begin\nwhere\n";
    for (int k = 1; k <= headings; ++k)
        script += "next heading\nwhere\nwait 50\n";
    script += "begin\n";
    for (int p = 1; p <= pages; ++p)
        script += "next page\nwhere\nwait 50\n";
    return script + "close\n";
}

TEST_F(FvPlayDaisyBooksTest, ATextOnlyBookMovesThroughItsNccItems) {
    makeBook("t",
             {"--text-only", "--smil", "7", "--pars", "4", "--pages", "--levels", "2", "--pretty"});
    const auto [headings, pages] = nccCounts("t");
    ASSERT_EQ(headings, 7);
    ASSERT_EQ(pages, 7);
    const Lines lines = run(walkScript("t", headings, pages));
    EXPECT_EQ(field(after(lines, "where"), "audio"), "0");
    EXPECT_EQ(field(after(lines, "where"), "heading"), of(1, headings));
    EXPECT_EQ(field(after(lines, "where"), "level"), "1/2");
    walkItems(lines, headings, pages, true);
}

TEST_F(FvPlayDaisyBooksTest, AnAudioBookMovesThroughItsNccItemsInBothModes) {
    makeBook("a", {"--text", "content", "--smil", "6", "--pars", "3", "--pages", "--levels", "3",
                   "--clip-ms", "4000"});
    const auto [headings, pages] = nccCounts("a");
    ASSERT_EQ(headings, 6);
    const Lines audio = run(walkScript("a", headings, pages));
    EXPECT_EQ(field(after(audio, "where"), "audio"), "1");
    walkItems(audio, headings, pages, false);
    // The same walk read as text (the mode is the player's setting, kept by the next run).
    const Lines text = run(walkScript("a", headings, pages, "toggle\nwait 100\n"));
    EXPECT_EQ(field(after(text, "where"), "audio"), "0");
    EXPECT_EQ(field(after(text, "where"), "heading"), of(1, headings));
    walkItems(text, headings, pages, true);
}

// The switch to text reads from the par heard, and back plays that par's clip; `end` and a
// heading past the last stop at the book's end.
TEST_F(FvPlayDaisyBooksTest, TheModeSwitchKeepsTheParAndTheEndIsTheEnd) {
    makeBook("a", {"--text", "content", "--smil", "4", "--pars", "4", "--pages"});
    const Lines lines =
        run("open \\FlashDisk\\Books\\a\nwait 100\nheading 3\nwait 1400\nwhere\ntoggle\nwhere\n"
            "wait 100\ntoggle\nwhere\nheading 9\nwhere\nheading 2\nend\nwhere\nclose\n");
    // Clips play in real time: 1.4 s is inside the second clip of section 3.
    EXPECT_EQ(field(after(lines, "where"), "phrase"), "2/4");
    EXPECT_EQ(firstSay(lines, "toggle"), "Zdanie 2 rozdziału 3.");
    EXPECT_EQ(field(after(lines, "where", 2), "heading"), "3/4");
    EXPECT_EQ(field(after(lines, "where", 2), "page"), "3/4");
    EXPECT_EQ(field(after(lines, "where", 3), "audio"), "1");
    EXPECT_EQ(field(after(lines, "where", 3), "heading"), "3/4");
    EXPECT_EQ(field(after(lines, "where", 3), "phrase"), "2/4");
    for (int n : {4, 5}) {
        const Lines where = after(lines, "where", n);
        EXPECT_EQ(field(where, "playing"), "0") << n;
        EXPECT_EQ(field(where, "time"), "16000") << n;
        EXPECT_EQ(field(where, "total"), "16000") << n;
    }
}

// A book whose MP3 files are missing: each file is reported once, the book goes on reading its
// pars from their text (slowly here: one character a second), and the place saved is the place
// the reader was at.
TEST_F(FvPlayDaisyBooksTest, MissingClipFilesAreReportedOnceAndKeepThePlace) {
    makeBook("m", {"--text", "content", "--smil", "4", "--pars", "4", "--mp3", "none"});
    Lines lines =
        run("open \\FlashDisk\\Books\\m\nwait 300\nwhere\nnext heading\nwhere\nnext heading\n"
            "next heading\nprev heading\nprev heading\nwait 300\nwhere\nclose\n");
    EXPECT_EQ(count(lines, "event 109"), 4);  // s1 at the opening, s2, s3, s4; not again
    for (int n : {1, 2, 3})
        EXPECT_EQ(field(after(lines, "where", n), "playing"), "1") << n;
    EXPECT_EQ(field(after(lines, "where"), "phrase"), "1/4");
    EXPECT_EQ(field(after(lines, "where", 2), "heading"), "2/4");
    EXPECT_EQ(field(after(lines, "where", 3), "heading"), "2/4");
    EXPECT_EQ(field(after(lines, "where", 3), "phrase"), "1/4");
    const std::string time = field(after(lines, "where", 3), "time");

    lines = run("open \\FlashDisk\\Books\\m\nwait 300\nwhere\nclose\n");
    EXPECT_EQ(count(lines, "event 109"), 1);
    EXPECT_EQ(field(after(lines, "where"), "time"), time);
    EXPECT_EQ(field(after(lines, "where"), "heading"), "2/4");
}

// Text mode's place is saved as its par (the SMIL file, the clip, the character): it opens
// again in either mode, and a bookmark ten pages back is found in a book without time.
TEST_F(FvPlayDaisyBooksTest, ATextPlaceIsSavedAndBookmarksAreFoundBack) {
    makeBook("a", {"--text", "content", "--smil", "5", "--pars", "4", "--pages"});
    Lines lines =
        run("open \\FlashDisk\\Books\\a\nwait 100\ntoggle\nheading 4\nwhere\nclose\n"
            "open \\FlashDisk\\Books\\a\nwait 100\nwhere\nclose\n");
    const std::string saved = m_root.readFile("FlashDisk/Books/a/Zakładki/default.bmk");
    EXPECT_NE(saved.find("s0004.smil#s0004.mp3#0"), std::string::npos) << saved;
    EXPECT_EQ(count(lines, "event 112"), 0);
    for (int n : {1, 2}) {
        EXPECT_EQ(field(after(lines, "where", n), "audio"), "0") << n;
        EXPECT_EQ(field(after(lines, "where", n), "heading"), "4/5") << n;
    }
    // A new session starts in audio mode: the place read is played.
    lines = run("open \\FlashDisk\\Books\\a\nwait 100\nwhere\nclose\n");
    EXPECT_EQ(count(lines, "event 112"), 0);
    EXPECT_EQ(field(after(lines, "where"), "audio"), "1");
    EXPECT_EQ(field(after(lines, "where"), "heading"), "4/5");

    makeBook("t", {"--text-only", "--smil", "12", "--pars", "3", "--pages"});
    std::string script = "open \\FlashDisk\\Books\\t\nwait 100\npage 1\nbookmark\n";
    for (int i = 0; i < 10; ++i)
        script += "next page\n";
    script += "where\nprev bookmark\nwhere\nclose\nopen \\FlashDisk\\Books\\t\nwait 100\nwhere\n";
    lines = run(script + "close\n");
    EXPECT_EQ(field(after(lines, "where"), "page"), "11/12");
    EXPECT_EQ(count(after(lines, "prev bookmark"), "event 6"), 0);
    EXPECT_EQ(field(after(lines, "where", 2), "page"), "1/12");
    EXPECT_EQ(field(after(lines, "where", 3), "page"), "1/12");
}

}  // namespace
