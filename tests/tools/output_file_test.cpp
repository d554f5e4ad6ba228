// Generators' outputs written whole: a file is replaced only by a complete one, a run killed
// while writing (its file-size limit passed) leaves the old files as they were, and the next
// run removes what the killed one left.

#include "tools/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file's bytes against what they should be, without printing half a megabyte when not.
::testing::AssertionResult holds(const fs::path& path, const std::string& expected) {
    if (!fs::exists(path))
        return ::testing::AssertionFailure() << path << " is missing";
    std::string bytes = readFile(path);
    if (bytes == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " holds " << bytes.size() << " bytes, not the "
                                         << expected.size() << " expected";
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Runs a program with a file-size limit and the signal's default action: the write that passes
// the limit kills it, as a build stopped mid-write would be. Its wait status.
int runWithSizeLimit(const std::vector<std::string>& argv, rlim_t limit) {
    pid_t pid = ::fork();
    if (pid == 0) {
        rlimit size{limit, limit}, core{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::setrlimit(RLIMIT_CORE, &core);
        ::signal(SIGXFSZ, SIG_DFL);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

int run(const std::vector<std::string>& argv) {
    return runWithSizeLimit(argv, RLIM_INFINITY);
}

class OutputFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vondrel-tools-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        m_folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    fs::path m_folder;
};

TEST_F(OutputFile, ReplacesWholeAndRemovesOnlyDeadRunsLeftovers) {
    const fs::path target = m_folder / "units.bin";
    const std::string dead = ".units.bin.tmp-" + std::to_string(test::endedProcessId());
    const std::string alive = ".units.bin.tmp-" + std::to_string(::getppid());
    const std::string other = ".other.bin.tmp-" + std::to_string(test::endedProcessId());
    for (const std::string& name : {dead, alive, other})
        writeFile(m_folder / name, "half");
    writeFile(target, "old");

    std::string error;
    ASSERT_TRUE(tools::writeOutputFile(target.string(), "new bytes", error)) << error;
    EXPECT_EQ(readFile(target), "new bytes");
    EXPECT_EQ(namesIn(m_folder), (std::set<std::string>{"units.bin", alive, other}));

    EXPECT_FALSE(tools::writeOutputFile((m_folder / "missing" / "x.bin").string(), "x", error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    fs::create_directory(m_folder / "folder");
    EXPECT_FALSE(tools::writeOutputFile((m_folder / "folder").string(), "x", error));
    EXPECT_TRUE(fs::is_directory(m_folder / "folder"));
    EXPECT_EQ(namesIn(m_folder), (std::set<std::string>{"units.bin", alive, other, "folder"}));
}

// Each generator killed by its size limit part-way through its largest file: every output it
// had before is byte for byte as it was, a new one is absent, and the next whole run leaves no
// temporary behind.
TEST_F(OutputFile, AGeneratorKilledMidWriteLeavesNoTruncatedOutput) {
    std::string source;
    for (int i = 0; source.size() < 60000; ++i)
        source += "Wiersz " + std::to_string(i) + ": zażółć gęślą jaźń\n";
    writeFile(m_folder / "text.utf8", source);
    const std::string units = (m_folder / "units").string();
    fs::create_directory(units);
    struct Row {
        const char* tool;
        std::vector<std::string> argv;
        std::vector<std::string> outputs;  // below the test folder
        rlim_t limit;                      // under the largest output's size
    } rows[] = {
        {"nvl-make-units",
         {NVL_MAKE_UNITS, units},
         {"units/daneshort.bin", "units/adrlong.bin", "units/intershort.bin", "units/dlugvdl.bin",
          "units/lenvdl.bin"},
         100000},
        {"nvl-compile-rules",
         {NVL_COMPILE_RULES, POLISH_RULES, (m_folder / "rules.cpp").string()},
         {"rules.cpp"},
         8000},
        {"make-device-text",
         {MAKE_DEVICE_TEXT, (m_folder / "text.utf8").string(), (m_folder / "Text").string()},
         {"Text"},
         50000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tool);
        // Killed with nothing made before: no output at all.
        int status = runWithSizeLimit(row.argv, row.limit);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        for (const std::string& output : row.outputs)
            EXPECT_FALSE(fs::exists(m_folder / output)) << output;

        ASSERT_EQ(run(row.argv), 0);
        std::vector<std::string> made;
        for (const std::string& output : row.outputs)
            made.push_back(readFile(m_folder / output));
        for (std::size_t i = 0; i < row.outputs.size(); ++i) {
            EXPECT_FALSE(made[i].empty()) << row.outputs[i];
            writeFile(m_folder / row.outputs[i], "old " + made[i]);  // a previous build's files
        }
        status = runWithSizeLimit(row.argv, row.limit);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        for (std::size_t i = 0; i < row.outputs.size(); ++i)
            EXPECT_TRUE(holds(m_folder / row.outputs[i], "old " + made[i]));

        ASSERT_EQ(run(row.argv), 0);
        for (std::size_t i = 0; i < row.outputs.size(); ++i)
            EXPECT_TRUE(holds(m_folder / row.outputs[i], made[i]));
    }
    std::set<std::string> left = namesIn(m_folder);
    left.merge(namesIn(units));
    EXPECT_EQ(left, (std::set<std::string>{"units", "text.utf8", "rules.cpp", "Text",
                                           "daneshort.bin", "adrlong.bin", "intershort.bin",
                                           "dlugvdl.bin", "lenvdl.bin"}));
}

}  // namespace
