// The marks file beside a recording and the seek steps with their words.

#include "shell/reading/wav_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/storage/attributes.h"
#include "platform/storage/files.h"
#include "tests/shell/system/app_fakes.h"
#include "tests/support/temp_device_root.h"

namespace {

using test::g_app;

constexpr char16_t kWav[] = u"\\FlashDisk\\Rec\\x.wav";

class WavMarks : public testing::Test {
protected:
    void SetUp() override { root.makeFolder("FlashDisk/Rec"); }
    test::TempDeviceRoot root;
};

TEST_F(WavMarks, WrittenWholeHiddenAndReadBack) {
    shell::WavMarks marks{};
    marks[0] = 44;
    marks[1] = 0x01020304;
    marks[999] = 0xFFFFFFFF;
    ASSERT_EQ(shell::writeWavMarks(kWav, marks), 1);
    const std::string bytes = root.readFile("FlashDisk/Rec/x.vdl");
    ASSERT_EQ(bytes.size(), 4000u);
    EXPECT_EQ(bytes.substr(4, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_NE(platform::fileAttributes(u"\\FlashDisk\\Rec\\x.vdl") & platform::kAttributeHidden,
              0u);

    shell::WavMarks back{};
    back.fill(7);
    ASSERT_EQ(shell::readWavMarks(kWav, back), 1);
    EXPECT_EQ(back, marks);
    // Saved again over the hidden file.
    marks[2] = 99;
    ASSERT_EQ(shell::writeWavMarks(kWav, marks), 1);
    ASSERT_EQ(shell::readWavMarks(kWav, back), 1);
    EXPECT_EQ(back[2], 99u);
}

TEST_F(WavMarks, ShortLongMissingAndRefusedFiles) {
    shell::WavMarks marks{};
    marks.fill(7);
    // Eight bytes: two marks, the rest zero.
    root.writeFile("FlashDisk/Rec/x.vdl", std::string("\x2C\0\0\0\x10\x27\0\0", 8));
    ASSERT_EQ(shell::readWavMarks(kWav, marks), 1);
    EXPECT_EQ(marks[0], 44u);
    EXPECT_EQ(marks[1], 10000u);
    for (int i = 2; i < shell::kWavMarkCount; ++i)
        ASSERT_EQ(marks[i], 0u) << i;
    // Longer than 4000 bytes: the first 4000 count.
    root.writeFile("FlashDisk/Rec/x.vdl", std::string(4000, '\x01') + "more");
    ASSERT_EQ(shell::readWavMarks(kWav, marks), 1);
    EXPECT_EQ(marks[999], 0x01010101u);
    // Missing: all zero.
    marks.fill(7);
    EXPECT_EQ(shell::readWavMarks(u"\\FlashDisk\\Rec\\none.wav", marks), 1);
    EXPECT_EQ(marks, shell::WavMarks{});
    // A path under five characters is refused and the entries stay.
    marks.fill(7);
    EXPECT_EQ(shell::readWavMarks(u"a.wa", marks), 0);
    EXPECT_EQ(marks[0], 7u);
    EXPECT_EQ(shell::writeWavMarks(u"a.wa", marks), 0);
    // A folder in the marks file's place cannot be written; it stays a folder.
    root.makeFolder("FlashDisk/Rec/y.vdl");
    EXPECT_EQ(shell::writeWavMarks(u"\\FlashDisk\\Rec\\y.wav", marks), 0);
    EXPECT_EQ(shell::readWavMarks(u"\\FlashDisk\\Rec\\y.wav", marks), 1);
    EXPECT_EQ(marks, shell::WavMarks{});
}

TEST(WavSeekStep, StepsWrapAndAreSaidAsTheTableSays) {
    test::AppFakesScope fakes;
    struct Row {
        int key;
        int index;
        uint32_t bytes;
        const char* words;
    };
    constexpr int kUp = 0x00A7;    // kmRewindStepUp
    constexpr int kDown = 0x0041;  // kmRewindStepDown
    // 16-bit mono at 16000 Hz: 32000 bytes a second.
    const std::vector<Row> rows = {
        {0x5000, 1, 160000, "text 5 m205."},  {kUp, 2, 320000, "text 10 m205."},
        {kDown, 1, 160000, "text 5 m205."},   {kDown, 0, 96000, "text 3 m204."},
        {kDown, -1, 32000, "text m203."},     {kDown, -2, 3200, "text m707.m204."},
        {kDown, 10, 115200000, "text m197."}, {kUp, -2, 3200, "text m707.m204."},
        {kUp, -1, 32000, "text m203."},
    };
    int index = 0;
    for (const Row& row : rows) {
        g_app.spoken.clear();
        EXPECT_EQ(shell::chooseWavSeekStep(row.key, index, 32000), row.bytes) << row.words;
        EXPECT_EQ(index, row.index);
        EXPECT_EQ(g_app.spoken, std::vector<std::string>{row.words});
    }
    // A tenth of a second at 11025 Hz stereo is an even count of bytes, before whole frames.
    EXPECT_EQ(shell::wavSeekStepBytes(-2, 44100), 4410u);
    EXPECT_EQ(shell::wavSeekStepBytes(5, 44100), 60u * 44100);
    EXPECT_EQ(shell::wavSeekStepBytes(9, 44100), 1800u * 44100);
}

}  // namespace
