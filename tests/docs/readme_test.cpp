// The README a newcomer copies from, and the Markdown a code formatter must never reach: the
// README opens with the two commands, no page holds a line clang-format would have made of it,
// and scripts/format leaves Markdown alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/docs/markdown_text.h"
#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

namespace fs = std::filesystem;

constexpr char kMend[] =
    "A C++ formatter (clang-format, scripts/format) was run over Markdown. Mend the lines by hand "
    "from the text before it (git log -p -- FILE shows it), and format only C and C++ sources: "
    "scripts/format with no arguments, or with .cpp/.h/.c files.";

// The README, then every page under docs/.
std::vector<std::string> markdownFiles() {
    std::vector<std::string> files{"README.md"};
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(SOURCE_TREE) / "docs"))
        if (entry.path().extension() == ".md")
            files.push_back("docs/" + entry.path().filename().string());
    return files;
}

TEST(Readme, OpensWithTheTitleAndTheTwoCommands) {
    const auto lines = docs::sourceLines("README.md");
    ASSERT_TRUE(lines && !lines->empty()) << "no README.md in " << SOURCE_TREE;
    EXPECT_EQ(lines->front(), "# Vondrel") << kMend;
    const auto block = docs::firstFencedBlock(*lines);
    ASSERT_TRUE(block) << "README.md has no fenced block; its first one holds the two commands";
    const std::vector<std::string> commands{"scripts/setup && scripts/run",
                                            "scripts/setup && scripts/test"};
    EXPECT_EQ(*block, commands)
        << "README.md's first fenced block must hold exactly these two lines, each on its own "
           "line, for a newcomer to copy:\n  scripts/setup && scripts/run\n  scripts/setup && "
           "scripts/test\n"
        << kMend;
}

// Marks clang-format leaves in prose: "scripts/run" spaced out, "# Vondrel" joined into
// "#Vondrel", hyphenated names spaced ("make - daisy - book", "`nvl - g2p").
TEST(Markdown, NoLineLooksTornByACodeFormatter) {
    const std::vector<std::regex> marks{std::regex("scripts / "), std::regex("#[A-Z][a-z]+$"),
                                        std::regex("[a-z] - [a-z]+ -"),
                                        std::regex("`[a-z]+ - [a-z]")};
    const std::vector<std::string> files = markdownFiles();
    EXPECT_GE(files.size(), 4u) << "README.md and docs/device.md, tools.md, testing.md";
    for (const std::string& file : files) {
        const auto lines = docs::sourceLines(file);
        ASSERT_TRUE(lines) << file;
        for (std::size_t i = 0; i < lines->size(); ++i)
            for (const std::regex& mark : marks)
                EXPECT_FALSE(std::regex_search((*lines)[i], mark))
                    << file << ":" << i + 1 << ": " << (*lines)[i] << "\n"
                    << kMend;
    }
}

// The route by which the README was torn once: a Markdown file handed to scripts/format.
TEST(FormatScript, SkipsEveryFileThatIsNotCOrCpp) {
    const test::TempDeviceRoot folder;
    for (const std::string name : {"page.md", "notes.txt", "run"}) {
        const std::string path = folder.host(name);
        const std::string text = "# Vondrel\n\n```\nscripts/setup && scripts/run\n```\n";
        folder.writeFile(name, text);
        const test::ProgramRun run =
            test::runProgram({std::string(SOURCE_TREE) + "/scripts/format", path}, folder.path());
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        EXPECT_EQ(folder.readFile(name), text) << name << " was rewritten by scripts/format";
        EXPECT_NE(run.err.find("skipped"), std::string::npos) << name << ": " << run.err;
    }
}

}  // namespace
