// nvl-g2p run as a user runs it: UTF-8 texts in, one line per phrase out, exit codes and the
// texts and options it refuses.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/build_paths.h"

namespace {

struct CliRun {
    int status = -1;
    std::vector<std::string> lines;
    std::string err;
};

std::string shellQuoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg)
        q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

CliRun runG2p(const std::vector<std::string>& args) {
    // ctest runs the cases in parallel processes: each keeps its own error file.
    std::string errFile = testing::TempDir() + "nvl_g2p_err_" + std::to_string(getpid()) + ".txt";
    // A run that hangs is ended (status 124) and fails its case rather than the whole test run.
    std::string command = std::string("timeout 60 ") + NVL_G2P;
    for (const std::string& arg : args)
        command += " " + shellQuoted(arg);
    command += " 2>" + shellQuoted(errFile);
    CliRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(line);
    std::ifstream err(errFile);
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    std::remove(errFile.c_str());
    return run;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(NvlG2p, PrintsOnePhrasePerLineForEachText) {
    CliRun run = runG2p({"Ala ma kota.", "biało-czerwony", "chleb"});
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 4u);
    EXPECT_EQ(run.lines[0], "ala ma kota \t\".\"\t+ * 1 33 1 + 36 1 + 39 22 5 39 21 1 + * *");
    EXPECT_EQ(run.lines[1], "biało \t\"-\"\t+ 40 9 32 1 34 5 + + +");
    EXPECT_EQ(run.lines[2], "czerwony \t\"\"\t+ 41 26 2 35 16 5 37 8 + * *");
    EXPECT_TRUE(endsWith(run.lines[3], "39 20 + * *")) << run.lines[3];
    EXPECT_EQ(run.lines[3].find("minus"), std::string::npos);
}

TEST(NvlG2p, OneCharacterTextsAreReadByName) {
    CliRun run = runG2p({"x", "z", "Ó", "."});
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 4u);
    EXPECT_EQ(run.lines[0].substr(0, 5), "iks \t");
    EXPECT_EQ(run.lines[1].substr(0, 5), "zet \t");
    EXPECT_EQ(run.lines[2].substr(0, 14), "u kreskowane \t");
    EXPECT_EQ(run.lines[3].substr(0, 8), "kropka \t");
}

// The voice has no sounds of its own for letters of other languages: their plain letters are
// read, within the word, never a pause that cuts it in two.
TEST(NvlG2p, LettersOfOtherLanguagesAreReadByTheirPlainLetters) {
    CliRun run = runG2p({"Valentin Haüy", "Müller, Ørsted i Straße", "é"});
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 4u);
    EXPECT_EQ(run.lines[0].substr(0, 15), "valentin hauy \t") << run.lines[0];
    EXPECT_EQ(run.lines[1].substr(0, 8), "muller \t") << run.lines[1];
    EXPECT_EQ(run.lines[2].substr(0, 18), "orsted i strasse \t") << run.lines[2];
    EXPECT_EQ(run.lines[3].substr(0, 3), "e \t") << run.lines[3];
}

TEST(NvlG2p, LongNumbersComeOutInPhrasesUnder200Bytes) {
    CliRun run = runG2p({"999999999999999 koniec"});
    EXPECT_EQ(run.status, 0);
    ASSERT_GE(run.lines.size(), 3u);
    for (const std::string& line : run.lines)
        EXPECT_FALSE(endsWith(line, "\tfail")) << line;
    EXPECT_EQ(run.lines.back().substr(0, 7), "koniec ");
}

TEST(NvlG2p, PunctuationOnlyTextsSayNothing) {
    CliRun run = runG2p({"?!..."});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.lines.empty());
}

TEST(NvlG2p, RefusesTooLongTextsButSpeaksTheOthers) {
    CliRun run = runG2p({std::string(600, 'a'), "tak"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "nvl-g2p: text too long (600 characters, at most 511)\n");
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0].substr(0, 4), "tak ");
}

// What a bad UTF-8 argument would have become reaches the voice only as U+FFFD: a space.
TEST(NvlG2p, AReplacementCharacterBecomesASpace) {
    CliRun run = runG2p({"ala\xEF\xBF\xBDkot"});
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0].substr(0, 9), "ala kot \t");
}

// Refused texts name their trouble and the others are still read; options as every tool has
// them: --help, -- before texts that look like options, unknown options refused.
TEST(NvlG2p, ExitsAndMessages) {
    const struct {
        std::vector<std::string> args;
        int status;
        std::size_t lines;  // on stdout
        std::string err;    // stderr's first line
    } rows[] = {
        {{"", "tak"}, 2, 1, "nvl-g2p: empty text"},
        {{"ala\xff\xfekot", "tak"}, 2, 1, "nvl-g2p: text is not UTF-8"},
        {{"Za\xC5\xBC\xC3"}, 2, 0, "nvl-g2p: text is not UTF-8"},  // cut inside a letter
        {{std::string(511, 'a')}, 0, 4, ""},
        {{"--help"}, 0, 4, ""},
        {{"-h"}, 0, 4, ""},
        {{"--", "--help", "-h"}, 0, 2, ""},
        {{"--colour", "tak"}, 2, 0, "nvl-g2p: unknown option --colour"},
        {{}, 2, 0, "usage: nvl-g2p [--] TEXT..."},
        {{"--table-stats", "tak"}, 2, 0, "usage: nvl-g2p [--] TEXT..."},
    };
    for (const auto& row : rows) {
        const std::string label = row.args.empty() ? "" : row.args[0].substr(0, 12);
        CliRun run = runG2p(row.args);
        EXPECT_EQ(run.status, row.status) << label;
        EXPECT_EQ(run.lines.size(), row.lines) << label;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), row.err) << label;
    }
}

TEST(NvlG2p, TableStatsDescribeAFullTable) {
    CliRun run = runG2p({"--table-stats"});
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 1u);
    std::smatch m;
    const std::regex format(
        "rules: (\\d+) bytes: (\\d+) left: \\*=(\\d+) &=(\\d+) @=(\\d+) right: \\*=(\\d+) "
        "@=(\\d+) #=(\\d+) %=(\\d+)");
    ASSERT_TRUE(std::regex_match(run.lines[0], m, format)) << run.lines[0];
    int rules = std::stoi(m[1]);
    EXPECT_GE(rules, 440);
    EXPECT_EQ(std::stoi(m[3]) + std::stoi(m[4]) + std::stoi(m[5]), rules);
    EXPECT_EQ(std::stoi(m[6]) + std::stoi(m[7]) + std::stoi(m[8]) + std::stoi(m[9]), rules);
}

}  // namespace
