// The recorder's two files: a clip replaces the old one only when it is whole (a full drive or
// an empty recording keeps the old one), a dictaphone file is a playable WAV of every buffer
// written before a failure or a power cut.

#include "shell/reading/recording_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/wav_file.h"
#include "platform/storage/disk_space.h"
#include "platform/storage/file_search.h"
#include "platform/storage/power_cut.h"
#include "shell/reading/wav_header.h"
#include "tests/support/power_cut_loop.h"
#include "tests/support/temp_device_root.h"

namespace {

// Drives both kinds of recording file through one helper that feeds data in small buffers, then
// compares the result with a WAV built independently in memory. Clips are checked for
// all-or-nothing replacement, by a full drive, an empty recording and simulated power cuts.
// Dictaphone files are checked for the opposite promise: after a cut, whatever exists must parse
// and declare only data that really arrived. Forked children do the interrupted saves, and the
// parent reads what they left on the shared temporary device tree.
constexpr uint32_t kRate = 16000;
constexpr std::size_t kBuffer = 100;  // the recorder's buffers, small: a cut loop forks per byte
constexpr char16_t kClip[] = u"\\FlashDisk\\Klipy\\7.wav";
constexpr char16_t kDictaphone[] = u"\\FlashDisk\\m513\\m5130.wav";

std::string bytesOf(const shell::WavHeader& header) {
    return std::string(reinterpret_cast<const char*>(header.data()), header.size());
}

// Bytes the recording gets: three "buffers" with distinct contents.
std::string pattern(std::size_t size, char seed) {
    std::string out(size, '\0');
    // The step of 7 repeats only after 256 bytes, so neighbouring 100-byte buffers differ, and a
    // lost or swapped one shows. Seeds 'o' and 'n' differ by one, so old and new clips differ at
    // each shared position.
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<char>(seed + i * 7);
    return out;
}

// The expected file for a finished recording, mono and 16-bit: 300 data bytes give 344 with the
// 44-byte header.
std::string wavOf(const std::string& data) {
    return bytesOf(shell::writeWavHeader(static_cast<uint32_t>(data.size()), 1, kRate, 16)) + data;
}

// Takes ownership of the file, and a null one counts as a failed recording. The calls stand on the
// left of && on purpose: appending goes on after a failed append, and finish() runs even then.
// With no data there is no append, so finish() alone decides.
bool record(std::unique_ptr<shell::RecordingFile> file, const std::string& data) {
    if (!file)
        return false;
    bool whole = true;
    for (std::size_t at = 0; at < data.size(); at += kBuffer)
        whole = file->append(data.data() + at, std::min(kBuffer, data.size() - at)) && whole;
    return file->finish() && whole;
}

std::vector<std::u16string> listed(const std::u16string& folder) {
    std::vector<std::u16string> names;
    platform::FileSearch search;
    platform::FindData entry;
    const std::u16string pattern = folder + u"\\*.*";
    for (bool found = search.start(pattern.c_str(), entry); found; found = search.next(entry))
        names.push_back(entry.name);
    return names;
}

// Copies the bytes because the offset need not be aligned for a direct 32-bit read. The caller
// must make sure that at + 4 bytes exist.
uint32_t u32At(const std::string& bytes, std::size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;  // the host is little-endian, as the file
}

class RecordingFileTest : public testing::Test {
protected:
    void SetUp() override {
        root.makeFolder("FlashDisk/Klipy");
        root.makeFolder("FlashDisk/m513");
    }
    // The simulated free space lives outside the fixture, so a limit set by one test would
    // otherwise reach the next.
    void TearDown() override { platform::sim::clearFreeSpace(); }
    test::TempDeviceRoot root;
};

TEST_F(RecordingFileTest, AClipReplacesTheOldOneOnlyWhenWhole) {
    const std::string old = wavOf(pattern(500, 'o'));
    const std::string data = pattern(3000, 'n');
    struct Row {
        const char* what;
        std::string data;
        std::optional<uint64_t> freeBytes;
        bool saved;
    } rows[] = {
        {"a whole clip", data, std::nullopt, true},
        {"nothing recorded", "", std::nullopt, false},
        {"a drive too full for it", data, 2000, false},
    };
    // Each row starts from the old clip and unlimited room, so the order of rows does not matter.
    // The full-drive row allows 2000 bytes where the new clip needs 3044.
    for (const Row& row : rows) {
        root.writeFile("FlashDisk/Klipy/7.wav", old);
        platform::sim::clearFreeSpace();
        if (row.freeBytes)
            platform::sim::setFreeSpace(u"FlashDisk", *row.freeBytes);
        EXPECT_EQ(record(shell::createClipFile(kClip, kRate), row.data), row.saved) << row.what;
        EXPECT_EQ(root.readFile("FlashDisk/Klipy/7.wav"), row.saved ? wavOf(row.data) : old)
            << row.what;
        // Exactly one name may remain, so a temporary file left behind by a refused clip fails
        // here too.
        EXPECT_EQ(listed(u"\\FlashDisk\\Klipy"), std::vector<std::u16string>{u"7.wav"}) << row.what;
    }
    EXPECT_EQ(shell::createClipFile(u"\\FlashDisk\\Nowhere\\7.wav", kRate), nullptr);
}

TEST_F(RecordingFileTest, APowerCutLeavesTheOldClipOrTheNewOne) {
    const std::string old = wavOf(pattern(50, 'o'));
    const std::string data = pattern(300, 'n');
    test::PowerCutLoop loop;
    loop.run = test::forkedSave([&] { return record(shell::createClipFile(kClip, kRate), data); });
    loop.restoreOld = [&] { root.writeFile("FlashDisk/Klipy/7.wav", old); };
    loop.readBack = [] { return test::readDeviceFile(kClip); };
    loop.oldVersion = old;
    loop.newVersion = wavOf(data);
    loop.listedFolders = {u"\\FlashDisk\\Klipy"};
    const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
    // The message is evaluated only when the expectation fails, so front() has an element by then.
    EXPECT_TRUE(outcome.faults.empty())
        << outcome.faults.size() << " faults, first " << outcome.faults.front();
    EXPECT_GT(outcome.readOld, 0u);
}

// Cut anywhere: no file, or a WAV whose sizes are within the file and whose declared data are
// the recording's first bytes; and each buffer finished before the cut is declared.
TEST_F(RecordingFileTest, ADictaphoneFileIsPlayableAfterAnyPowerCut) {
    const std::string data = pattern(300, 'd');
    const test::SaveRun run = test::forkedSave(
        [&] { return record(shell::createDictaphoneFile(kDictaphone, kRate), data); });
    // An uncut run comes first, to prove the complete file and to give the size that bounds the
    // loop.
    ASSERT_EQ(run(std::nullopt), 0);
    const std::optional<std::string> whole = test::readDeviceFile(kDictaphone);
    ASSERT_EQ(whole, wavOf(data));
    std::size_t missing = 0;
    std::size_t partial = 0;
    // The bound is twice the final size, 688 for 344 bytes, leaving room for bytes written more
    // than once. The loop normally ends earlier, at the first cut point the save never reaches.
    for (uint64_t cut = 0; cut < 2 * whole->size(); ++cut) {
        // Without the removal, a run cut before creating its file would be judged by the previous
        // run's file.
        std::filesystem::remove(root.host("FlashDisk/m513/m5130.wav"));
        const int status = run(cut);
        ASSERT_TRUE(status == 0 || status == platform::kPowerCutExitStatus) << cut;
        const std::optional<std::string> file = test::readDeviceFile(kDictaphone);
        if (!file) {
            ++missing;
            continue;
        }
        // Must stop the test on a shorter file, since the reads at 4 and 40 and the substr below
        // rely on a whole header.
        ASSERT_GE(file->size(), shell::kWavHeaderBytes) << "cut " << cut;
        platform::WavContents contents;
        ASSERT_TRUE(platform::parseWav(*file, contents)) << "cut " << cut;
        const uint32_t declared = u32At(*file, 40);
        // The file may be longer than declared, as a cut can fall after data was written but
        // before the header counts it. Declaring 100 bytes needs at least 144 in the file.
        EXPECT_LE(declared + shell::kWavHeaderBytes, file->size()) << "cut " << cut;
        // The RIFF size leaves out its own first 8 bytes: for 100 data bytes it is 136, and 136 +
        // 8 is again 144.
        EXPECT_LE(u32At(*file, 4) + 8, file->size()) << "cut " << cut;
        EXPECT_EQ(file->substr(shell::kWavHeaderBytes, declared), data.substr(0, declared))
            << "cut " << cut;
        partial += declared < data.size();
        if (status == 0)
            break;
    }
    // Both outcomes must occur, or the loop never cut before the file existed or in the middle of
    // its data.
    EXPECT_GT(missing, 0u);
    EXPECT_GT(partial, 0u);
}

}  // namespace
