// Error-log entries, the assertion and its warning sound, logs that are off, and the text ring:
// what the error log and the transcript hold afterwards, byte for byte.

#include "Ulmet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/last_error.h"
#include "tests/common/ulmet_test_root.h"

namespace {

using test::kErrorLog;
using test::kReportLog;
using test::kStamp;

// Builds the whole entry as the log should hold it, both lines with their line ends. Comparing it
// with the full file also catches an extra entry, and it relies on the test clock standing at
// kStamp.
std::string entry(const std::string& body, const std::string& source, int line) {
    return std::string(kStamp) + " - " + body + "\nSource file: \"" + source +
           "\", line: " + std::to_string(line) + "\n";
}

class Reporting : public ::testing::Test {
protected:
    void SetUp() override { ul_initReporting(0, kReportLog, kErrorLog); }
    void TearDown() override {
        // ErrorEntryForms ends with the system texts switched off, so they are switched on again
        // here for the tests that follow.
        platform::sim::setErrorTextsAvailable(true);
        ul_initReporting(0, nullptr, nullptr);
    }
    test::UlmetTestRoot m_root;
};

TEST_F(Reporting, TimeDescriptionIsTheDeviceClock) {
    EXPECT_STREQ(ul_getDescOfCurrentTime(), kStamp);
}

TEST_F(Reporting, ErrorEntryTakesTheCallersLastErrorFromAFailedLogOpen) {
    // Only the report path is bad. The failed write leaves code 3 behind, and ul_reportError puts
    // whatever code is current into its entry, so no call that could change it may come between
    // the two.
    ul_initReporting(0, "\\FlashDisk\\Missing\\Reports.log", kErrorLog);
    ul_report_println("lost");  // its open fails on the missing folder: last error 3
    ul_reportError("X", "f.c", 3, ":Open failed");
    EXPECT_EQ(m_root.errorLog(),
              entry("[X] Open failed: The system cannot find the path specified. (3)", "f.c", 3));
    EXPECT_FALSE(m_root.exists("FlashDisk/Missing"));
}

TEST_F(Reporting, ErrorEntryForms) {
    struct Case {
        const char* name;
        uint32_t code;
        bool systemTexts;
        const char* tag;
        const char* format;
        const char* argument;
        std::string body;
    };
    // A leading colon asks for the error text and code after the message, and the message is then
    // copied as it stands, so "%s %d" survives. A colon alone takes its message from the next
    // argument. Without a colon the format works as in printf and no code is added.
    const std::vector<Case> cases = {
        {"formatted, no tag", 0, true, nullptr, "v %d", nullptr, "v 5"},
        {"colon alone takes a text", 5, true, "T", ":", "Zapis",
         "[T] Zapis: Access is denied. (5)"},
        {"colon alone with null", 2, true, nullptr, ":", nullptr,
         "(null): The system cannot find the file specified. (2)"},
        {"no substitution after a colon", 2, true, nullptr, ":%s %d", nullptr,
         "%s %d: The system cannot find the file specified. (2)"},
        {"system text wins", 80, true, nullptr, ":Copy", nullptr, "Copy: The file exists. (80)"},
        {"built-in text without the system's", 3, false, nullptr, ":Open", nullptr,
         "Open: The system cannot find the path specified. (3)"},
        {"no text above 31", 80, false, nullptr, ":Copy", nullptr,
         "Copy: Unknown error code! (80)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the log first lets each row be compared with the whole file.
        m_root.writeFile("FlashDisk/Vondrel/Errors.log", "");
        platform::sim::setErrorTextsAvailable(c.systemTexts);
        // The code is set last, just before the call, because the file work above could replace
        // it.
        platform::setLastError(c.code);
        // The variadic argument must have the type the callee reads: a string for a lone colon, an
        // int for "v %d". The ":%s %d" row also gets an int, which is harmless only as long as
        // nothing is substituted there.
        if (c.format[0] == ':' && c.format[1] == '\0')
            ul_reportError(c.tag, "n.c", 1, c.format, c.argument);
        else
            ul_reportError(c.tag, "n.c", 1, c.format, 5);
        EXPECT_EQ(m_root.errorLog(), entry(c.body, "n.c", 1));
    }
}

TEST_F(Reporting, FalseAssertionWritesTheCriticalEntryAndPlaysTheWarning) {
    EXPECT_EQ(ul_assertCondition(0, "f.c", 10, "Not enough memory to allocate: '%s'!", "p"), 0);
    EXPECT_EQ(m_root.errorLog(),
              entry("Critical Error: Not enough memory to allocate: 'p'!", "f.c", 10));
    EXPECT_EQ(m_root.warningCues(), 1);
}

TEST_F(Reporting, TrueAssertionReturnsItselfAndDoesNothing) {
    // The condition comes back as 7, not reduced to 1, so an assertion can wrap a value in an
    // expression.
    EXPECT_EQ(ul_assertCondition(7, "f.c", 10, "never"), 7);
    EXPECT_FALSE(m_root.exists("FlashDisk/Vondrel/Errors.log"));
    EXPECT_EQ(m_root.warningCues(), 0);
}

TEST_F(Reporting, AssertionWithoutAnErrorLogStillWarns) {
    ul_initReporting(0, kReportLog, nullptr);
    EXPECT_EQ(ul_assertCondition(0, "f.c", 10, "gone"), 0);
    EXPECT_EQ(m_root.warningCues(), 1);
    EXPECT_FALSE(m_root.exists("FlashDisk/Vondrel/Errors.log"));
}

TEST_F(Reporting, ALogThatIsOffLeavesTheOtherWorking) {
    // Four ways for a log to be off: no path, an empty one, one in a missing folder and one that
    // names a folder.
    const char* offPaths[] = {nullptr, "", "\\FlashDisk\\Missing\\R.log", "\\FlashDisk\\Vondrel"};
    for (const char* off : offPaths) {
        SCOPED_TRACE(off ? off : "null");
        m_root.writeFile("FlashDisk/Vondrel/Errors.log", "");
        // Level 2 makes the ul_log2_printf below a real attempt to write; at a lower level it
        // would stay silent whatever the path.
        ul_initReporting(2, off, kErrorLog);
        ul_report_println("to nowhere");
        ul_log2_printf("nor this");
        ul_error_printf("kept\n");
        EXPECT_EQ(m_root.errorLog(), "kept\n");
    }
    EXPECT_FALSE(m_root.exists("FlashDisk/Vondrel/Reports.log"));
}

// Callers hand the device's 8-bit names (ul_getAsciiString) or UTF-8; both logs hold UTF-8.
TEST_F(Reporting, LogTextIsWrittenInUtf8) {
    // The second argument is żółw in Windows-1250. Its first byte, BF, can't begin a UTF-8
    // character, which marks the text as 8-bit; the next line's text is valid UTF-8 and must not
    // be converted twice.
    ul_report_printf("%s|%s\r\n", ul_getAsciiString(u"\\SD Card\\Książki"), "\xBF\xF3\xB3w");
    ul_report_printf("%s\n", u8"już UTF-8: żółw");
    ul_error_printf("%s\n", ul_getAsciiString(u"Zakładki"));
    EXPECT_EQ(m_root.reportLog(), u8"\\SD Card\\Książki|żółw\r\njuż UTF-8: żółw\n");
    EXPECT_EQ(m_root.errorLog(), u8"Zakładki\n");
}

TEST_F(Reporting, AsciiStringGivesWindows1250Bytes) {
    EXPECT_STREQ(ul_getAsciiString(u"ĄąĆćĘęŁłŃńÓóŚśŹźŻż"),
                 "\xA5\xB9\xC6\xE6\xCA\xEA\xA3\xB3\xD1\xF1\xD3\xF3\x8C\x9C\x8F\x9F\xAF\xBF");
    // A character with no Windows-1250 byte becomes a question mark.
    EXPECT_STREQ(ul_getAsciiString(u"Šť€ x 中"), "\x8A\x9D\x80 x ?");
    EXPECT_STREQ(ul_getAsciiString(u""), "");
}

TEST_F(Reporting, TheTenLatestResultsStayValid) {
    std::vector<char*> results;
    for (int i = 0; i < 10; ++i)
        results.push_back(ul_getAsciiString(std::u16string(1, char16_t(u'a' + i)).c_str()));
    // Had null used up a slot, the first result would be overwritten and the loop below would not
    // find "a".
    EXPECT_STREQ(ul_getAsciiString(nullptr), "");  // takes no slot
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(results[i], std::string(1, char('a' + i)));  // read under AddressSanitizer
    // The eleventh takes the first one's slot.
    char* eleventh = ul_getAsciiString(u"k");
    EXPECT_STREQ(eleventh, "k");
    // Starts at 1 because results[0] no longer holds its text once the eleventh call has reused
    // the slot.
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(results[i], std::string(1, char('a' + i)));
}

}  // namespace
