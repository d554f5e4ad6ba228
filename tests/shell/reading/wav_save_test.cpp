// Saving the WAV editor's result and the marks file: exactly the kept audio after a header
// that counts it, safe at every byte of the save, and a failed save leaving nothing behind.

#include "shell/reading/wav_save.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/files.h"
#include "shell/reading/wav_header.h"
#include "shell/reading/wav_marks.h"
#include "tests/support/power_cut_loop.h"
#include "tests/support/temp_device_root.h"

namespace {

// Saves one prepared edit of a small recording and compares the resulting files byte for byte. The
// fixture writes the source, describes its audio, builds the segment list and works out by itself
// the file the save has to give. Some tests save once and look at the folder; the power cut tests
// hand the same save, a way to restore the starting state and the permitted contents to
// runPowerCutLoop.
constexpr char16_t kSource[] = u"\\FlashDisk\\Rec\\s.wav";
constexpr uint32_t kDataBytes = 600;  // 300 frames of 16-bit mono at 8000 Hz

// i * 7 alone repeats every 256 bytes, so i / 256 is added to tell the blocks apart: byte 0 is 0
// and byte 256 is 1. Audio taken from the wrong block therefore shows up in the comparison.
std::string audioBytes() {
    std::string data;
    for (uint32_t i = 0; i < kDataBytes; ++i)
        data += static_cast<char>(i * 7 + i / 256);
    return data;
}

std::string header(uint32_t bytes) {
    const shell::WavHeader h = shell::writeWavHeader(bytes, 1, 8000, 16);
    return std::string(h.begin(), h.end());
}

class WavSave : public testing::Test {
protected:
    // The audio description is filled in by hand and must agree with what header() writes: mono,
    // 8000 Hz and 16 bits give 2-byte frames and 16000 bytes a second.
    void SetUp() override {
        root.makeFolder("FlashDisk/Rec");
        root.writeFile("FlashDisk/Rec/s.wav", sourceFile);
        audio.channels = 1;
        audio.sampleRate = 8000;
        audio.bitsPerSample = 16;
        audio.blockAlign = 2;
        audio.byteRate = 16000;
        audio.dataStart = 44;
        audio.dataBytes = kDataBytes;
        // Bytes 100..300 of the audio cut, then its first 50 bytes copied to the end.
        const std::vector<shell::WavEditRecord> records = {{0, 144, 344, 200},
                                                           {44 + 400, 44, 94, 50}};
        // The result is an end position, not a length: 600 - 200 + 50 = 450 bytes of audio after
        // the 44 of the header. The copy goes in at 444, the end of the sequence once the cut is
        // applied.
        ASSERT_EQ(shell::buildWavSegmentList(list, records.data(), 2, 44 + kDataBytes), 44u + 450);
        const std::string data = audioBytes();
        // The expected file is put together from the audio directly, without the segment list, so
        // a mistake in the list cannot hide itself.
        edited = header(450) + data.substr(0, 100) + data.substr(300) + data.substr(0, 50);
    }
    // The source is opened anew for each save and stays open while the target is written, also
    // when both are the same file.
    bool save(const char16_t* target) const {
        platform::File file = platform::File::open(kSource, platform::Access::Read,
                                                   platform::Disposition::OpenExisting);
        return file.isOpen() && shell::saveEditedWav(file, audio, list, target);
    }
    void expectSafe(test::PowerCutLoop& loop) const {
        loop.listedFolders = {u"\\FlashDisk\\Rec"};
        const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
        EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, first "
                                            << (outcome.faults.empty() ? "" : outcome.faults[0]);
        // Without a single cut the list of faults would be empty too, and the test would pass
        // having shown nothing.
        EXPECT_GT(outcome.cuts, 0u);
    }

    test::TempDeviceRoot root;
    const std::string sourceFile = header(kDataBytes) + audioBytes();
    shell::WavAudio audio;
    shell::WavSegmentList list;
    std::string edited;
};

TEST_F(WavSave, TheHeaderCountsExactlyTheKeptAudio) {
    // The save under a new name has to come first: it needs the original source, which the second
    // save replaces.
    ASSERT_TRUE(save(u"\\FlashDisk\\Rec\\n.wav"));
    EXPECT_EQ(root.readFile("FlashDisk/Rec/n.wav"), edited);
    EXPECT_EQ(root.readFile("FlashDisk/Rec/s.wav"), sourceFile);
    // Over the source itself.
    ASSERT_TRUE(save(kSource));
    EXPECT_EQ(root.readFile("FlashDisk/Rec/s.wav"), edited);
}

TEST_F(WavSave, AShortSourceFailsAndLeavesNothing) {
    // The pair starts at 344 and grows from 300 to 1300 bytes, while the file ends at 644.
    list.pairs[1].length += 1000;  // more than the file holds
    EXPECT_FALSE(save(u"\\FlashDisk\\Rec\\n.wav"));
    EXPECT_FALSE(save(kSource));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root.host("FlashDisk/Rec")))
        names.push_back(entry.path().filename().string());
    // Only the source may remain: no target and no temporary file from either attempt.
    EXPECT_EQ(names, std::vector<std::string>{"s.wav"});
    EXPECT_EQ(root.readFile("FlashDisk/Rec/s.wav"), sourceFile);
}

TEST_F(WavSave, PowerCutUnderANewName) {
    test::PowerCutLoop loop;
    loop.run = test::forkedSave([this] { return save(u"\\FlashDisk\\Rec\\n.wav"); });
    loop.restoreOld = [this] {
        // remove only returns false when the file is not there, so this also works after a cut
        // that came before n.wav existed.
        std::filesystem::remove(root.host("FlashDisk/Rec/n.wav"));
        root.writeFile("FlashDisk/Rec/s.wav", sourceFile);
    };
    loop.readBack = [] { return test::readDeviceFile(u"\\FlashDisk\\Rec\\n.wav"); };
    loop.newVersion = edited;
    expectSafe(loop);
}

TEST_F(WavSave, PowerCutOverTheSource) {
    test::PowerCutLoop loop;
    loop.run = test::forkedSave([this] { return save(kSource); });
    loop.restoreOld = [this] { root.writeFile("FlashDisk/Rec/s.wav", sourceFile); };
    loop.readBack = [] { return test::readDeviceFile(kSource); };
    // Here a whole file exists before the save, so the old version is given as well; under a new
    // name there was none.
    loop.oldVersion = sourceFile;
    loop.newVersion = edited;
    expectSafe(loop);
}

// writeWavMarks is saveWavMarksFile over the 4000 bytes of encodeWavMarks; the save does not
// depend on what the bytes say, so a few of them show it safe at every byte in seconds.
TEST_F(WavSave, PowerCutOverTheMarksFile) {
    shell::WavMarks marks{};
    marks[0] = 144;
    marks[1] = 0x01020304;
    ASSERT_EQ(shell::writeWavMarks(kSource, marks), 1);
    std::string whole(4000, '\0');
    whole.replace(0, 8, "\x90\0\0\0\x04\x03\x02\x01", 8);
    EXPECT_EQ(root.readFile("FlashDisk/Rec/s.vdl"), whole);
    EXPECT_EQ(shell::encodeWavMarks(marks), whole);

    // The two versions differ in length, 8 and 12 bytes, and in the second mark, so a cut-off or
    // mixed file equals neither.
    const std::string oldMarks = whole.substr(0, 8);
    const std::string newMarks =
        whole.substr(0, 4) + std::string("\x08\x07\x06\x05", 4) + whole.substr(8, 4);
    test::PowerCutLoop loop;
    loop.run = test::forkedSave([&] { return shell::saveWavMarksFile(kSource, newMarks) == 1; });
    loop.restoreOld = [&] { root.writeFile("FlashDisk/Rec/s.vdl", oldMarks); };
    loop.readBack = [] { return test::readDeviceFile(u"\\FlashDisk\\Rec\\s.vdl"); };
    loop.oldVersion = oldMarks;
    loop.newVersion = newMarks;
    expectSafe(loop);
}

}  // namespace
