// The transcript: field escaping, the file (appended, flushed per line), stdout and memory, and
// whole lines from many writers at once.

#include "platform/logs/transcript.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/temp_device_root.h"

namespace {

using namespace platform;

class Transcript : public ::testing::Test {
protected:
    void SetUp() override { sim::clearTranscript(); }
    void TearDown() override {
        sim::setTranscriptFile("");
        sim::setTranscriptToStdout(false);
        sim::clearTranscript();
    }
    test::TempDeviceRoot m_root;  // a throw-away folder for transcript files
};

TEST_F(Transcript, FieldsAreEscapedIntoOneUtf8Line) {
    struct Row {
        const char* label;
        int stream;
        std::u16string voice, text;
        std::string line;
    };
    const std::vector<Row> rows = {
        {"plain", 1, u"Ewa", u"Dzień dobry", "say\t1\tEwa\tDzień dobry"},
        {"backslash", 12, u"Ewa", u"C:\\notes\\", "say\t12\tEwa\tC:\\\\notes\\\\"},
        {"tab", 3, u"a\tb", u"x\ty", "say\t3\ta\\tb\tx\\ty"},
        {"line ends", 2, u"Ewa", u"one\r\ntwo\n", "say\t2\tEwa\tone\\r\\ntwo\\n"},
        {"escape text kept", 4, u"Ewa", u"\\t is not a tab", "say\t4\tEwa\t\\\\t is not a tab"},
        {"empty", 5, u"", u"", "say\t5\t\t"},
    };
    for (const Row& row : rows)
        transcriptSay(row.stream, row.voice, row.text);
    transcriptCue(u"\\FlashDisk\\Vondrel\\Sounds\\pyk.wav", false);
    transcriptCue(u"\\SD Card\\dźwięk\t1.wav", true);

    std::vector<std::string> lines = sim::transcriptLines();
    ASSERT_EQ(lines.size(), rows.size() + 2);
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(lines[i], rows[i].line) << rows[i].label;
    EXPECT_EQ(lines[rows.size()], "cue\t\\\\FlashDisk\\\\Vondrel\\\\Sounds\\\\pyk.wav\tsync");
    EXPECT_EQ(lines[rows.size() + 1], "cue\t\\\\SD Card\\\\dźwięk\\t1.wav\tasync");
}

TEST_F(Transcript, FileIsAppendedAndFlushedPerLineAndStdoutFollows) {
    std::string path = m_root.host("transcript.txt");
    m_root.writeFile("transcript.txt", "from before\n");
    sim::setTranscriptFile(path);
    transcriptSay(1, u"Ewa", u"jeden");
    EXPECT_EQ(test::readHostFile(path),
              "from before\nsay\t1\tEwa\tjeden\n");  // there before any close

    sim::setTranscriptToStdout(true);
    ::testing::internal::CaptureStdout();
    transcriptCue(u"a.wav", true);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "cue\ta.wav\tasync\n");
    sim::setTranscriptToStdout(false);

    sim::setTranscriptFile("");
    transcriptSay(1, u"Ewa", u"dwa");
    EXPECT_EQ(test::readHostFile(path), "from before\nsay\t1\tEwa\tjeden\ncue\ta.wav\tasync\n");
    EXPECT_EQ(sim::transcriptLines().size(), 3u);  // memory keeps every line regardless
    sim::clearTranscript();
    EXPECT_TRUE(sim::transcriptLines().empty());
}

TEST_F(Transcript, AFileThatCannotBeOpenedLeavesMemoryWorking) {
    EXPECT_FALSE(sim::setTranscriptFile(m_root.host("no such folder/t.txt")));
    transcriptSay(7, u"Ewa", u"dalej");
    EXPECT_EQ(sim::transcriptLines(), std::vector<std::string>{"say\t7\tEwa\tdalej"});
}

TEST_F(Transcript, LinesFromManyWritersNeverInterleave) {
    constexpr int kWriters = 8, kLines = 300;
    std::string path = m_root.host("many.txt");
    sim::setTranscriptFile(path);
    // Long lines, so a line written in pieces would show.
    auto textOf = [](int writer, int line) {
        return std::u16string(2000, static_cast<char16_t>(u'a' + writer)) + u"\n#" +
               std::u16string(1, static_cast<char16_t>(u'0' + line % 10));
    };
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([w, &textOf] {
            for (int i = 0; i < kLines; ++i)
                transcriptSay(w + 1, u"Ewa", textOf(w, i));
        });
    }
    for (std::thread& t : writers)
        t.join();

    std::istringstream file(test::readHostFile(path));
    std::vector<std::string> fromFile;
    for (std::string line; std::getline(file, line);)
        fromFile.push_back(line);
    for (const std::vector<std::string>& lines : {fromFile, sim::transcriptLines()}) {
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(kWriters * kLines));
        std::vector<int> next(kWriters, 0);
        for (const std::string& line : lines) {
            int w = std::stoi(line.substr(4)) - 1;  // "say\t<stream>\t..."
            ASSERT_TRUE(w >= 0 && w < kWriters) << line.substr(0, 20);
            std::string expected = "say\t" + std::to_string(w + 1) + "\tEwa\t" +
                                   std::string(2000, static_cast<char>('a' + w)) + "\\n#" +
                                   std::to_string(next[w] % 10);
            ASSERT_EQ(line, expected);  // whole, and in each writer's own order
            ++next[w];
        }
    }
}

// Memory keeps the newest lines within its line and byte budgets: long and short lines, past
// both limits and around the end of its storage, come back whole and in order.
TEST_F(Transcript, MemoryKeepsTheNewestLinesWhole) {
    constexpr int kLines = 130000;
    auto text = [](int i) {
        return std::u16string(static_cast<std::size_t>(i % 7 == 0 ? 400 : i % 13), u'a' + i % 26);
    };
    for (int i = 0; i < kLines; ++i)
        transcriptSay(i, u"V", text(i));
    const std::vector<std::string> lines = sim::transcriptLines();
    ASSERT_GT(lines.size(), 30000u);
    ASSERT_LE(lines.size(), 100000u);
    const int first = kLines - static_cast<int>(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int i = first + static_cast<int>(k);
        const std::u16string t = text(i);
        ASSERT_EQ(lines[k], "say\t" + std::to_string(i) + "\tV\t" + std::string(t.begin(), t.end()))
            << k;
    }
    sim::clearTranscript();
    transcriptSay(1, u"V", u"after");
    EXPECT_EQ(sim::transcriptLines(), std::vector<std::string>{"say\t1\tV\tafter"});
}

}  // namespace
