// The shell's layout, read from its includes: each application family includes its own headers
// and the core's application kit only, and the core includes no family. Every fault names its
// file and line, so a wrong include is found where it was written.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/build_paths.h"

namespace {

namespace fs = std::filesystem;

constexpr char kKitMark[] = "// Application kit";

// The core headers whose first line marks them as the application kit, as "shell/core/x.h".
std::set<std::string> kitHeaders(const fs::path& root) {
    std::set<std::string> kit;
    for (const auto& item : fs::directory_iterator(root / "shell" / "core")) {
        if (item.path().extension() != ".h")
            continue;
        std::ifstream in(item.path());
        std::string first;
        std::getline(in, first);
        if (first.rfind(kKitMark, 0) == 0)
            kit.insert("shell/core/" + item.path().filename().string());
    }
    return kit;
}

// The folder under shell/ a file or include lies in ("core", a family's name), or "" for the
// files at shell/ itself, which fill the neighbour table and start the program.
std::string folderOf(const std::string& relative) {
    const std::string prefix = "shell/";
    if (relative.rfind(prefix, 0) != 0)
        return "";
    const std::size_t slash = relative.find('/', prefix.size());
    return slash == std::string::npos ? "" : relative.substr(prefix.size(), slash - prefix.size());
}

// An include as a path from the source root: relative to the including file when it names a
// file there, else as written.
std::string resolveInclude(const fs::path& root, const fs::path& file, const std::string& name) {
    const fs::path beside = file.parent_path() / name;
    if (fs::exists(beside))
        return fs::relative(beside, root).lexically_normal().generic_string();
    return fs::path(name).lexically_normal().generic_string();
}

// Why the include breaks the layout, or "" when it does not.
std::string fault(const std::string& from, const std::string& included,
                  const std::set<std::string>& kit) {
    if (included.rfind("shell/", 0) != 0)
        return "";
    const std::string source = folderOf(from);
    const std::string target = folderOf(included);
    if (source.empty() || source == target)
        return "";
    if (source == "core")
        return "the core includes " + included + ", outside the core";
    if (target == "core")
        return kit.count(included) ? ""
                                   : "family '" + source + "' includes " + included +
                                         ", a core header outside the application kit";
    if (target.empty())
        return "family '" + source + "' includes " + included + ", which is no family's";
    return "family '" + source + "' includes " + included + ", a header of family '" + target + "'";
}

// Every fault of the tree under root/shell, as "file:line: why".
std::vector<std::string> layoutFaults(const fs::path& root) {
    const std::set<std::string> kit = kitHeaders(root);
    const std::regex include(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
    std::vector<std::string> faults;
    for (const auto& item : fs::recursive_directory_iterator(root / "shell")) {
        const std::string ext = item.path().extension().string();
        if (!item.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        const std::string from = fs::relative(item.path(), root).generic_string();
        std::ifstream in(item.path());
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            std::smatch match;
            if (!std::regex_search(line, match, include))
                continue;
            const std::string why =
                fault(from, resolveInclude(root, item.path(), match[1].str()), kit);
            if (!why.empty())
                faults.push_back(from + ":" + std::to_string(number) + ": " + why);
        }
    }
    std::sort(faults.begin(), faults.end());
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

TEST(ShellLayout, EveryIncludeUnderShellKeepsTheLayout) {
    const fs::path root = SOURCE_ROOT;
    ASSERT_TRUE(fs::exists(root / "shell" / "core" / "shell_state.h"));
    EXPECT_TRUE(kitHeaders(root).count("shell/core/shell_state.h"));
    EXPECT_EQ(joined(layoutFaults(root)), "");
}

// A small tree with one fault of each kind beside includes that are allowed.
class ShellLayoutFaults : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/shell_layout_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        m_root = name;
    }
    void TearDown() override { fs::remove_all(m_root); }

    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((m_root / relative).parent_path());
        std::ofstream(m_root / relative) << text;
    }

    fs::path m_root;
};

TEST_F(ShellLayoutFaults, EachKindIsNamedWithItsFileAndLine) {
    write("shell/core/speaking.h", "// Application kit: yes.\n#pragma once\n");
    write("shell/core/start_up.h", "// Start-up.\n#pragma once\n");
    write("shell/core/start_up.cpp",
          "#include \"shell/core/start_up.h\"\n#include \"shell/system/places_app.h\"\n");
    write("shell/system/places_app.h", "#pragma once\n");
    write("shell/system/places_app.cpp",
          "#include \"shell/system/places_app.h\"\n#include \"shell/core/speaking.h\"\n"
          "#include <vector>\n#include \"platform/storage/files.h\"\n");
    write("shell/tools/tempo.cpp",
          "#include \"shell/core/speaking.h\"\n"
          "// a comment\n"
          "#include \"shell/system/places_app.h\"\n"
          "  #  include \"shell/core/start_up.h\"\n"
          "#include \"../neighbour_registration.h\"\n");
    write("shell/neighbour_registration.h", "#pragma once\n");
    write("shell/neighbour_registration.cpp",
          "#include \"shell/system/places_app.h\"\n#include \"shell/tools/tempo.h\"\n");

    EXPECT_EQ(joined(layoutFaults(m_root)),
              "shell/core/start_up.cpp:2: the core includes shell/system/places_app.h, outside "
              "the core\n"
              "shell/tools/tempo.cpp:3: family 'tools' includes shell/system/places_app.h, a "
              "header of family 'system'\n"
              "shell/tools/tempo.cpp:4: family 'tools' includes shell/core/start_up.h, a core "
              "header outside the application kit\n"
              "shell/tools/tempo.cpp:5: family 'tools' includes shell/neighbour_registration.h, "
              "which is no family's\n");
}

}  // namespace
