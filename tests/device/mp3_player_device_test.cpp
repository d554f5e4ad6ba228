// shell-harness app mp3player on a generated test root with the image's MP3 engine: a 60 s
// tone played from the start, a seek step, the step raised and said, the resume record written
// where the user left and used by the next run, another file's record dropped, none kept at the
// file's end, and a file that cannot be played. The engine's own lines of the audio event log
// say where each play started.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/platform/standins/tamblo/mp3_fixture.h"
#include "tests/support/text_lines.h"

namespace {

using test::press;
using Texts = std::vector<std::string>;

constexpr char kRecord[] = "FlashDisk/Vondrel_parametry/parametry_pilku_MP3.vdl";
using test::kParameterFile;
constexpr uint16_t kBack = 0x1A;
constexpr uint16_t kNext = 0x9E;
constexpr uint16_t kStepUp = 0xA7;  // entry 110
constexpr uint16_t kLast = 0x1F;    // entry 87
// The script's first wait: a key pressed before the player's key loop runs is not seen, and on a
// busy machine the engine's start takes some device seconds.
constexpr char kStarted[] = "wait 3000\n";

int32_t wordAt(const std::string& bytes, std::size_t at) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(at + i))) << (8 * i);
    return static_cast<int32_t>(u);
}

class Mp3Player : public ::testing::Test {
protected:
    Mp3Player() {
        device.root().writeFile(kParameterFile, test::kTestVoiceParameters);
        device.root().makeFolder("FlashDisk/Music");
        test::Tone tone;
        tone.ms = 60000;
        EXPECT_TRUE(
            test::makeToneMp3(device.root().host("FlashDisk/Music/a.mp3"), tone, {"-b", "32"}));
    }
    test::HarnessRun run(const std::string& keys, const std::string& file = "a.mp3") {
        std::filesystem::remove_all(audio());
        return test::runHarness(device, SHELL_HARNESS,
                                {"--time-scale", "20", "--audio", "wav:" + audio(), "app",
                                 "mp3player", "\\FlashDisk\\Music\\", file},
                                keys);
    }
    std::string audio() const { return device.path() + "/.audio"; }
    // The engine's play starts, in order ("play start=N").
    Texts starts() const {
        Texts out;
        const std::string word = "play start=";
        for (const std::string& line :
             test::linesWith(test::readHostFile(audio() + "/audio-events.log"), word)) {
            const std::size_t at = line.find(word) + word.size();
            out.push_back(line.substr(at, line.find(' ', at) - at));
        }
        return out;
    }

    const test::TestDevice device{{.imageMp3Engine = true, .testVoice = true}};
};

TEST_F(Mp3Player, PlaysSeeksKeepsItsPlaceAndForgetsAnotherFile) {
    test::HarnessRun r = run(kStarted + press(kNext, 1000) + press(kStepUp, 3000) + "wait 8000\n" +
                             press(kBack, 2000));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(test::lines(r.program.out).at(0), "app: mp3player 0");
    EXPECT_TRUE(test::inOrder(r.spoken, {"m226. 40 m205."})) << testing::PrintToString(r.spoken);
    Texts played = starts();
    ASSERT_GE(played.size(), 2u);
    EXPECT_EQ(played.at(0), "0");
    EXPECT_GE(std::stoi(played.at(1)), 10000) << "the next key plays from 10 s on";
    // The record: the path, zeros to byte 520, the time left at, the step.
    const std::string record = device.root().readFile(kRecord);
    ASSERT_EQ(record.size(), 528u);
    EXPECT_EQ(record.substr(0, 2), std::string("\\\0", 2));
    EXPECT_EQ(record.at(2 * 22), '\0') << "the path \\FlashDisk\\Music\\a.mp3 then zeros";
    const int32_t leftAt = wordAt(record, 520);
    EXPECT_GT(leftAt, 10000);
    EXPECT_LT(leftAt, 60000);
    EXPECT_EQ(wordAt(record, 524), 40000);

    // The next run goes on from there.
    r = run(kStarted + press(kBack, 2000));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    played = starts();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.at(0), std::to_string(leftAt));

    // Another file: its record replaces the first one's and play starts at 0.
    device.root().writeFile("FlashDisk/Music/b.mp3",
                            device.root().readFile("FlashDisk/Music/a.mp3"));
    r = run(kStarted + press(kBack, 2000), "b.mp3");
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    played = starts();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.at(0), "0");
    EXPECT_EQ(device.root().readFile(kRecord).at(2 * 17), 'b');

    // Left at its end, the file keeps no record.
    r = run(kStarted + press(kLast, 2000) + press(kBack, 2000), "b.mp3");
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_TRUE(test::inOrder(r.spoken, {"m222."})) << testing::PrintToString(r.spoken);
    EXPECT_FALSE(device.root().exists(kRecord)) << "the record is deleted at the end";

    // Paused, the player counts as idle: with an idle limit of 2 it leaves by itself.
    device.root().writeFile(kParameterFile, test::testParametersWith(13, "2"));
    r = run(kStarted + press(0x8000, 1000));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(test::lines(r.program.out).at(0), "app: mp3player 0");

    // A file the engine cannot play: 218, and the player returns.
    device.root().writeFile("FlashDisk/Music/c.mp3", "not an mp3");
    r = run("wait 3000\n", "c.mp3");
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_TRUE(test::inOrder(r.spoken, {"m218."})) << testing::PrintToString(r.spoken);
}

}  // namespace
