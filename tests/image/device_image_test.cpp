// The built device image is self-contained: no library in it names a folder of the build tree,
// and a copy in a fresh folder loads each library with its exports from the copy alone.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/text_lines.h"

namespace {

namespace fs = std::filesystem;

const std::string kInstallFolder = "FlashDisk/Vondrel";

// Standard output of a shell command, and whether it exited 0.
struct CommandResult {
    std::string out;
    bool ok = false;
};

CommandResult runCommand(const std::string& command) {
    CommandResult result;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            result.out.append(buffer, n);
        result.ok = pclose(pipe) == 0;
    }
    return result;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

std::set<std::string> expectedLibraries() {
    auto names = words(DEVICE_LIBRARIES);
    return {names.begin(), names.end()};
}

bool isElf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    in.read(magic, sizeof magic);
    return in && std::string(magic, 4) ==
                     "\x7f"
                     "ELF";
}

// Every ELF file in a device image, by path relative to it.
std::vector<std::string> elfFiles(const fs::path& image) {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(image)) {
        if (entry.is_regular_file() && isElf(entry.path()))
            out.push_back(fs::relative(entry.path(), image).string());
    }
    return out;
}

// A fresh folder under the host's temp folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "vondrel-image-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

TEST(DeviceImage, HoldsEveryLibraryWithOnlyItsOwnFolderAsRunPath) {
    const fs::path image = DEVICE_IMAGE;
    std::set<std::string> installed;
    for (const std::string& file : elfFiles(image)) {
        SCOPED_TRACE(file);
        EXPECT_EQ(fs::path(file).parent_path().string(), kInstallFolder);
        installed.insert(fs::path(file).filename().string());
        const CommandResult dynamic = runCommand("readelf -d '" + (image / file).string() + "'");
        ASSERT_TRUE(dynamic.ok);
        int runPaths = 0;
        for (const std::string& line : test::lines(dynamic.out)) {
            // Needed names, soname and run paths: none may be a path, let alone one here.
            const auto open = line.find('[');
            if (open == std::string::npos)
                continue;
            const std::string value = line.substr(open + 1, line.rfind(']') - open - 1);
            EXPECT_EQ(value.find('/'), std::string::npos) << line;
            EXPECT_EQ(line.find(BUILD_TREE), std::string::npos) << line;
            EXPECT_EQ(line.find("(RPATH)"), std::string::npos) << line;
            if (line.find("(RUNPATH)") != std::string::npos) {
                ++runPaths;
                EXPECT_EQ(value, "$ORIGIN") << line;
            }
        }
        EXPECT_EQ(runPaths, 1);
    }
    EXPECT_EQ(installed, expectedLibraries());
}

// The loader program links none of our libraries and runs with an empty environment (no
// LD_LIBRARY_PATH), so every library it maps was found through the copy's own run paths; the
// platform's device root is the copy, so libraries that bind Ulmet at load bind the copy's.
TEST(DeviceImage, ACopyInAFreshFolderLoadsEachLibraryWithItsExports) {
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const fs::path copy = fs::path(folder.path()) / "moved image";
    fs::copy(DEVICE_IMAGE, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const fs::path install = copy / kInstallFolder;

    // Each library's exports as nm reads them from the file, with nm's symbol type.
    std::ofstream requests(fs::path(folder.path()) / "exports");
    std::map<std::string, std::map<std::string, std::string>> exports;  // by path in the copy
    for (const std::string& name : expectedLibraries()) {
        const std::string library = (install / name).string();
        const CommandResult symbols =
            runCommand("nm -D --defined-only --format=posix '" + library + "'");
        ASSERT_TRUE(symbols.ok) << name;
        for (const std::string& line : test::lines(symbols.out)) {
            const auto fields = words(line);
            if (fields.size() >= 2) {
                requests << library << '\t' << fields[0] << '\n';
                exports[library][fields[0]] = fields[1];
            }
        }
        EXPECT_FALSE(exports[library].empty()) << name;
    }
    requests.close();

    const CommandResult loaded = runCommand(
        "cd '" + folder.path() + "' && env -i VONDREL_ROOT='" + copy.string() +
        "' VONDREL_AUDIO=null UBSAN_OPTIONS=print_stacktrace=1 " + IMAGE_LOADER + " < exports");
    EXPECT_TRUE(loaded.ok) << loaded.out;

    std::map<std::string, std::size_t> resolved;
    std::set<std::string> mapped;
    for (const std::string& line : test::lines(loaded.out)) {
        const auto fields = test::splitText(line, '\t');
        ASSERT_FALSE(fields.empty());
        EXPECT_NE(fields[0], "error") << line;
        if (fields[0] == "export" && fields.size() == 4) {
            const std::string& library = fields[1];
            ++resolved[library];
            // A unique symbol (C++ inline statics) binds to its first loader process-wide;
            // every other export comes from the library that exports it.
            if (exports[library][fields[2]] == "u")
                EXPECT_EQ(fs::path(fields[3]).parent_path(), install) << line;
            else
                EXPECT_EQ(fields[3], library) << line;
        }
        if (fields[0] == "mapped" && fields.size() == 2) {
            EXPECT_EQ(line.find(BUILD_TREE), std::string::npos) << line;
            mapped.insert(fields[1]);
        }
    }
    for (const auto& [library, names] : exports)
        EXPECT_EQ(resolved[library], names.size()) << library;
    for (const std::string& name : expectedLibraries())
        EXPECT_EQ(mapped.count((install / name).string()), 1u) << name;
}

}  // namespace
