// make-daisy-book: the files of a book and their totals, links that resolve between NCC, SMIL
// and content, the same bytes every run, encodings, audio, faults on request and bad usage.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

namespace fs = std::filesystem;

// Each test runs the make-daisy-book program as a child process and inspects what it left under
// FlashDisk/Books in a temporary device root. make() puts a book in a folder named by the caller,
// so one test can build several side by side. book() and files() then read the result back, while
// open() hands one file to fv-doc, whose exit status serves as the well-formedness check. A book
// has to be made before the readers are used on it. Expectations combine the JSON totals on
// standard output, the set of file names and regular expressions over the text.
class MakeDaisyBook : public ::testing::Test {
protected:
    void SetUp() override {
        // copy_file creates no parent folders, so this folder must exist first. A failed copy
        // throws, which fails the test before its body runs.
        m_root.makeFolder("FlashDisk/Vondrel");
        fs::copy_file(ULMET_LIBRARY, m_root.host("FlashDisk/Vondrel/libUlmet.so"));
    }

    // Makes a book in FlashDisk/Books/<name> and returns the run.
    test::ProgramRun make(const std::string& name, std::vector<std::string> options) {
        // The program path goes first as argv[0] and the output folder last, after the options.
        // The vector is taken by value, so a caller's table row keeps its own options unchanged.
        options.insert(options.begin(), MAKE_DAISY_BOOK);
        options.push_back(m_root.host("FlashDisk/Books/" + name));
        return test::runProgram(options, m_root.path());
    }

    std::string book(const std::string& name, const std::string& file) const {
        return m_root.readFile("FlashDisk/Books/" + name + "/" + file);
    }

    // Directory order is unspecified, so the names go into a sorted set that can be compared with
    // a literal one. The iterator throws if the book's folder does not exist.
    std::set<std::string> files(const std::string& name) const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_root.host("FlashDisk/Books/" + name)))
            names.insert(entry.path().filename().string());
        return names;
    }

    // fv-doc's summary of one file of a book (exit status and output).
    test::ProgramRun open(const std::string& name, const std::string& file) {
        return test::runProgram({FV_DOC, "--root", m_root.path(), "--summary", "tree", "--kind",
                                 "generic", m_root.host("FlashDisk/Books/" + name + "/" + file)},
                                m_root.path());
    }

    // GoogleTest builds a new fixture for each test, so books from one test are not seen by
    // another.
    test::TempDeviceRoot m_root;
};

// Returns capture group 1 of each match, in text order, so a pattern needs a group even when only
// the count matters. An empty group "()" serves then: each hit adds an empty string and size() is
// the count. The regex is a named local because the iterators keep a pointer to it.
std::vector<std::string> matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex expression(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression);
         it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str());
    return found;
}

TEST_F(MakeDaisyBook, WritesAWellFormedBookWhoseLinksResolve) {
    test::ProgramRun run = make("b", {"--smil", "3", "--pars", "4", "--levels", "2", "--pages",
                                      "--text", "content", "--pretty"});
    ASSERT_EQ(0, run.status) << run.err;
    // 3 SMIL files of 4 pars give 12 pars, and 12 clips of one second give 12000 ms. The line is
    // compared whole, so key order and the final newline count too.
    EXPECT_EQ(
        "{\"smil\":3,\"pars\":12,\"texts\":12,\"audios\":12,\"headings\":3,\"depth\":2,"
        "\"pages\":3,\"totalMs\":12000}\n",
        run.out);
    EXPECT_EQ((std::set<std::string>{"ncc.html", "content.html", "s0001.smil", "s0001.mp3",
                                     "s0002.smil", "s0002.mp3", "s0003.smil", "s0003.mp3"}),
              files("b"));
    for (const std::string& file : files("b")) {
        // The audio files are not markup, so they are left out of the well-formedness check.
        if (file.find(".mp3") == std::string::npos) {
            EXPECT_EQ(0, open("b", file).status) << file << " is not well formed";
        }
    }

    const std::string ncc = book("b", "ncc.html");
    // The digit keeps <html> and <head> out of the match, and the leading "<h" keeps closing tags
    // out. With two levels the third heading goes back to 1.
    EXPECT_EQ((std::vector<std::string>{"1", "2", "1"}), matches(ncc, "<h([1-6])[ >]"));
    EXPECT_EQ(3u, matches(ncc, "class=\"page-normal\"()").size());
    const std::vector<std::string> links = matches(ncc, "href=\"([^\"]*)\"");
    // Three headings and three page numbers, with one link each.
    ASSERT_EQ(6u, links.size());
    for (const std::string& link : links) {
        const std::size_t hash = link.find('#');
        // Fatal, because with no '#' the hash + 1 below would wrap to 0 and the whole link would
        // be looked up as an id.
        ASSERT_NE(std::string::npos, hash) << link;
        const std::string smil = book("b", link.substr(0, hash));
        // The closing quote is part of the search, so an id that merely begins with the fragment
        // does not count as its target.
        EXPECT_NE(std::string::npos, smil.find("id=\"" + link.substr(hash + 1) + "\"")) << link;
    }
    const std::string content = book("b", "content.html");
    for (int section = 1; section <= 3; ++section) {
        // The fixed "s000" prefix gives the right file name only while the section number has one
        // digit.
        const std::string smil = book("b", "s000" + std::to_string(section) + ".smil");
        const std::vector<std::string> texts = matches(smil, "<text src=\"content.html#([^\"]*)\"");
        EXPECT_EQ(4u, texts.size());
        for (const std::string& id : texts) {
            EXPECT_NE(std::string::npos, content.find("<span id=\"" + id + "\">")) << id;
        }
        // Clip times start again from zero in each SMIL file, since each has an MP3 of its own.
        EXPECT_EQ((std::vector<std::string>{"0.000s", "1.000s", "2.000s", "3.000s"}),
                  matches(smil, "clip-begin=\"npt=([^\"]*)\""));
    }
    // The line break and the indentation come from --pretty, so this literal depends on that
    // option being passed above.
    EXPECT_NE(std::string::npos, content.find("<div class=\"section\" id=\"d0001\">\n"
                                              "      <h1><span id=\"c0001_0001\">"));

    // Silent audio: whole 24 ms frames of MPEG-1 Layer III covering each file's four seconds.
    const std::string mp3 = book("b", "s0001.mp3");
    // 4000 ms / 24 ms is 166.7, so 167 frames are needed and the audio runs 8 ms past the last
    // clip. At 96 bytes a frame the file is 16032 bytes long.
    EXPECT_EQ(167u * 96u, mp3.size());
    EXPECT_EQ(std::string("\xFF\xFB\x14\xC0", 4), mp3.substr(0, 4));
    // Equal first and second blocks of 96 bytes show that 96 is the real distance between frames
    // and that the silent frame simply repeats.
    EXPECT_EQ(mp3.substr(0, 96), mp3.substr(96, 96));

    // The options are the same and only the folder name differs, so the name of the output folder
    // must not find its way into any file.
    ASSERT_EQ(0, make("again", {"--smil", "3", "--pars", "4", "--levels", "2", "--pages", "--text",
                                "content", "--pretty"})
                     .status);
    for (const std::string& file : files("b"))
        EXPECT_EQ(book("b", file), book("again", file)) << file << " differs between runs";
}

TEST_F(MakeDaisyBook, OptionsShapeTheFilesAndTheTotals) {
    struct Row {
        std::vector<std::string> options;
        // The expected output line without its newline, or null where the row checks only a file.
        // In the first row 2 clips of 1500 ms make 3000 ms, and "audios" stays 2 under --mp3 none
        // because it counts clips, not MP3 files.
        const char* totals;
        const char* file;   // a file of the book
        const char* holds;  // text it must hold (regular expression)
    } rows[] = {
        {{"--smil", "2", "--pars", "1", "--clip-ms", "1500", "--mp3", "none"},
         R"({"smil":2,"pars":2,"texts":2,"audios":2,"headings":2,"depth":1,"pages":0,"totalMs":3000})",
         "s0002.smil",
         "clip-end=\"npt=1\\.500s\""},
        {{"--link", "par"}, nullptr, "ncc.html", "href=\"s0001\\.smil#par0001_0001\""},
        {{"--link", "seq"}, nullptr, "ncc.html", "href=\"s0002\\.smil#seq0002\""},
        {{"--seq-in-par"}, nullptr, "s0001.smil", "<seq id=\"q0001_0001\"><audio "},
        {{"--clock-values", "clock"}, nullptr, "s0001.smil", "clip-end=\"npt=0:00:01\\.000\""},
        {{"--clock-values", "ms"}, nullptr, "s0001.smil", "clip-end=\"npt=1000ms\""},
        {{"--clock-values", "min"}, nullptr, "s0001.smil", "clip-end=\"npt=0\\.0166667min\""},
        {{"--clock-values", "mixed"},
         nullptr,
         "s0001.smil",
         "clip-begin=\"npt=0\\.000s\" clip-end=\"npt=0:00:01\\.000\".*clip-begin=\"npt=1000ms\""},
        {{"--no-meta"}, nullptr, "ncc.html", "^((?!<meta).)*$"},
        {{"--upper-hrefs"}, nullptr, "s0001.smil", "src=\"S0001\\.MP3\""},
        {{"--div-headings"}, nullptr, "ncc.html", "<div><h1 class=\"title\""},
        {{"--entities"}, nullptr, "ncc.html", "<!DOCTYPE html .*Rozdzia\u0142&nbsp;1: &eacute;"},
        {{"--levels", "6", "--smil", "4"}, nullptr, "ncc.html", "<h4 id=\"h0004\">"},
    };
    int index = 0;
    for (const Row& row : rows) {
        // A folder for each row (b0, b1 and so on), so files from one set of options cannot
        // satisfy the check of another.
        const std::string name = "b" + std::to_string(index++);
        test::ProgramRun run = make(name, row.options);
        ASSERT_EQ(0, run.status) << row.holds << ": " << run.err;
        if (row.totals) {
            EXPECT_EQ(std::string(row.totals) + "\n", run.out);
        }
        // In this regex grammar '.' does not match a line break. Turning line breaks into spaces
        // lets a ".*" in a row's pattern reach from one line to a later one.
        std::string text = book(name, row.file);
        if (!row.options.empty() && row.options[0] != "--no-meta")
            text = std::regex_replace(text, std::regex("\n"), " ");
        EXPECT_TRUE(std::regex_search(text, std::regex(row.holds))) << row.holds << "\n" << text;
        // Both files are opened whichever one the row examines, so an option that changes one file
        // must leave the other well formed as well.
        for (const char* file : {"ncc.html", "s0001.smil"})
            EXPECT_EQ(0, open(name, file).status) << row.holds << ": " << file;
    }
}

TEST_F(MakeDaisyBook, EncodingsWriteTheSameTitlesInTheirOwnBytes) {
    for (const char* encoding : {"utf-8", "windows-1250", "iso-8859-2"}) {
        const std::string name = std::string("e-") + encoding;
        ASSERT_EQ(0, make(name, {"--encoding", encoding, "--smil", "1"}).status) << encoding;
        const std::string ncc = book(name, "ncc.html");
        EXPECT_NE(std::string::npos, ncc.find(std::string("encoding=\"") + encoding + "\""));
        // The comparison below works in both directions: the single byte must be present in the
        // two code pages and absent in UTF-8. In that literal the space after \xB3 also ends the
        // hex escape, which would otherwise take in any hex digits that followed.
        const bool utf8 = std::string(encoding) == "utf-8";
        // "ł": two bytes in UTF-8, 0xB3 in both single-byte code pages.
        EXPECT_EQ(!utf8, ncc.find("Rozdzia\xB3 1") != std::string::npos) << encoding;
        // fv-doc prints the text as UTF-8 whatever the file's encoding, so one expected title fits
        // all three books. It comes out right only if the declared encoding agrees with the bytes.
        // open() is not used because it asks for the tree summary, not the text.
        test::ProgramRun text =
            test::runProgram({FV_DOC, "--root", m_root.path(), "text", "--kind", "generic",
                              m_root.host("FlashDisk/Books/" + name + "/ncc.html")},
                             m_root.path());
        ASSERT_EQ(0, text.status) << encoding << text.err;
        EXPECT_NE(std::string::npos,
                  text.out.find("Rozdzia\u0142 1: Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105"))
            << encoding << ": " << text.out;
    }
}

TEST_F(MakeDaisyBook, FaultsOnRequest) {
    struct Row {
        const char* broken;
        const char* file;   // the file the fault shows in
        int opens;          // fv-doc's status on it; -1: the file is absent
        const char* holds;  // text it must hold, or null
    } rows[] = {
        {"html4", "ncc.html", 1, "<HTML>"},
        {"no-smil-links", "ncc.html", 0, "href=\"content\\.html#c0001_0001\""},
        {"missing-smil", "s0003.smil", -1, nullptr},
        {"bad-fragment", "ncc.html", 0, "href=\"s0001\\.smil#missing0001\""},
        {"missing-content", "content.html", -1, nullptr},
        {"bad-content-fragment", "s0001.smil", 0, "src=\"content\\.html#nowhere00010001\""},
        {"no-body", "ncc.html", 0, "^((?!<body).)*$"},
        {"truncated-smil", "s0001.smil", 1, nullptr},
    };
    // A requested fault is not an error of the tool: it must still exit 0, and the damage is
    // looked for in the files.
    for (const Row& row : rows) {
        const std::string name = std::string("x-") + row.broken;
        test::ProgramRun run = make(name, {"--broken", row.broken, "--text", "content"});
        ASSERT_EQ(0, run.status) << row.broken << run.err;
        // Presence is read from the folder listing, so an absent file (-1) is told apart from one
        // that is there but does not open (1).
        const bool present = files(name).count(row.file) != 0;
        EXPECT_EQ(row.opens >= 0, present) << row.broken;
        if (present) {
            EXPECT_EQ(row.opens, open(name, row.file).status) << row.broken;
        }
        // Null where there is no text to look for: the file is absent, or its failure to open is
        // the whole evidence.
        if (row.holds) {
            EXPECT_TRUE(std::regex_search(book(name, row.file), std::regex(row.holds)))
                << row.broken;
        }
        // No row names s0002.smil as its damaged file, so it shows that the fault stays where it
        // was asked for.
        EXPECT_EQ(0, open(name, "s0002.smil").status) << row.broken << ": the rest is whole";
    }
}

TEST_F(MakeDaisyBook, TonesAreEncodedPerFileAndNoneWritesNoAudio) {
    ASSERT_EQ(0, make("t", {"--smil", "1", "--pars", "2", "--mp3", "tones"}).status);
    const std::string tones = book("t", "s0001.mp3");
    EXPECT_GT(tones.size(), 1000u);
    // An MP3 may begin with an ID3 tag or directly with a frame, whose first byte is 0xFF. The
    // cast matters where char is signed, since that byte would then compare as -1.
    EXPECT_TRUE(tones.compare(0, 3, "ID3") == 0 || static_cast<unsigned char>(tones[0]) == 0xFF);
    EXPECT_EQ((std::set<std::string>{"ncc.html", "s0001.smil", "s0001.mp3"}), files("t"))
        << "the temporary WAV is gone";

    ASSERT_EQ(0, make("n", {"--smil", "2", "--mp3", "none"}).status);
    EXPECT_EQ((std::set<std::string>{"ncc.html", "s0001.smil", "s0002.smil"}), files("n"));
}

// A book made from a written document: pars hold only their text, in content.html, and the
// book has no time and no audio files.
TEST_F(MakeDaisyBook, TextOnlyWritesParsWithoutClips) {
    test::ProgramRun run = make("x", {"--text-only", "--smil", "2", "--pars", "3", "--pages"});
    ASSERT_EQ(0, run.status) << run.err;
    // 2 files of 3 pars give 6 texts. The pages are still counted, while the clips and the time
    // are zero.
    EXPECT_EQ(
        "{\"smil\":2,\"pars\":6,\"texts\":6,\"audios\":0,\"headings\":2,\"depth\":1,"
        "\"pages\":2,\"totalMs\":0}\n",
        run.out);
    EXPECT_EQ((std::set<std::string>{"ncc.html", "content.html", "s0001.smil", "s0002.smil"}),
              files("x"));
    // The total time is written as zero, not left out, when the book has no clips.
    EXPECT_NE(std::string::npos,
              book("x", "ncc.html").find("name=\"ncc:totalTime\" content=\"0:00:00\""));
    const std::string smil = book("x", "s0002.smil");
    EXPECT_EQ(std::string::npos, smil.find("<audio"));
    // Par numbers restart in each file, so the second SMIL begins at c0002_0001. The list also
    // fixes the order of the pars.
    EXPECT_EQ((std::vector<std::string>{"content.html#c0002_0001", "content.html#c0002_0002",
                                        "content.html#c0002_0003"}),
              matches(smil, "<text src=\"([^\"]+)\""));
    for (const std::string& file : files("x"))
        EXPECT_EQ(0, open("x", file).status) << file << " is not well formed";
}

TEST_F(MakeDaisyBook, BadUsageExitsTwo) {
    // The first five rows name an output folder, so only the option value can be at fault. The
    // last two give no folder and two folders.
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--smil", "0", "out"},
             {"--pars", "x", "out"},
             {"--link", "heading", "out"},
             {"--broken", "everything", "out"},
             {"--text", "ncc", "out"},
             {},
             {"one", "two"},
         }) {
        // make() would append a folder of its own and spoil the last two rows, so the program is
        // run directly.
        args.insert(args.begin(), MAKE_DAISY_BOOK);
        test::ProgramRun run = test::runProgram(args, m_root.path());
        EXPECT_EQ(2, run.status) << args.size();
        // Position 0, not just a match somewhere: the message must open with the program's name.
        EXPECT_EQ(0u, run.err.find("make-daisy-book: ")) << run.err;
    }
}

}  // namespace
