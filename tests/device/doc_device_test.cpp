// shell-harness doc on a generated test root with the test voice: editor document scripts run
// through the booted shell, one output line each, undo's message said on the system voice, bad
// lines reported and passed over, the line length taken from the options or the parameters.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/device/test_device.h"
#include "tests/support/child_process.h"

namespace {

class ShellDoc : public ::testing::Test {
protected:
    test::HarnessRun runDoc(const std::string& script, std::vector<std::string> options = {}) {
        const std::string path = device.path() + "/doc.script";
        std::ofstream(path) << script;
        std::vector<std::string> args = {"doc"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(path);
        return test::runHarness(device, SHELL_HARNESS, args, "");
    }

    const test::TestDevice device{{.testVoice = true}};
};

TEST_F(ShellDoc, ScriptsRunLineByLine) {
    const struct {
        const char* label;
        std::vector<std::string> options;
        std::string script;
        std::string out;
    } kCases[] = {
        {"typing undone",
         {},
         "text abc\nat 3\ntype XY\nat 1\ntype Z\nundo\nprint\n",
         "text 1 0 0:0\nat 1 3 0:3\ntype 1 5 0:5\nat 1 1 0:1\ntype 1 2 0:2\nundo 625\n"
         "print abcXY\n"},
        {"backspaces undone",
         {},
         "text Ala ma kota\nat 11\nbksp 4\nundo\nprint\n",
         "text 1 0 0:0\nat 1 11 0:11\nbksp 1 7 0:7\nundo 627\nprint Ala ma kota\n"},
        {"escapes both ways and a character's code",
         {},
         "text ab\\r\\ncd\\\\\\u017C\ncursorToNextParagraph\ncharAtCursor\nprint\n",
         "text 1 0 0:0\ncursorToNextParagraph 1 4 0:4\ncharAtCursor 99 4 0:4\n"
         "print ab\\r\\ncd\\\\\xC5\xBC\n"},
        {"a block cut and pasted",
         {},
         "text Ala ma kota\nat 4\nsetBlockStart\nat 6\nsetBlockEnd\ncut\nat 0\npaste\nundo\nundo\n"
         "print\n",
         "text 1 0 0:0\nat 1 4 0:4\nsetBlockStart 1 4 0:4\nat 1 6 0:6\nsetBlockEnd 1 5 0:5\n"
         "cut 1 4 0:4\nat 1 0 0:0\npaste 1 3 0:3\nundo 629\nundo 630\nprint Ala ma kota\n"},
        {"operations with a number",
         {},
         "text abcdefgh\ncursorForwardBy 3\ndeleteChars 2\ncursorBackBy 9\ndel 999999999\n"
         "bksp 1\nprint\n",
         "text 1 0 0:0\ncursorForwardBy 1 3 0:3\ndeleteChars 1 3 0:3\ncursorBackBy 0 0 0:0\n"
         "del 0 0 0:0\nbksp 0 0 0:0\nprint \n"},
        {"wrapped lines at the given length",
         {"--line-length", "10", "--page-length", "2"},
         "text Ala ma kota i psa Burka\ncursorToNextWrappedLine\ncursorToDocumentStart\n"
         "cursorToNextPage\n",
         "text 1 0 0:0\ncursorToNextWrappedLine 1 7 0:7\ncursorToDocumentStart 1 0 0:0\n"
         "cursorToNextPage 1 14 0:14\n"},
        {"sentences end at the reading language's intonation set, the comma among them",
         {},
         "text Ala ma kota. Kot ma psa! Koniec, tak\ncursorToNextSentence\ncursorToNextSentence\n"
         "cursorToNextSentence\ncursorToNextSentence\n",
         "text 1 0 0:0\ncursorToNextSentence 1 13 0:13\ncursorToNextSentence 1 25 0:25\n"
         "cursorToNextSentence 1 33 0:33\ncursorToNextSentence 0 33 0:33\n"},
        {"the parameters' line length (32)",
         {},
         "text Ala ma kota i psa Burka\ncursorToNextWrappedLine\n",
         "text 1 0 0:0\ncursorToNextWrappedLine 0 0 0:0\n"},
        {"bad lines and an empty history",
         {},
         "bogus\nat x\ntext \\q\ncursorForwardBy\nundo\nprint 1\ntext a\n",
         "error 1\nerror 2\nerror 3\nerror 4\nundo 631\nerror 6\ntext 1 0 0:0\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        const test::HarnessRun run = runDoc(c.script, c.options);
        ASSERT_EQ(run.program.status, 0) << run.program.err;
        EXPECT_EQ(run.program.out, c.out);
    }
}

TEST_F(ShellDoc, UndoSaysItsMessageOnTheSystemVoice) {
    const test::HarnessRun run = runDoc("text abc\nat 3\nover XY\nundo\nundo\n");
    ASSERT_EQ(run.program.status, 0) << run.program.err;
    EXPECT_EQ(run.program.out, "text 1 0 0:0\nat 1 3 0:3\nover 1 5 0:5\nundo 626\nundo 631\n");
    EXPECT_EQ(run.spoken, (std::vector<std::string>{"m626.", "m631."}));
}

TEST_F(ShellDoc, BadUsageEndsWithStatusTwo) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"doc"},
                                                 {"doc", "--line-length", "0", "x"},
                                                 {"doc", device.path() + "/missing.script"},
                                                 {"doc", "--page-length"}}) {
        const test::HarnessRun run = test::runHarness(device, SHELL_HARNESS, args, "");
        EXPECT_EQ(run.program.status, 2) << ::testing::PrintToString(args);
    }
}

}  // namespace
