// fv-doc end to end on a device root with the common services: the tree and text of a generic
// document from its parse and from its cache, caches that must be replaced, bad input and usage.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

const char kSampleDevice[] = "\\FlashDisk\\Books\\g\\a.xml";
const std::string kSample = "FlashDisk/Books/g/a.xml";
const std::string kCache = "FlashDisk/Books/g/VTemp/a.xml";
const char kSampleText[] = "<r><x>ab</x> <y id=\" y1 \"/>c</r>";

const char kSampleNodes[] =
    "{\"depth\":0,\"code\":9999,\"element\":\"r\",\"id\":null,\"count\":4}\n"
    "{\"depth\":1,\"code\":9999,\"element\":\"x\",\"id\":null,\"count\":1}\n"
    "{\"depth\":2,\"code\":9998,\"text\":\"ab\"}\n"
    "{\"depth\":1,\"code\":9998,\"text\":null}\n"
    "{\"depth\":1,\"code\":9999,\"element\":\"y\",\"id\":\"y1\",\"count\":0}\n"
    "{\"depth\":1,\"code\":9998,\"text\":\"c\"}\n";

std::string documentLine(const char* from) {
    return std::string(
               "{\"doc\":\"generic\",\"path\":\"\\\\FlashDisk\\\\Books\\\\g\\\\a.xml\","
               "\"from\":\"") +
           from + "\",\"complete\":1,\"valid\":1}\n";
}

class FvDoc : public ::testing::Test {
protected:
    void SetUp() override {
        m_root.makeFolder("FlashDisk/Vondrel");
        std::filesystem::copy_file(ULMET_LIBRARY, m_root.host("FlashDisk/Vondrel/libUlmet.so"));
        m_root.writeFile(kSample, kSampleText);
    }

    test::ProgramRun run(std::vector<std::string> args) {
        args.insert(args.begin(), {FV_DOC, "--root", m_root.path()});
        return test::runProgram(args, m_root.path());
    }

    test::TempDeviceRoot m_root;
};

TEST_F(FvDoc, PrintsTheTreeFromTheParseThenFromTheCache) {
    test::ProgramRun first = run({"tree", "--kind", "generic", kSampleDevice});
    ASSERT_EQ(0, first.status) << first.err;
    EXPECT_EQ(documentLine("parse") + kSampleNodes, first.out);
    EXPECT_EQ(116u, m_root.readFile(kCache).size());

    test::ProgramRun second = run({"tree", m_root.host(kSample)});  // a host path, kind by name
    ASSERT_EQ(0, second.status) << second.err;
    EXPECT_EQ(documentLine("cache") + kSampleNodes, second.out);

    test::ProgramRun text = run({"text", "--kind=generic", kSampleDevice});
    ASSERT_EQ(0, text.status) << text.err;
    EXPECT_EQ(documentLine("cache") + "{\"text\":\"ab c\"}\n", text.out);

    test::ProgramRun fresh = run({"--fresh", "--summary", "tree", kSampleDevice});
    ASSERT_EQ(0, fresh.status) << fresh.err;
    EXPECT_EQ(
        "{\"doc\":\"generic\",\"path\":\"\\\\FlashDisk\\\\Books\\\\g\\\\a.xml\","
        "\"from\":\"parse\",\"complete\":1,\"valid\":1,\"nodes\":6,\"elements\":3,"
        "\"texts\":3}\n",
        fresh.out);
}

TEST_F(FvDoc, ACacheThatMustNotLoadIsReplacedByTheParse) {
    ASSERT_EQ(0, run({"tree", kSampleDevice}).status);
    const std::string good = m_root.readFile(kCache);
    struct Row {
        const char* label;
        std::string cache;  // empty: the source is touched instead
    } rows[] = {
        {"cut in a record", good.substr(0, 50)},
        {"cut in the header", good.substr(0, 10)},
        {"string count 0x7FFFFFFF",
         std::string(good).replace(48, 4, std::string("\xff\xff\xff\x7f", 4))},
        {"child count 0x7FFFFFFF",
         std::string(good).replace(32, 4, std::string("\xff\xff\xff\x7f", 4))},
        {"unknown type code", std::string(good).replace(44, 1, "\x01")},
        {"wrong magic", std::string(good).replace(0, 1, "X")},
        {"source written since", ""},
    };
    for (const Row& row : rows) {
        if (row.cache.empty()) {
            m_root.writeFile(kCache, good);
            const auto host = std::filesystem::path(m_root.host(kSample));
            std::filesystem::last_write_time(
                host, std::filesystem::last_write_time(host) - std::chrono::seconds(5));
        } else {
            m_root.writeFile(kCache, row.cache);
        }
        test::ProgramRun again = run({"tree", kSampleDevice});
        ASSERT_EQ(0, again.status) << row.label << ": " << again.err;
        EXPECT_EQ(documentLine("parse") + kSampleNodes, again.out) << row.label;
        const std::string rewritten = m_root.readFile(kCache);
        EXPECT_EQ(116u, rewritten.size()) << row.label;
        EXPECT_EQ(good.substr(28), rewritten.substr(28)) << row.label;
    }
}

TEST_F(FvDoc, BadSourcesPrintTheErrorLineAndLeaveNoCache) {
    struct Row {
        const char* label;
        const char* file;
        const char* content;  // null: no file
        const char* logged;   // what Errors.log then holds
    } rows[] = {
        {"missing", "none.xml", nullptr, "Can not open source file"},
        {"empty", "empty.xml", "", "no element found"},
        {"malformed", "bad.xml", "<r><x></r>", "mismatched tag"},
        {"two roots", "two.xml", "<r/><s/>", "junk after document element"},
    };
    for (const Row& row : rows) {
        const std::string file = std::string("FlashDisk/Books/g/") + row.file;
        if (row.content)
            m_root.writeFile(file, row.content);
        test::ProgramRun bad = run({"tree", "\\FlashDisk\\Books\\g\\" + std::string(row.file)});
        EXPECT_EQ(1, bad.status) << row.label;
        EXPECT_EQ(std::string("{\"doc\":\"generic\",\"path\":\"\\\\FlashDisk\\\\Books\\\\g\\\\") +
                      row.file + "\",\"error\":\"not opened\"}\n",
                  bad.out)
            << row.label;
        EXPECT_NE(std::string::npos,
                  m_root.readFile("FlashDisk/Vondrel/Errors.log").find(row.logged))
            << row.label;
        EXPECT_FALSE(m_root.exists("FlashDisk/Books/g/VTemp/" + std::string(row.file)))
            << row.label;
    }
    // One bad file among good ones: the others are still printed, the status says it.
    test::ProgramRun mixed =
        run({"--summary", "tree", kSampleDevice, "\\FlashDisk\\Books\\g\\none.xml"});
    EXPECT_EQ(1, mixed.status);
    EXPECT_NE(std::string::npos, mixed.out.find("\"nodes\":6"));
    EXPECT_NE(std::string::npos, mixed.out.find("none.xml\",\"error\":\"not opened\""));
}

TEST_F(FvDoc, DeepTreesAndAFileInPlaceOfVTempStillOpen) {
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<d>";
    deep += "t";
    for (int i = 0; i < 100000; ++i)
        deep += "</d>";
    m_root.writeFile("FlashDisk/Books/g/deep.xml", deep);
    test::ProgramRun nested = run({"--summary", "tree", "\\FlashDisk\\Books\\g\\deep.xml"});
    ASSERT_EQ(0, nested.status) << nested.err;
    EXPECT_NE(std::string::npos, nested.out.find("\"nodes\":256,\"elements\":256,\"texts\":0"))
        << "elements past 256 levels are refused with their subtree: " << nested.out;
    EXPECT_NE(std::string::npos, m_root.readFile("FlashDisk/Vondrel/Reports.log")
                                     .find("'d' element can not add into 'd' element"));
    test::ProgramRun cached = run({"--summary", "tree", "\\FlashDisk\\Books\\g\\deep.xml"});
    EXPECT_NE(std::string::npos, cached.out.find("\"from\":\"cache\"")) << cached.out;

    std::filesystem::remove_all(m_root.host("FlashDisk/Books/g/VTemp"));
    m_root.writeFile("FlashDisk/Books/g/VTemp", "not a folder");
    test::ProgramRun blocked = run({"tree", kSampleDevice});
    ASSERT_EQ(0, blocked.status) << blocked.err;
    EXPECT_EQ(documentLine("parse") + kSampleNodes, blocked.out);
    EXPECT_EQ("not a folder", m_root.readFile("FlashDisk/Books/g/VTemp"));
}

TEST_F(FvDoc, BadUsageExitsTwoWithTheReason) {
    struct Row {
        std::vector<std::string> args;
        const char* reason;
    } rows[] = {
        {{"bogus", kSampleDevice}, "fv-doc: unknown command 'bogus'"},
        {{}, "fv-doc: no command"},
        {{"tree", "--kind", "nope", kSampleDevice}, "fv-doc: unknown kind 'nope'"},
        {{"tree", "--kind"}, "fv-doc: --kind needs a kind"},
        {{"tree", "--deep", kSampleDevice}, "fv-doc: unknown option '--deep'"},
        {{"--deep", "tree", kSampleDevice}, "fv-doc: "},
        {{"--verbosity", "high", "tree", kSampleDevice}, "fv-doc: --verbosity needs a number"},
        {{"tree"}, "fv-doc: no FILE given"},
    };
    for (const Row& row : rows) {
        test::ProgramRun bad = run(row.args);
        EXPECT_EQ(2, bad.status) << row.reason;
        EXPECT_EQ(0u, bad.err.find(row.reason)) << bad.err;
        EXPECT_EQ("", bad.out) << row.reason;
    }
    std::filesystem::remove(m_root.host("FlashDisk/Vondrel/libUlmet.so"));
    test::ProgramRun unbound = run({"tree", kSampleDevice});
    EXPECT_EQ(2, unbound.status);
    EXPECT_EQ(0u, unbound.err.find("fv-doc: no common services")) << unbound.err;
    EXPECT_EQ(0, test::runProgram({FV_DOC, "--help"}, m_root.path()).status);
}

}  // namespace
