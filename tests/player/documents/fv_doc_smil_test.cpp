// fv-doc clock and build end to end: the lines they print, the build's messages in the report
// log, its cache records, and the specs it cannot read.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

class FvDocSmil : public ::testing::Test {
protected:
    void SetUp() override {
        m_root.makeFolder("FlashDisk/Vondrel");
        std::filesystem::copy_file(ULMET_LIBRARY, m_root.host("FlashDisk/Vondrel/libUlmet.so"));
    }

    test::ProgramRun run(std::vector<std::string> args) {
        args.insert(args.begin(), {FV_DOC, "--root", m_root.path()});
        return test::runProgram(args, m_root.path());
    }

    test::TempDeviceRoot m_root;
};

TEST_F(FvDocSmil, ClockPrintsMillisecondsOrNull) {
    test::ProgramRun clock = run({"clock", "npt=12.5s", "1:02:03.5", "", "596:31:23.648", "a\"b"});
    ASSERT_EQ(0, clock.status) << clock.err;
    EXPECT_EQ(
        "{\"clock\":\"npt=12.5s\",\"ms\":12500}\n"
        "{\"clock\":\"1:02:03.5\",\"ms\":3723500}\n"
        "{\"clock\":\"\",\"ms\":null}\n"
        "{\"clock\":\"596:31:23.648\",\"ms\":null}\n"
        "{\"clock\":\"a\\\"b\",\"ms\":null}\n",
        clock.out);
}

TEST_F(FvDocSmil, BuildPrintsTheTreeItsListsItsRecordsAndTheTreeReadBack) {
    test::ProgramRun build = run(
        {"build",
         "smil(head(meta[name=ncc:totalElapsedTime;content=0:10:00]),body(par(text[src=N.html#h],"
         "audio[id=a1;src=a.mp3#x;clip-begin=npt=1s;clip-end=npt=3.5s])),body)"});
    ASSERT_EQ(0, build.status) << build.err;
    const std::string text =
        "\"id\":null,\"title\":null,\"abstract\":null,\"author\":null,\"copyright\":null,"
        "\"alt\":null,\"longdesc\":null,\"src\":\"N.html\",\"listedFile\":\"N.html\","
        "\"fragment\":\"h\",\"type\":null,\"dur\":0,\"repeat\":1,\"ordinal\":1,\"playable\":1}\n";
    const std::string audio =
        "\"id\":\"a1\",\"title\":null,\"abstract\":null,\"author\":null,\"copyright\":null,"
        "\"alt\":null,\"longdesc\":null,\"src\":\"a.mp3\",\"listedFile\":\"a.mp3\","
        "\"fragment\":\"x\",\"type\":null,\"dur\":2500,\"repeat\":1,\"ordinal\":1,"
        "\"clipBegin\":1000,\"clipEnd\":3500,\"playable\":1}\n";
    const std::string header =
        "\"valid\":1,\"totalElapsedTime\":600000,\"smilDuration\":0,\"textCount\":1,"
        "\"audioCount\":1}\n";
    const std::string smil =
        "{\"depth\":0,\"code\":1,\"element\":\"smil\",\"id\":null,\"class\":null,\"title\":null,"
        "\"xmlLang\":null}\n"
        "{\"depth\":1,\"code\":2,\"element\":\"head\",\"id\":null,\"class\":null,\"title\":null,"
        "\"xmlLang\":null}\n";
    const std::string body =
        "{\"depth\":1,\"code\":9,\"element\":\"body\",\"id\":null,\"count\":1}\n"
        "{\"depth\":2,\"code\":10,\"element\":\"par\",\"id\":null,\"count\":2,\"title\":null,"
        "\"abstract\":null,\"author\":null,\"copyright\":null,\"endsync\":\"last\",\"dur\":0,"
        "\"repeat\":1}\n"
        "{\"depth\":3,\"code\":14,\"element\":\"text\"," +
        text + "{\"depth\":3,\"code\":17,\"element\":\"audio\"," + audio;
    EXPECT_EQ("{\"doc\":\"smil\",\"path\":\"build.smil\",\"from\":\"build\"," + header + smil +
                  "{\"depth\":2,\"code\":3,\"element\":\"meta\",\"name\":\"ncc:totalElapsedTime\","
                  "\"content\":\"0:10:00\",\"skipContent\":1}\n" +
                  body + "{\"textFiles\":[\"N.html\"],\"audioFiles\":[\"a.mp3\"]}\n" +
                  "{\"cache\":\"01000000"
                  "00000000"
                  "02000000"
                  "00000000"  // smil, head
                  "09000000"
                  "00000000"
                  "01000000"  // body
                  "0a000000"
                  "00000000"
                  "00000000"
                  "02000000"  // par
                  "0e000000"
                  "00000000"
                  "06000000"
                  "4e002e00680074006d006c00"
                  "01000000"
                  "6800"
                  "00000000"
                  "01000000"  // text
                  "11000000"
                  "02000000"
                  "61003100"
                  "05000000"
                  "61002e006d0070003300"
                  "01000000"
                  "7800"
                  "c4090000"
                  "01000000"
                  "e8030000"
                  "ac0d0000"  // audio
                  "c0270900"
                  "00000000"
                  "01000000"
                  "01000000\"}\n"  // header fields
                  "{\"doc\":\"smil\",\"path\":\"build.smil\",\"from\":\"cache\"," +
                  header + smil + body,
              build.out);
    EXPECT_EQ(
        "Validating error of 'build.smil' SMIL document (line 0, column 0): 'smil' element has "
        "olredy 'body' element\n"
        "Validating error of 'build.smil' SMIL document (line 0, column 0): not added object of "
        "'body' element to 'smil' parent element\n",
        m_root.readFile("FlashDisk/Vondrel/Reports.log"));
    EXPECT_FALSE(m_root.exists("FlashDisk/Vondrel/fv-doc-build.cache"));
}

TEST_F(FvDocSmil, BuildRefusesSpecsItCannotRead) {
    struct Row {
        const char* spec;
        const char* column;
    } rows[] = {
        {"", "1"},          {"par(", "5"},    {"par[dur]", "8"},  {"par[dur=1", "10"},
        {"par(seq,)", "9"}, {"par seq", "5"}, {"par(seq))", "9"}, {"[a=b]", "1"},
    };
    for (const Row& row : rows) {
        test::ProgramRun build = run({"build", row.spec});
        EXPECT_EQ(2, build.status) << row.spec;
        EXPECT_EQ(std::string("fv-doc: bad build spec at column ") + row.column + "\n", build.err)
            << row.spec;
    }
    EXPECT_EQ(2, run({"build"}).status);
    EXPECT_EQ(2, run({"build", "smil", "smil"}).status);
}

}  // namespace

namespace {

// seq -> par(A, 1), par(B, seq(2, 3)), ids on the pars and the inner seq.
const char kPhrases[] =
    "<?xml version=\"1.0\"?>\n<smil><head><meta name=\"ncc:totalElapsedTime\" content=\"4s\"/>"
    "</head><body><seq><par id=\"p1\"><text src=\"c.html#a\" id=\"A\"/>"
    "<audio src=\"a.mp3\" clip-begin=\"npt=0s\" clip-end=\"npt=1s\"/></par>"
    "<par id=\"p2\"><text src=\"c.html#b\" id=\"B\"/><seq id=\"q\">"
    "<audio src=\"a.mp3\" clip-begin=\"npt=1s\" clip-end=\"npt=3s\"/>"
    "<audio src=\"b.mp3\" clip-begin=\"npt=0s\" clip-end=\"npt=3s\"/></seq></par>"
    "<par id=\"p3\"><audio src=\"b.mp3\" clip-begin=\"npt=3s\" clip-end=\"npt=4s\"/></par>"
    "<text src=\"c.html#z\" id=\"Z\"/></seq></body></smil>\n";

// The lines of a run's output from the first one holding `from` on.
std::string linesFrom(const std::string& out, const std::string& from) {
    const std::size_t at = out.find(from);
    return at == std::string::npos ? std::string() : out.substr(out.rfind('\n', at) + 1);
}

}  // namespace

TEST_F(FvDocSmil, TreeShowsTheTimeLineAndReadsItBackFromTheCache) {
    m_root.writeFile("FlashDisk/book/s.smil", kPhrases);
    test::ProgramRun parsed = run({"tree", m_root.host("FlashDisk/book/s.smil")});
    ASSERT_EQ(0, parsed.status) << parsed.err;
    EXPECT_EQ(0u, parsed.out.find("{\"doc\":\"smil\",\"path\":\"\\\\FlashDisk\\\\book\\\\s.smil\","
                                  "\"from\":\"parse\",\"complete\":1,\"valid\":1,"
                                  "\"totalElapsedTime\":4000,\"smilDuration\":7000,"
                                  "\"textCount\":3,\"audioCount\":4,\"runningEnd\":7000}\n"));
    for (const char* field :
         {"\"dur\":7000,\"repeat\":1}",  // the outer seq
          "\"endsync\":\"last\",\"dur\":5000,\"repeat\":1,\"firstText\":\"text:2\","
          "\"longestAudio\":null,\"longestSeq\":\"q\"}",
          "\"ordinal\":1,\"playable\":1,\"audio\":\"audio:1\"}",
          "\"ordinal\":3,\"clipBegin\":0,\"clipEnd\":3000,\"playable\":1,"
          "\"timelineOffset\":3000,\"textElement\":\"text:2\"}",
          "\"dur\":1000,\"repeat\":1,\"firstText\":null,\"longestAudio\":\"audio:4\","
          "\"longestSeq\":null}",
          "\"ordinal\":3,\"playable\":1,\"audio\":null}"})
        EXPECT_NE(std::string::npos, parsed.out.find(field)) << field;

    test::ProgramRun cached = run({"tree", "\\FlashDisk\\book\\s.smil"});
    ASSERT_EQ(0, cached.status) << cached.err;
    EXPECT_NE(std::string::npos, cached.out.find("\"from\":\"cache\""));
    const std::string body = linesFrom(parsed.out, "\"element\":\"body\"");
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body, linesFrom(cached.out, "\"element\":\"body\""));
}

TEST_F(FvDocSmil, WalkByIdAndNumberPrintLinks) {
    m_root.writeFile("FlashDisk/book/s.smil", kPhrases);
    const std::string file = m_root.host("FlashDisk/book/s.smil");
    test::ProgramRun walk = run({"walk", file});
    ASSERT_EQ(0, walk.status) << walk.err;
    for (const char* line :
         {"\n{\"firstText\":\"text:1\",\"lastText\":\"text:3\",\"firstAudio\":\"audio:1\","
          "\"lastAudio\":\"audio:4\"}\n",
          "\n{\"from\":\"text:1\",\"nextText\":\"text:2\",\"prevText\":null,\"nextAudio\":"
          "\"audio:2\",\"prevAudio\":null,\"nextTextOrAudio\":\"text:2\",\"prevTextOrAudio\":null,"
          "\"parOrNextAudio\":\"audio:1\",\"parOrNextTextOrAudio\":\"audio:1\","
          "\"parOrPrevTextOrAudio\":\"audio:1\"}\n",
          "{\"from\":\"audio:1\",\"nextText\":\"text:2\",\"prevText\":null,\"nextAudio\":"
          "\"audio:2\",\"prevAudio\":null,",
          "{\"from\":\"audio:2\",\"nextText\":\"text:3\",\"prevText\":\"text:1\",\"nextAudio\":"
          "\"audio:3\",\"prevAudio\":\"audio:1\",",
          "{\"from\":\"audio:3\",\"nextText\":\"text:3\",\"prevText\":\"text:1\",\"nextAudio\":"
          "\"audio:4\",\"prevAudio\":\"audio:2\","})
        EXPECT_NE(std::string::npos, walk.out.find(line)) << line;

    test::ProgramRun byId = run({"byid", file, "p2", "p3", "q", "A", "nope"});
    ASSERT_EQ(0, byId.status) << byId.err;
    EXPECT_EQ(
        "{\"id\":\"p2\",\"to\":\"text:2\"}\n{\"id\":\"p3\",\"to\":null}\n"
        "{\"id\":\"q\",\"to\":null}\n{\"id\":\"A\",\"to\":\"text:1\"}\n"
        "{\"id\":\"nope\",\"to\":null}\n",
        linesFrom(byId.out, "{\"id\""));

    test::ProgramRun number = run({"number", file, "p2"});
    ASSERT_EQ(0, number.status) << number.err;
    EXPECT_EQ(
        "{\"text\":\"text:1\",\"item\":null}\n{\"text\":\"text:2\",\"item\":\"p2\"}\n"
        "{\"text\":\"text:3\",\"item\":\"p2\"}\n",
        linesFrom(number.out, "{\"text\""));
    EXPECT_EQ(2, run({"walk"}).status);
}

TEST_F(FvDocSmil, SmilFilesThatDoNotOpenExitOneWithoutACache) {
    const std::pair<const char*, const char*> files[] = {
        {"empty.smil", ""},
        {"cut.smil", "<smil><body><seq><par>"},
        {"root.smil", "<html><body/></html>"},
    };
    for (const auto& [name, content] : files)
        m_root.writeFile(std::string("FlashDisk/book/") + name, content);
    for (const char* name : {"missing.smil", "empty.smil", "cut.smil", "root.smil"}) {
        SCOPED_TRACE(name);
        test::ProgramRun tree = run({"tree", m_root.host(std::string("FlashDisk/book/") + name)});
        EXPECT_EQ(1, tree.status);
        EXPECT_EQ("{\"doc\":\"smil\",\"path\":\"\\\\FlashDisk\\\\book\\\\" + std::string(name) +
                      "\",\"error\":\"not opened\"}\n",
                  tree.out);
        EXPECT_FALSE(m_root.exists(std::string("FlashDisk/book/VTemp/") + name));
    }
    const std::string log = m_root.readFile("FlashDisk/Vondrel/Reports.log");
    EXPECT_NE(std::string::npos,
              log.find("Validating error of '\\FlashDisk\\book\\cut.smil' SMIL document (line 1, "
                       "column 22): not reached end of document\n"))
        << log;
    EXPECT_NE(std::string::npos,
              log.find("Validating error of '\\FlashDisk\\book\\root.smil' SMIL document (line 1, "
                       "column 0): 'html' element is not proper as main element\n"))
        << log;
}
