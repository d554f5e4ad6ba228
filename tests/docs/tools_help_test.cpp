// docs/tools.md against the programs themselves: the options each program's --help lists are
// the options its section's usage block names ("[common options]" standing for the block under
// "Common options"), and the section's text mentions no option the program does not take.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/docs/markdown_text.h"
#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"
#include "tests/support/text_lines.h"

namespace {

constexpr char kToolsPage[] = "docs/tools.md";
constexpr char kCommonOptions[] = "[common options]";

// name -> path, from DOCUMENTED_PROGRAMS ("name=path|name=path...", paths in the build tree).
std::map<std::string, std::string> documentedPrograms() {
    std::map<std::string, std::string> programs;
    for (const std::string& entry : test::splitText(DOCUMENTED_PROGRAMS, '|')) {
        const std::size_t equals = entry.find('=');
        // The first '=' splits the entry, so "a=b/c" gives name "a" and path "b/c", and any later
        // '=' stays in the path.
        programs[entry.substr(0, equals)] = test::buildTreePath(entry.substr(equals + 1).c_str());
    }
    return programs;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    // The newline ends each line's last option, so it cannot run on into the first word of the
    // next line when optionsIn scans the text.
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
    // unique drops only equal neighbours, so the sort has to come first. The vector is taken by
    // value, which leaves the caller's list as it was.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// A one-way difference that keeps the order of `names`: {a, b} without {b, c} is {a}, and c goes
// unnoticed. Finding differences on both sides takes a second call with the arguments swapped.
std::vector<std::string> without(const std::vector<std::string>& names,
                                 const std::vector<std::string>& others) {
    std::vector<std::string> out;
    for (const std::string& name : names)
        if (std::find(others.begin(), others.end(), name) == others.end())
            out.push_back(name);
    return out;
}

std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += " " + name;
    return text;
}

class ToolsPage : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can rely on both fields
    // being filled. m_sections must be set before section() is called, as that searches it.
    void SetUp() override {
        const auto lines = docs::sourceLines(kToolsPage);
        ASSERT_TRUE(lines) << "no " << kToolsPage;
        m_sections = docs::sections(*lines);
        const docs::Section* common = section("Common options");
        ASSERT_NE(common, nullptr) << kToolsPage << " has no \"## Common options\"";
        const auto block = docs::firstFencedBlock(common->lines);
        ASSERT_TRUE(block) << "\"## Common options\" has no fenced block";
        m_common = docs::optionsIn(joined(*block));
    }

    // Gives the first section with exactly this title, or null. The pointer leads into m_sections
    // and holds only while that vector is unchanged.
    const docs::Section* section(const std::string& title) const {
        for (const docs::Section& s : m_sections)
            if (s.title == title)
                return &s;
        return nullptr;
    }

    std::vector<docs::Section> m_sections;
    std::vector<std::string> m_common;
};

TEST_F(ToolsPage, EachProgramsUsageNamesTheOptionsItsHelpLists) {
    const test::TempDeviceRoot folder;  // where the runs' output goes
    for (const auto& [name, path] : documentedPrograms()) {
        SCOPED_TRACE(name);
        const docs::Section* page = section(name);
        // A failed ASSERT leaves the whole test, so the programs after this one are not compared
        // in that run; the EXPECT checks below let the loop go on.
        ASSERT_NE(page, nullptr) << kToolsPage << " has no \"## " << name << "\" section";
        const auto usage = docs::firstFencedBlock(page->lines);
        ASSERT_TRUE(usage) << "\"## " << name << "\" has no usage block";

        const test::ProgramRun help = test::runProgram({path, "--help"}, folder.path());
        ASSERT_EQ(help.status, 0) << name << " --help: " << help.err;
        // Both streams are searched, so it does not matter which of them a program prints its help
        // to.
        std::vector<std::string> helpOptions = sorted(docs::optionsIn(help.out + help.err));

        const std::string usageText = joined(*usage);
        std::vector<std::string> documented = docs::optionsIn(usageText);
        // The shared options count only when the usage block holds the marker. With common options
        // {--x, --y}, a block of "[common options] --z --x" gives --z, --x, --x, --y, which
        // sorted() reduces to --x, --y, --z.
        if (usageText.find(kCommonOptions) != std::string::npos)
            documented.insert(documented.end(), m_common.begin(), m_common.end());
        documented = sorted(documented);

        EXPECT_EQ(without(helpOptions, documented), std::vector<std::string>{})
            << name << " --help lists options that " << kToolsPage << "'s usage block for it does "
            << "not name; add them to the block (and say what they do):"
            << listed(without(helpOptions, documented));
        EXPECT_EQ(without(documented, helpOptions), std::vector<std::string>{})
            << kToolsPage << "'s usage block for " << name << " names options its --help does "
            << "not list; drop them from the block, or give the program the option:"
            << listed(without(documented, helpOptions));

        // page->lines still includes the usage block, so this covers prose and block together. A
        // common option named in the prose must also be in this program's help. The check runs one
        // way only: an option that the prose leaves out is no failure.
        const std::vector<std::string> mentioned = docs::optionsIn(joined(page->lines));
        EXPECT_EQ(without(mentioned, helpOptions), std::vector<std::string>{})
            << "the text of \"## " << name << "\" mentions options " << name
            << " does not take:" << listed(without(mentioned, helpOptions));
    }
}

// A section whose usage block starts with its own title documents a program; the test must
// know where that program is built, or nothing checks the section.
TEST_F(ToolsPage, EveryDocumentedProgramIsChecked) {
    const std::map<std::string, std::string> programs = documentedPrograms();
    int checked = 0;
    for (const docs::Section& s : m_sections) {
        const auto usage = docs::firstFencedBlock(s.lines);
        // rfind with position 0 is a prefix test. The added space makes the title match as a whole
        // word: for a title "abc", the first line "abc --x" counts, but "abcd --x" does not.
        if (!usage || usage->empty() || usage->front().rfind(s.title + " ", 0) != 0)
            continue;
        ++checked;
        EXPECT_EQ(programs.count(s.title), 1u)
            << kToolsPage << " documents " << s.title << " but tests/docs/CMakeLists.txt does "
            << "not give its path in DOCUMENTED_PROGRAMS; add it there";
    }
    // The loop shows that each documented section has a known path; the equal counts cover the
    // other direction. With three programs listed and only two sections whose block starts with
    // their title, this fails at 2 against 3.
    EXPECT_EQ(checked, static_cast<int>(programs.size()));
}

}  // namespace
