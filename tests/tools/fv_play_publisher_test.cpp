// fv-play with books shaped as production tools make them (make-daisy-book's publisher options):
// a content document of 2.5 million characters opens and is moved through to its last heading,
// notes under system-required play as any other text, and an open that does not complete ends
// the run with status 1 before any later line acts on a book.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/tools/daisy_book_fixture.h"
#include "tests/support/temp_device_root.h"
#include "tests/support/text_lines.h"

namespace {

class FvPlayPublisherTest : public DaisyBookFixture {
protected:
    test::ProgramRun play(const std::string& script, std::vector<std::string> options = {}) {
        m_root.writeFile("script.txt", script);
        std::vector<std::string> args = {FV_PLAY, "--root", m_root.path(), "--audio", "null",
                                         "--cps", "0"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(m_root.host("script.txt"));
        return test::runProgram(args, m_root.path(), 240000);
    }
    static bool has(const std::vector<std::string>& lines, const std::string& part) {
        for (const std::string& line : lines) {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }
};

TEST_F(FvPlayPublisherTest, ALargeContentDocumentOpensAndItsLastHeadingIsReached) {
    makeBook("big", {"--smil", "10", "--pars", "40", "--pages", "--text", "content",
                     "--content-chars", "2500000"});
    ASSERT_GT(std::filesystem::file_size(m_root.host("FlashDisk/Books/big/content.html")),
              2500000u);
    const test::ProgramRun run =
        play("open \\FlashDisk\\Books\\big\\ncc.html\nheading 10\nwhere\nnext heading\nwhere\n",
             {"--time-scale", "10"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::vector<std::string> lines = test::lines(run.out);
    EXPECT_TRUE(has(lines, "opened")) << run.out;
    EXPECT_FALSE(has(lines, "open timeout")) << run.out;
    EXPECT_TRUE(has(lines, " heading=10/10 ")) << run.out;
    EXPECT_TRUE(has(lines, " page=10/10 ") || has(lines, " page=9/10 ")) << run.out;
}

TEST_F(FvPlayPublisherTest, NotesUnderSystemTestsAreHeadingsAndPagesLikeAnyOther) {
    makeBook("notes", {"--smil", "3", "--pars", "6", "--pages", "--notes", "--stylesheet", "--text",
                       "content"});
    const test::ProgramRun run = play(
        "open \\FlashDisk\\Books\\notes\\ncc.html\nnext heading\nnext heading\nwhere\n"
        "next heading\nwhere\n",
        {"--time-scale", "10"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::vector<std::string> lines = test::lines(run.out);
    EXPECT_TRUE(has(lines, " heading=3/3 ")) << run.out;
    EXPECT_TRUE(has(lines, " page=")) << run.out;
}

// A book whose NCC is a pipe no one writes: its open cannot finish, whatever the machine's speed.
// The run reports the unfinished open, runs no later line, and once the pipe is let go (the open
// then fails) ends with status 1.
TEST_F(FvPlayPublisherTest, AnOpenThatDoesNotCompleteEndsTheRunWithStatusOne) {
    makeBook("slow", {"--smil", "2", "--pars", "2"});
    const std::string ncc = m_root.host("FlashDisk/Books/slow/ncc.html");
    std::filesystem::remove(ncc);
    ASSERT_EQ(0, ::mkfifo(ncc.c_str(), 0644));
    m_root.writeFile("script.txt",
                     "open \\FlashDisk\\Books\\slow\\ncc.html\nnext heading\nwhere\n");
    test::RunningProgram program({FV_PLAY, "--root", m_root.path(), "--audio", "null", "--cps", "0",
                                  "--time-scale", "2000", m_root.host("script.txt")},
                                 m_root.path());
    ASSERT_TRUE(program.started());
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (m_root.readFile("program.out").find("open timeout") == std::string::npos &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The open waits for a writer; one that writes nothing lets it fail.
    const int writer = ::open(ncc.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ::close(writer);
    const test::ProgramRun run = program.finish(120000);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    const std::vector<std::string> lines = test::lines(run.out);
    EXPECT_TRUE(has(lines, "open timeout")) << run.out;
    EXPECT_FALSE(has(lines, "> next heading")) << run.out;
    EXPECT_FALSE(has(lines, "where ")) << run.out;
    EXPECT_NE(run.err.find("line 1: open did not complete"), std::string::npos) << run.err;
}

}  // namespace
