// fv-doc on books written by make-daisy-book: the NCC's document line and items, the whole-book
// walk with its result codes for every broken variant, link styles, encodings, pretty-printed
// files from the cache, text documents by id, and bad usage.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"
#include "tests/support/text_lines.h"

namespace {

const std::string kBooks = "FlashDisk/Books/";

class FvDocNcc : public ::testing::Test {
protected:
    void SetUp() override {
        m_root.makeFolder("FlashDisk/Vondrel");
        std::filesystem::copy_file(ULMET_LIBRARY, m_root.host("FlashDisk/Vondrel/libUlmet.so"));
    }

    // Writes a book into FlashDisk/Books/<name> and returns its host folder.
    std::string makeBook(const std::string& name, std::vector<std::string> options) {
        options.insert(options.begin(), MAKE_DAISY_BOOK);
        options.push_back(m_root.host(kBooks + name));
        test::ProgramRun made = test::runProgram(options, m_root.path());
        EXPECT_EQ(0, made.status) << made.err;
        return m_root.host(kBooks + name);
    }
    test::ProgramRun run(std::vector<std::string> args) {
        args.insert(args.begin(), {FV_DOC, "--root", m_root.path()});
        return test::runProgram(args, m_root.path());
    }
    std::string reports() { return m_root.readFile("FlashDisk/Vondrel/Reports.log"); }

    test::TempDeviceRoot m_root;
};

using test::lines;

// The value of "key" in a JSON line (a number, null, or a string with its quotes).
std::string field(const std::string& line, const std::string& key) {
    const std::regex pattern("\"" + key + "\":(\"[^\"]*\"|[^,}]*)");
    std::smatch match;
    return std::regex_search(line, match, pattern) ? match[1].str() : "?";
}

TEST_F(FvDocNcc, TheNccHeaderAndItemsForwardsBackwardsAndByLevel) {
    const std::string book =
        makeBook("b", {"--smil", "3", "--pars", "2", "--levels", "2", "--pages"});
    test::ProgramRun tree = run({"tree", book + "/ncc.html"});
    ASSERT_EQ(0, tree.status) << tree.err;
    EXPECT_EQ(
        "{\"doc\":\"ncc\",\"path\":\"\\\\FlashDisk\\\\Books\\\\b\\\\ncc.html\",\"from\":\"parse\","
        "\"complete\":1,\"valid\":1,\"totalTime\":6000,\"pageFront\":0,\"pageNormal\":3,"
        "\"pageSpecial\":0,\"headingDepth\":2,\"headingCount\":3,\"pageCount\":3,\"smilFiles\":6,"
        "\"smilList\":[\"s0001.smil\",\"s0002.smil\",\"s0003.smil\"],\"firstItem\":\"h0001\","
        "\"lastItem\":\"pg0003\"}",
        lines(tree.out)[0]);
    EXPECT_NE(std::string::npos,
              tree.out.find("{\"depth\":3,\"code\":6,\"element\":\"a\",\"id\":null,"
                            "\"classCode\":0,\"classText\":null,\"href\":\"s0002.smil\","
                            "\"fragment\":\"t0002_0001\",\"smilFileEntry\":\"s0002.smil\","
                            "\"count\":1}"))
        << tree.out;

    const struct {
        std::vector<std::string> options;
        const char* order;  // item ids
    } rows[] = {
        {{}, "h0001 pg0001 h0002 pg0002 h0003 pg0003"},
        {{"--back"}, "pg0003 h0003 pg0002 h0002 pg0001 h0001"},
        {{"--level", "1"}, "h0001 h0003"},
        {{"--level", "0", "--back"}, "h0003 h0002 h0001"},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args = {"items"};
        args.insert(args.end(), row.options.begin(), row.options.end());
        args.push_back(book + "/ncc.html");
        test::ProgramRun items = run(args);
        ASSERT_EQ(0, items.status) << items.err;
        std::string order;
        for (const std::string& line : lines(items.out)) {
            const std::string id = field(line, "item");
            if (line.rfind("{\"item\"", 0) == 0)
                order += (order.empty() ? "" : " ") + id.substr(1, id.size() - 2);
        }
        EXPECT_EQ(row.order, order) << row.options.size();
    }
    test::ProgramRun items = run({"items", book + "/ncc.html"});
    EXPECT_EQ(
        "{\"item\":\"h0002\",\"kind\":1,\"level\":2,\"number\":2,\"smil\":\"s0002.smil\","
        "\"fragment\":\"t0002_0001\",\"text\":\"Rozdział 2: Zażółć gęślą jaźń\"}",
        lines(items.out)[3]);
    EXPECT_EQ(2, run({"items", "--level", "7", book + "/ncc.html"}).status);
}

// Each variant's book line result and the result of every item, in order.
TEST_F(FvDocNcc, BrokenBooksGiveThePlayersResultCodes) {
    const struct {
        const char* label;
        std::vector<std::string> options;
        const char* book;   // the book line's result
        const char* items;  // each item's result
        int status;
    } rows[] = {
        {"plain", {"--pages"}, "0", "0 0 0 0", 0},
        {"no meta", {"--no-meta"}, "0", "0 0", 0},
        {"upper hrefs", {"--upper-hrefs"}, "0", "0 0", 0},
        {"upper hrefs, content", {"--upper-hrefs", "--text", "content"}, "0", "0 0", 0},
        {"pretty", {"--pretty"}, "0", "0 0", 0},
        {"content", {"--text", "content", "--link", "seq"}, "0", "0 0", 0},
        // No recorded voice: the player reads the text, so every item is readable.
        {"text only", {"--text-only", "--pages"}, "0", "0 0 0 0", 0},
        {"notes, stylesheet, master",
         {"--notes", "--stylesheet", "--master", "--link", "par"},
         "0",
         "0 0",
         0},
        {"html4", {"--broken", "html4"}, "101", "", 1},
        {"no body", {"--broken", "no-body"}, "101", "", 1},
        {"no smil links", {"--broken", "no-smil-links"}, "102", "", 1},
        {"div headings", {"--div-headings"}, "102", "", 1},
        {"missing smil", {"--pages", "--broken", "missing-smil"}, "0", "0 0 105 105", 1},
        {"truncated smil", {"--broken", "truncated-smil"}, "0", "105 0", 1},
        {"bad fragment", {"--broken", "bad-fragment"}, "0", "106 106", 1},
        {"missing content",
         {"--text", "content", "--broken", "missing-content"},
         "0",
         "103 103",
         1},
        {"bad content fragment",
         {"--text", "content", "--broken", "bad-content-fragment"},
         "0",
         "104 104",
         1},
    };
    int index = 0;
    for (const auto& row : rows) {
        std::vector<std::string> options = {"--smil", "2", "--pars", "3"};
        options.insert(options.end(), row.options.begin(), row.options.end());
        const std::string book = makeBook("v" + std::to_string(++index), options);
        test::ProgramRun walk = run({"book", book});
        EXPECT_EQ(row.status, walk.status) << row.label << walk.err;
        const std::vector<std::string> out = lines(walk.out);
        ASSERT_FALSE(out.empty()) << row.label;
        EXPECT_EQ(row.book, field(out.back(), "result")) << row.label;
        std::string items;
        for (std::size_t i = 0; i + 1 < out.size(); ++i)
            items += (i ? " " : "") + field(out[i], "result");
        EXPECT_EQ(row.items, items) << row.label;
    }
    EXPECT_NE(std::string::npos,
              reports().find("Parsing error of '\\FlashDisk\\Books\\v9\\ncc.html' "
                             "XHTML document (line "));
    EXPECT_FALSE(m_root.exists(kBooks + "v9/VTemp/ncc.html"));
}

// Markup production tools write and the player has no use for is valid: opening and walking
// such books logs nothing, at the most detailed level, and every document is valid.
TEST_F(FvDocNcc, ValidPublisherMarkupLogsNothing) {
    const std::string book = makeBook("n", {"--smil", "2", "--pars", "6", "--notes", "--stylesheet",
                                            "--master", "--pages", "--pretty"});
    ASSERT_NE(std::string::npos,
              m_root.readFile(kBooks + "n/s0001.smil").find("system-required=\"footnote-on\""));
    ASSERT_NE(std::string::npos,
              m_root.readFile(kBooks + "n/master.smil").find("title=\"Rozdzia\u0142 2\""));
    ASSERT_NE(std::string::npos,
              m_root.readFile(kBooks + "n/content.html").find("<link rel=\"stylesheet\""));
    test::ProgramRun walk = run({"--verbosity", "2", "book", book});
    EXPECT_EQ(0, walk.status) << walk.out << walk.err;
    test::ProgramRun tree =
        run({"--verbosity", "2", "--summary", "tree", book + "/master.smil", book + "/s0001.smil",
             book + "/s0002.smil", book + "/content.html"});
    EXPECT_EQ(0, tree.status) << tree.err;
    for (const std::string& line : lines(tree.out))
        EXPECT_EQ("1", field(line, "valid")) << line;
    EXPECT_EQ("", reports());

    // The same markup beside a real fault still reports the fault.
    const std::string broken =
        makeBook("nb", {"--smil", "2", "--pars", "3", "--notes", "--broken", "truncated-smil"});
    EXPECT_EQ(1, run({"--verbosity", "2", "book", broken}).status);
    const std::string log = reports();
    EXPECT_NE(std::string::npos, log.find("Parsing error of '\\FlashDisk\\Books\\nb\\s0001.smil'"))
        << log;
    EXPECT_EQ(std::string::npos, log.find("system-required")) << log;
}

TEST_F(FvDocNcc, EveryItemResolvesToItsTextAudioAndTarget) {
    const std::string book = makeBook(
        "b", {"--smil", "2", "--pars", "3", "--pages", "--text", "content", "--link", "par"});
    test::ProgramRun walk = run({"book", book});
    ASSERT_EQ(0, walk.status) << walk.err;
    const std::vector<std::string> out = lines(walk.out);
    ASSERT_EQ(5u, out.size());
    EXPECT_EQ(
        "{\"item\":\"h0002\",\"kind\":1,\"level\":1,\"number\":2,\"smil\":\"s0002.smil\","
        "\"fragment\":\"par0002_0001\",\"result\":0,\"text\":\"text:1\",\"audio\":{\"src\":"
        "\"s0002.mp3\",\"clipBegin\":0,\"clipEnd\":1000,\"timelineOffset\":0},"
        "\"elapsed\":3000,\"target\":\"content.html#c0002_0001\"}",
        out[2]);
    EXPECT_EQ(
        "{\"book\":\"\\\\FlashDisk\\\\Books\\\\b\",\"result\":0,\"items\":4,\"headings\":2,"
        "\"pages\":2,\"smilFiles\":2,\"smilOpened\":2,\"texts\":6,\"phrases\":6,"
        "\"duration\":6000,\"totalTime\":6000,\"failed\":0}",
        out[4]);

    // Links to the text or to its par give the same text and audio; only the fragment differs.
    const std::string byText = makeBook(
        "t", {"--smil", "2", "--pars", "3", "--pages", "--text", "content", "--link", "text"});
    test::ProgramRun other = run({"book", byText});
    ASSERT_EQ(0, other.status) << other.err;
    const std::vector<std::string> otherOut = lines(other.out);
    ASSERT_EQ(out.size(), otherOut.size());
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        for (const char* key : {"item", "result", "text", "audio", "elapsed", "target"})
            EXPECT_EQ(field(out[i], key), field(otherOut[i], key)) << i << key;
    }

    // The player's open resolves the first item only; --summary keeps only the book line.
    test::ProgramRun first = run({"book", "--first", book});
    ASSERT_EQ(0, first.status);
    EXPECT_EQ(out[0], lines(first.out)[0]);
    EXPECT_EQ("1", field(lines(first.out)[1], "items"));
    EXPECT_EQ("1", field(lines(first.out)[1], "smilOpened"));
    test::ProgramRun summary = run({"--summary", "--fresh", "book", book});
    ASSERT_EQ(0, summary.status);
    EXPECT_EQ(out[4] + "\n", summary.out);
}

TEST_F(FvDocNcc, PolishTitlesReadExactlyInEveryEncoding) {
    std::vector<std::string> texts;
    for (const char* encoding : {"utf-8", "windows-1250", "iso-8859-2"}) {
        const std::string book =
            makeBook(encoding, {"--smil", "2", "--pars", "2", "--encoding", encoding});
        test::ProgramRun items = run({"items", book + "/ncc.html"});
        ASSERT_EQ(0, items.status) << encoding << items.err;
        texts.push_back(field(lines(items.out)[2], "text"));
    }
    EXPECT_EQ("\"Rozdział 2: Zażółć gęślą jaźń\"", texts[0]);
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_EQ(texts[0], texts[2]);
}

TEST_F(FvDocNcc, APrettyPrintedNccReopensFromItsCacheUnchanged) {
    const std::string book =
        makeBook("p", {"--smil", "3", "--pars", "2", "--pages", "--pretty", "--entities"});
    // The document line's counters, then the body subtree (the head's metas are not cached),
    // then the items.
    std::vector<std::string> runs[2];
    std::string from[2];
    for (int i = 0; i < 2; ++i) {
        test::ProgramRun tree = run({"tree", book + "/ncc.html"});
        ASSERT_EQ(0, tree.status) << tree.err;
        test::ProgramRun items = run({"items", book + "/ncc.html"});
        std::vector<std::string> out = lines(tree.out + items.out);
        from[i] = field(out[0], "from");
        runs[i].push_back(out[0].substr(out[0].find("\"totalTime\"")));
        bool inBody = false;
        for (std::size_t j = 1; j < out.size(); ++j) {
            inBody = inBody || out[j].find("\"element\":\"body\"") != std::string::npos;
            if (inBody && out[j].rfind("{\"doc\"", 0) != 0)
                runs[i].push_back(out[j]);
        }
    }
    EXPECT_EQ("\"parse\"", from[0]);
    EXPECT_EQ("\"cache\"", from[1]);
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_NE(std::string::npos, runs[1].back().find("\"text\":\"3\"")) << runs[1].back();
}

TEST_F(FvDocNcc, TextDocumentsGiveTheirBodyTextOrAnElementsById) {
    const std::string book = makeBook("c", {"--smil", "1", "--pars", "2", "--text", "content"});
    test::ProgramRun text = run({"text", book + "/content.html"});
    ASSERT_EQ(0, text.status) << text.err;
    EXPECT_EQ("\"xhtml\"", field(lines(text.out)[0], "doc"));
    EXPECT_EQ("{\"text\":\"Rozdział 1: Zażółć gęślą jaźńZdanie 2 rozdziału 1.\"}",
              lines(text.out)[1]);
    test::ProgramRun byId =
        run({"text", "--id", "c0001_0002", "--id", "none", book + "/content.html"});
    ASSERT_EQ(0, byId.status) << byId.err;
    EXPECT_EQ("{\"id\":\"c0001_0002\",\"element\":\"span\",\"text\":\"Zdanie 2 rozdziału 1.\"}",
              lines(byId.out)[1]);
    EXPECT_EQ("{\"id\":\"none\",\"element\":null,\"text\":null}", lines(byId.out)[2]);
}

TEST_F(FvDocNcc, TheNccIsFoundInAnyCase) {
    const std::string book = makeBook("u", {"--smil", "2", "--pars", "2"});
    // The SMIL files' text sources still say ncc.html: they name the NCC already open, whose
    // stored name the target shows.
    std::filesystem::rename(book + "/ncc.html", book + "/NCC.HTML");
    test::ProgramRun walk = run({"book", book});
    ASSERT_EQ(0, walk.status) << walk.out << walk.err;
    EXPECT_EQ("\"NCC.HTML#h0002\"", field(lines(walk.out)[1], "target"));
    EXPECT_TRUE(m_root.exists(kBooks + "u/VTemp/NCC.HTML"));
}

TEST_F(FvDocNcc, MissingBooksAndBadUsage) {
    m_root.makeFolder(kBooks + "empty");
    test::ProgramRun empty = run({"book", m_root.host(kBooks + "empty")});
    EXPECT_EQ(1, empty.status);
    EXPECT_EQ("101", field(empty.out, "result"));
    test::ProgramRun missing = run({"items", m_root.host(kBooks + "none/ncc.html")});
    EXPECT_EQ(1, missing.status);
    EXPECT_NE(std::string::npos, missing.out.find("\"error\":\"not opened\""));
    for (const std::vector<std::string>& args : {std::vector<std::string>{"book"},
                                                 {"book", "a", "b"},
                                                 {"book", "--last", "a"},
                                                 {"items", "--level"},
                                                 {"items", "--level", "x", "a"}}) {
        EXPECT_EQ(2, run(args).status) << args.size();
    }
}

}  // namespace
