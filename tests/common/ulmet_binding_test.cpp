// The binder as the shell and the client libraries use it: libraries installed under the device
// root and bound by name, shellAssert bound and unbound, and the real library driven through the
// table (log levels, the newline rule, logs opened only for each write).

#include "UlmetBinding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ShellAssert"
#include "platform/base/library_loader.h"
#include "tests/common/ulmet_test_root.h"
#include "tests/support/build_paths.h"

namespace {

using test::kErrorLog;
using test::kReportLog;

class Binding : public ::testing::Test {
protected:
    void TearDown() override { releaseCommonLibrary(); }

    // Whether each of the 59 table slots is set, in binding order.
    static std::string boundPattern() {
        std::string pattern;
#define PATTERN_SLOT(name) pattern += g_ulmet.name ? '1' : '0';
        ULMET_BOUND_EXPORTS(PATTERN_SLOT)
#undef PATTERN_SLOT
        return pattern;
    }

    test::UlmetTestRoot m_root;
};

TEST_F(Binding, AllFiftyNineNamesBind) {
    m_root.installLibrary(FAKE_ULMET, "Ulmet");
    EXPECT_EQ(loadCommonLibrary(), 1);
    EXPECT_NE(g_ulmet.module, nullptr);
    EXPECT_EQ(boundPattern(), std::string(59, '1'));
}

TEST_F(Binding, MissingLastNameFailsWithEarlierPointersSet) {
    m_root.installLibrary(FAKE_ULMET_LACKING, "Ulmet");
    EXPECT_EQ(loadCommonLibrary(), 0);
    EXPECT_NE(g_ulmet.module, nullptr);  // stays loaded
    EXPECT_EQ(boundPattern(), std::string(58, '1') + "0");
}

TEST_F(Binding, MissingLibraryFails) {
    EXPECT_EQ(loadCommonLibrary(), 0);
    EXPECT_EQ(g_ulmet.module, nullptr);
    EXPECT_EQ(boundPattern(), std::string(59, '0'));
}

TEST_F(Binding, ReleaseEmptiesTheTable) {
    m_root.installLibrary(FAKE_ULMET, "Ulmet");
    ASSERT_EQ(loadCommonLibrary(), 1);
    EXPECT_EQ(releaseCommonLibrary(), 1);
    EXPECT_EQ(g_ulmet.module, nullptr);
    EXPECT_EQ(boundPattern(), std::string(59, '0'));
    EXPECT_EQ(releaseCommonLibrary(), 0);  // nothing left to free
}

TEST_F(Binding, UnboundShellAssertPlaysTheWarningSound) {
    EXPECT_EQ(shellAssert(5, "s.c", 1, "never '%s'", "x"), 5);
    EXPECT_EQ(m_root.warningCues(), 0);
    EXPECT_EQ(shellAssert(0, "s.c", 2, "Not enough memory to allocate: '%s'!", "p"), 0);
    EXPECT_EQ(m_root.warningCues(), 1);
}

TEST_F(Binding, BoundShellAssertForwardsTheFormattedMessage) {
    m_root.installLibrary(FAKE_ULMET, "Ulmet");
    ASSERT_EQ(loadCommonLibrary(), 1);
    using LastAssertion = const char* (*)();
    auto lastAssertion = reinterpret_cast<LastAssertion>(
        platform::librarySymbol(g_ulmet.module, "fake_lastAssertion"));
    ASSERT_NE(lastAssertion, nullptr);

    EXPECT_EQ(shellAssert(3, "s.c", 9, "x '%s'", "y"), 3);  // true: not forwarded
    EXPECT_STREQ(lastAssertion(), "");
    EXPECT_EQ(shellAssert(0, "book.cpp", 42, "Not enough memory to allocate: '%s'!", "pItem"), 7);
    EXPECT_STREQ(lastAssertion(), "0|book.cpp|42|Not enough memory to allocate: 'pItem'!");
    EXPECT_EQ(m_root.warningCues(), 0);  // the sound is the bound assertion's business
}

// The real library, bound and called through the table as every client does.
class RealLibrary : public Binding {
protected:
    void SetUp() override {
        m_root.installLibrary(REAL_ULMET, "Ulmet");
        m_bound = loadCommonLibrary();
        ASSERT_NE(g_ulmet.ul_initReporting, nullptr);
        // Exported but not taken by the binder.
        m_errorPrintln = reinterpret_cast<decltype(&ul_error_println)>(
            platform::librarySymbol(g_ulmet.module, "ul_error_println"));
        ASSERT_NE(m_errorPrintln, nullptr);
    }
    int m_bound = 0;
    decltype(&ul_error_println) m_errorPrintln = nullptr;
};

TEST_F(RealLibrary, BindsEveryExport) {
    EXPECT_EQ(m_bound, 1);
}

TEST_F(RealLibrary, EachLevelWritesWhatItAllows) {
    struct Case {
        int level;
        const char* report;
    };
    const Case cases[] = {
        {-1, "report\nerror-free\n"},
        {0, "report\nerror-free\nlog0\n"},
        {1, "report\nerror-free\nlog0\nlog1\n"},
        {2, "report\nerror-free\nlog0\nlog1\nlog2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        m_root.writeFile("FlashDisk/Vondrel/Reports.log", "");
        m_root.writeFile("FlashDisk/Vondrel/Errors.log", "");
        g_ulmet.ul_initReporting(c.level, kReportLog, kErrorLog);
        EXPECT_EQ(g_ulmet.ul_getVerbosityLevel(), c.level);
        g_ulmet.ul_report_printf("rep%s", "ort\n");
        g_ulmet.ul_report_println("error-free");
        g_ulmet.ul_log0_printf("log%d\n", 0);
        g_ulmet.ul_log1_println("log%d", 1);
        g_ulmet.ul_log2_println("log2\n");
        g_ulmet.ul_error_printf("e%d", 1);
        g_ulmet.ul_error_printf("|");
        m_errorPrintln("e2");
        EXPECT_EQ(m_root.reportLog(), c.report);
        EXPECT_EQ(m_root.errorLog(), "e1|e2\n");
    }
}

TEST_F(RealLibrary, PrintlnAddsOneNewlineUnlessTheFormatHasIt) {
    g_ulmet.ul_initReporting(0, kReportLog, kErrorLog);
    g_ulmet.ul_report_println("abc");
    g_ulmet.ul_report_println("abc\n");
    g_ulmet.ul_report_println("");
    g_ulmet.ul_report_println("%s", "ends\n");  // the format decides, not the text
    EXPECT_EQ(m_root.reportLog(), "abc\nabc\n\nends\n\n");
}

TEST_F(RealLibrary, NothingIsWrittenBeforeReportingStarts) {
    g_ulmet.ul_report_println("early");
    m_errorPrintln("early");
    g_ulmet.ul_reportError("T", "f.c", 1, "early");
    EXPECT_FALSE(m_root.exists("FlashDisk/Vondrel/Reports.log"));
    EXPECT_FALSE(m_root.exists("FlashDisk/Vondrel/Errors.log"));
    EXPECT_EQ(g_ulmet.ul_getVerbosityLevel(), 0);
}

TEST_F(RealLibrary, ALogDeletedBetweenWritesIsRecreated) {
    g_ulmet.ul_initReporting(0, kReportLog, kErrorLog);
    g_ulmet.ul_report_println("one");
    ASSERT_EQ(m_root.reportLog(), "one\n");
    // No descriptor stays open: the file can go at any time and the next write makes it again.
    std::filesystem::remove(m_root.host("FlashDisk/Vondrel/Reports.log"));
    g_ulmet.ul_report_println("two");
    EXPECT_EQ(m_root.reportLog(), "two\n");
}

TEST_F(RealLibrary, BoundShellAssertWritesTheCriticalEntry) {
    g_ulmet.ul_initReporting(0, kReportLog, kErrorLog);
    EXPECT_EQ(shellAssert(0, "v.cpp", 12, "Function '%s': parameter is NULL!", "copyTcs"), 0);
    EXPECT_EQ(m_root.errorLog(), std::string(test::kStamp) +
                                     " - Critical Error: Function 'copyTcs': parameter is NULL!"
                                     "\nSource file: \"v.cpp\", line: 12\n");
    EXPECT_EQ(m_root.warningCues(), 1);
}

}  // namespace
