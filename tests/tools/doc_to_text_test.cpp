// doc-to-text as a program on a device root: the converted names it prints, a conversion and its
// report line, a text cut at the limit, a full drive, and the power cut during a conversion that
// replaces an older converted text.

#include <VStrings>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/shell/reading/converter_fixture.h"
#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/power_cut_loop.h"

namespace {

namespace fs = std::filesystem;

// Each test starts the real program as a child process on a temporary device root, then looks at
// its output, its exit status and the files left on the root. The base class supplies the root and
// the helpers that write and list documents.
class DocToText : public test::ConverterTest {
protected:
    // The folder has to exist before the copy, since copy_file does not create directories. The
    // report log is read from the same folder.
    DocToText() {
        root.makeFolder("FlashDisk/Vondrel");
        fs::copy_file(ULMET_LIBRARY, root.host("FlashDisk/Vondrel/libUlmet.so"));
    }
    // Puts the program and its root in front, so a test passes only the options and the device
    // path.
    test::ProgramRun run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {DOC_TO_TEXT, "--root", root.path()});
        return test::runProgram(arguments, root.path());
    }
    // The report log's lines that speak of conversions.
    std::vector<std::string> reportLines() const {
        // Other lines in the log are skipped, so the counts the tests expect depend on conversions
        // alone.
        std::vector<std::string> lines;
        std::istringstream log(test::readHostFile(root.host("FlashDisk/Vondrel/Reports.log")));
        for (std::string line; std::getline(log, line);) {
            if (line.find("Document conversion") != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(DocToText, NamesOfEveryKind) {
    struct Case {
        const char* path;
        const char* printed;
    };
    // The last character before the extension gives way to %, and the extension becomes .txt:
    // report.docx turns into repor%.txt. The extension is matched in either case, while the rest
    // of the name keeps its own.
    const Case cases[] = {
        {"\\FlashDisk\\report.docx", "\\FlashDisk\\repor%.txt\n"},
        {"\\FlashDisk\\book.EPUB", "\\FlashDisk\\boo%.txt\n"},
        {"\\FlashDisk\\page.html", "\\FlashDisk\\pag%.txt\n"},
        {"\\FlashDisk\\page.htm", "\\FlashDisk\\pag%.txt\n"},
        {"\\FlashDisk\\PAGE.HTML", "\\FlashDisk\\PAG%.txt\n"},
        {"\\FlashDisk\\notes.txt", "\\FlashDisk\\note%.txt\n"},
        {"\\FlashDisk\\notes.pdf", "failed\n"},
    };
    for (const Case& c : cases) {
        // None of these documents exist on the root; the name is worked out from the path alone.
        const test::ProgramRun name = run({"--name", c.path});
        EXPECT_EQ(name.out, c.printed) << c.path;
        EXPECT_EQ(name.status, std::string(c.printed) == "failed\n" ? 1 : 0) << c.path;
    }
}

// The refused document is really there, so the unchanged listing and the empty report show that
// the extension alone decided.
TEST_F(DocToText, OtherExtensionsFailBeforeAnyFileIsTouched) {
    writeFile("notes.pdf", "%PDF");
    const test::ProgramRun failed = run({"\\FlashDisk\\Dokumenty\\notes.pdf"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "failed\n");
    EXPECT_EQ(listing(), std::vector<std::string>{"notes.pdf"});
    EXPECT_TRUE(reportLines().empty());
}

// Status 2 is kept for a bad command line, apart from the 1 of a failed conversion. The rows cover
// no document, a limit that is no number, a limit one above 2000000, a path that is not a full
// device path, two documents and an unknown option.
TEST_F(DocToText, BadUsage) {
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{},
                                               {"--max", "x", "\\FlashDisk\\a.epub"},
                                               {"--max", "2000001", "\\FlashDisk\\a.epub"},
                                               {"a.txt"},
                                               {"\\FlashDisk\\a.txt", "\\FlashDisk\\b.txt"},
                                               {"--bogus", "\\FlashDisk\\a.txt"}}) {
        const test::ProgramRun usage = run(arguments);
        EXPECT_EQ(usage.status, 2) << arguments.size();
        // rfind with position 0 tries only the start of the text, so this is a prefix test.
        EXPECT_EQ(usage.err.rfind("doc-to-text: ", 0), 0u) << usage.err;
    }
}

TEST_F(DocToText, ConvertsAndCounts) {
    writeFile("page.html", "<html><body><p>Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87</p></body></html>");
    const test::ProgramRun converted = run({"\\FlashDisk\\Dokumenty\\page.html"});
    EXPECT_EQ(converted.status, 0) << converted.err;
    // The count includes the line end: six letters of Zażółć plus CR and LF make 8.
    EXPECT_EQ(converted.out, "converted \\FlashDisk\\Dokumenty\\pag%.txt 8\n");
    // The local result hides the fixture's method of the same name, hence this->.
    EXPECT_EQ(this->converted("pag%.txt"), u"Zażółć\r\n");
    EXPECT_TRUE(reportLines().empty());

    ASSERT_TRUE(writeArchive("b.epub", {{"META-INF/container.xml", "<container/>"}}));
    const test::ProgramRun failed = run({"\\FlashDisk\\Dokumenty\\b.epub"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "failed\n");
    // The good conversion above logged nothing, so the one line belongs to the failed archive.
    EXPECT_EQ(reportLines().size(), 1u);
}

// A document that does not convert prints "failed" and says why on stderr, one line each,
// naming the document; nothing is written beside it.
TEST_F(DocToText, AFailureSaysWhyOnStderr) {
    // Each input breaks at a different step: no archive, an archive without a body, an archive
    // without its container, text in UTF-16, a foreign extension. The .docx row needs no file,
    // because a name with nothing before the dot has no character to replace.
    writeFile("empty.docx", "");
    ASSERT_TRUE(writeArchive("nobody.docx", {{"[Content_Types].xml", "<Types/>"}}));
    writeFile("notzip.epub", "plain text");
    ASSERT_TRUE(writeArchive("nopackage.epub", {{"mimetype", "application/epub+zip"}}));
    writeFile("wide.txt", "\xFF\xFE" + utf16ToUtf16le(u"tekst"));
    writeFile("notes.pdf", "%PDF");
    const struct {
        std::vector<std::string> arguments;
        const char* reason;
    } cases[] = {
        {{"\\FlashDisk\\Dokumenty\\empty.docx"}, "not a readable archive"},
        {{"\\FlashDisk\\Dokumenty\\nobody.docx"}, "no readable document body"},
        {{"\\FlashDisk\\Dokumenty\\notzip.epub"}, "not a readable archive"},
        {{"\\FlashDisk\\Dokumenty\\nopackage.epub"}, "missing container META-INF/container.xml"},
        {{"\\FlashDisk\\Dokumenty\\wide.txt"}, "not UTF-8 text"},
        {{"\\FlashDisk\\Dokumenty\\notes.pdf"}, "not a .docx, .epub, .htm, .html or .txt file"},
        {{"--name", "\\FlashDisk\\Dokumenty\\notes.pdf"},
         "not a .docx, .epub, .htm, .html or .txt file"},
        {{"\\FlashDisk\\Dokumenty\\.docx"}, "no converted text name"},
    };
    for (const auto& c : cases) {
        // The document comes last in every row, the --name row included.
        const std::string& document = c.arguments.back();
        SCOPED_TRACE(document);
        const test::ProgramRun failed = run(c.arguments);
        EXPECT_EQ(failed.status, 1);
        EXPECT_EQ(failed.out, "failed\n");
        EXPECT_EQ(failed.err.rfind(std::string("doc-to-text: ") + c.reason, 0), 0u) << failed.err;
        // The newline in the search makes the document's name the end of its line.
        EXPECT_NE(failed.err.find(document + "\n"), std::string::npos) << failed.err;
    }
    EXPECT_EQ(listing(), (std::vector<std::string>{"empty.docx", "nobody.docx", "nopackage.epub",
                                                   "notes.pdf", "notzip.epub", "wide.txt"}));
}

TEST_F(DocToText, ALongTextIsCutWithOneReportLine) {
    // A hundred letters over the limit, after a UTF-8 byte order mark.
    writeFile("long.txt", "\xEF\xBB\xBF" + std::string(2000100, 'a'));
    const test::ProgramRun converted = run({"\\FlashDisk\\Dokumenty\\long.txt"});
    EXPECT_EQ(converted.out, "converted \\FlashDisk\\Dokumenty\\lon%.txt 2000000\n");
    const std::vector<std::string> lines = reportLines();
    // Stops here when the count is wrong, because the lines below index the first entry.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cut at 2000000"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("lon%.txt"), std::string::npos) << lines[0];
}

TEST_F(DocToText, AFullDriveLeavesTheOlderTextWhole) {
    const std::string older = "\xFF\xFE" + utf16ToUtf16le(u"stary tekst");
    writeFile("pag%.txt", older);
    writeFile("page.html", "<p>" + std::string(5000, 'n') + "</p>");
    // With no free space the save must fail. The older text has to survive byte for byte, and the
    // listing shows that no partial file stays beside it.
    const test::ProgramRun failed =
        run({"--free", "FlashDisk=0", "\\FlashDisk\\Dokumenty\\page.html"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "failed\n");
    EXPECT_EQ(test::readHostFile(host("pag%.txt")), older);
    EXPECT_EQ(listing(), (std::vector<std::string>{"pag%.txt", "page.html"}));
}

TEST_F(DocToText, APowerCutLeavesTheOldOrTheNewText) {
    const std::string older = "\xFF\xFE" + utf16ToUtf16le(u"stary tekst\r\n");
    const std::string body = "<p>Nowy tekst: za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87.</p>";
    writeFile("page.html", body);
    test::PowerCutLoop loop;
    loop.run = test::programSave(
        {DOC_TO_TEXT, "--root", root.path(), "\\FlashDisk\\Dokumenty\\page.html"});
    // Puts the older text back, so that a cut has something to lose; readBack then fetches what
    // the device would see, to be compared with the two versions.
    loop.restoreOld = [&] { writeFile("pag%.txt", older); };
    loop.readBack = [] { return test::readDeviceFile(u"\\FlashDisk\\Dokumenty\\pag%.txt"); };
    loop.oldVersion = older;
    loop.newVersion = "\xFF\xFE" + utf16ToUtf16le(u"Nowy tekst: zażółć.\r\n");
    loop.listedFolders = {u"\\FlashDisk\\Dokumenty"};
    const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, first "
                                        << (outcome.faults.empty() ? "" : outcome.faults[0]);
    // Without these two checks the test could pass having cut nothing, or having met only cuts
    // that came after the new text was in place.
    EXPECT_GT(outcome.cuts, 0u);
    EXPECT_GT(outcome.readOld, 0u);
}

}  // namespace
