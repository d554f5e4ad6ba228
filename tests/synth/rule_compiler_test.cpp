// nvl-compile-rules as the build runs it: a good file becomes the table source, a bad line stops
// the build with file:line and what is wrong.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/build_paths.h"

namespace {

struct Compiled {
    int status = -1;
    std::string err, source;
};

// Writes the rules to a file, runs the compiler on it through the shell and collects its exit
// status, messages and output. The source is empty if the compiler wrote none.
Compiled compile(const std::string& rules) {
    const std::string base = testing::TempDir() + "rules_" + std::to_string(getpid());
    // The temporary stream is closed at the end of this statement, so the rules are on disk before
    // the compiler starts.
    std::ofstream(base + ".rules") << rules;
    std::string command =
        std::string(NVL_COMPILE_RULES) + " " + base + ".rules " + base + ".cpp 2>" + base + ".err";
    int status = std::system(command.c_str());
    Compiled out;
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(base + ".err"), source(base + ".cpp");
    std::stringstream e, s;
    e << err.rdbuf();
    s << source.rdbuf();
    out.err = e.str();
    out.source = s.str();
    // Calls in one process reuse the same names, so a table left behind could pass for the output
    // of a later, refused file.
    for (const char* ext : {".rules", ".cpp", ".err"})
        std::remove((base + ext).c_str());
    return out;
}

TEST(RuleCompiler, WritesKeysOutputsAndSeparators) {
    Compiled c = compile("; a comment\n*b@   39 20   ; final devoicing\n&_z_*  17 +\n");
    EXPECT_EQ(c.status, 0) << c.err;
    // "*b@$" 39 20 0xFF "& z *$" 17 '+' 0xFF, in decimal.
    EXPECT_NE(c.source.find("42, 98, 64, 36, 39, 20, 255, 38, 32, 122, 32, 42, 36, 17, 43, 255,"),
              std::string::npos)
        << c.source;
}

TEST(RuleCompiler, StopsOnABadLineWithFileAndLine) {
    struct Case {
        const char* rules;
        const char* message;
    } cases[] = {
        {"*a*  1\n*b?  40 9\n", ":2: key \"*b?\" must end with * @ # or %"},
        {"*a*  1\n\nbz*  40 9\n", ":3: key \"bz*\" must start with * & or @"},
        {"*a*  12\n", ":1: \"12\" is not a phoneme code"},
        {"*a*  1 x\n", ":1: \"x\" is not a phoneme code"},
        {"*a*\n", ":1: a rule needs an output"},
        {"*A*  1\n", ":1: key \"*A*\" holds a character that is not a small Polish letter"},
        {"; nothing\n", ":1: no rules"},
    };
    for (const Case& testCase : cases) {
        Compiled c = compile(testCase.rules);
        EXPECT_EQ(c.status, 1) << testCase.rules;
        EXPECT_NE(c.err.find(testCase.message), std::string::npos) << c.err;
        // The messages above begin at the colon, so this checks that the file's name comes with
        // them.
        EXPECT_NE(c.err.find(".rules:"), std::string::npos) << c.err;
    }
}

}  // namespace
