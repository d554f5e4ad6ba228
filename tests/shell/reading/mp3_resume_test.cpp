// The MP3 player's resume record: its bytes, records that are not whole (short, long, no
// terminator, garbage numbers) read as none, and a save cut at every byte leaves the old or
// the new record.

#include <gtest/gtest.h>

#include <string>

#include "shell/reading/mp3_resume.h"
#include "tests/support/power_cut_loop.h"
#include "tests/support/temp_device_root.h"

namespace {

// Pins the MP3 player's resume record from both ends: exact bytes going out, and refusal of
// damaged bytes coming in. A record is 528 bytes, a zero-padded UTF-16 path of 520 followed by two
// little-endian 32-bit numbers. The later tests save through the device path and look at the same
// file through this host path, so both must name one file.
constexpr char kRecordFile[] = "FlashDisk/Vondrel_parametry/parametry_pilku_MP3.vdl";

// Takes the record by value, so the caller's good copy stays intact. The cast to unsigned makes
// the shifts well defined for negatives: -1 becomes four 0xFF bytes, 9999 (0x270F) becomes 0F 27
// 00 00. The string must already hold at + 4 bytes.
std::string withWord(std::string bytes, std::size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

TEST(Mp3Resume, TheRecordIsThePathPaddedThenTheTimeAndTheStep) {
    const std::string bytes = shell::mp3ResumeBytes({u"\\M\\a.mp3", 12345, 40000});
    ASSERT_EQ(bytes.size(), 528u);
    // Eight path characters plus the terminator make 18 bytes. The 3 is written after \000 because
    // an octal escape takes up to three digits, and \03 would be a single character.
    EXPECT_EQ(bytes.substr(0, 18), std::string("\\\0M\0\\\0a\0.\0m\0p\0003\0\0\0", 18));
    EXPECT_EQ(bytes.substr(18, 520 - 18), std::string(520 - 18, '\0'));
    EXPECT_EQ(bytes.substr(520), std::string("\x39\x30\0\0\x40\x9C\0\0", 8));
    const auto back = shell::parseMp3Resume(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->path, u"\\M\\a.mp3");
    EXPECT_EQ(back->positionMs, 12345);
    EXPECT_EQ(back->stepMs, 40000);
}

TEST(Mp3Resume, ARecordThatIsNotWholeIsNone) {
    const std::string good = shell::mp3ResumeBytes({u"\\M\\a.mp3", 5000, 10000});
    std::string unterminated = good;
    // Setting the low byte of all 260 units leaves no zero unit in the path field, while the time
    // and step stay valid.
    for (std::size_t i = 0; i < 520; i += 2)
        unterminated[i] = 'x';
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"short", good.substr(0, 527)},
        {"long", good + '\0'},
        {"empty", ""},
        {"no terminator in the path", unterminated},
        {"empty path", std::string(528, '\0')},
        {"negative time", withWord(good, 520, -1)},
        {"step below 10 s", withWord(good, 524, 9999)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(shell::parseMp3Resume(c.bytes)) << c.name;
}

// Old and new differ in path, time and step, so a record mixed from both equals neither and counts
// as a fault.
TEST(Mp3Resume, PowerCutAtEveryByteOfASaveLeavesTheOldOrTheNewRecord) {
    test::TempDeviceRoot root;
    root.makeFolder("FlashDisk/Vondrel_parametry");
    const std::string oldVersion = shell::mp3ResumeBytes({u"\\M\\a.mp3", 5000, 10000});
    const shell::Mp3Resume next{u"\\M\\b.mp3", 7000, 40000};
    test::PowerCutLoop loop;
    // The save runs in a forked child, so a simulated cut ends that child and not the test.
    // Reading the record back there makes an uncut save report failure if nothing readable was
    // stored.
    loop.run = test::forkedSave([&] {
        shell::saveMp3Resume(next);
        return shell::readMp3Resume().has_value();
    });
    loop.restoreOld = [&] { root.writeFile(kRecordFile, oldVersion); };
    loop.readBack = [] { return test::readDeviceFile(shell::kMp3ResumePath); };
    loop.oldVersion = oldVersion;
    loop.newVersion = shell::mp3ResumeBytes(next);
    loop.listedFolders = {u"\\Flashdisk\\Vondrel_parametry"};
    const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, first "
                                        << (outcome.faults.empty() ? "" : outcome.faults[0]);
    EXPECT_GT(outcome.cuts, 0u);
    // Guards against an empty pass: at least one cut must come early enough to leave the old
    // record in place.
    EXPECT_GT(outcome.readOld, 0u);
}

// Reading must give none both before the folder exists and after the delete, which removes the
// file itself instead of blanking it.
TEST(Mp3Resume, AMissingOrDeletedRecordIsNone) {
    test::TempDeviceRoot root;
    EXPECT_FALSE(shell::readMp3Resume());
    root.makeFolder("FlashDisk/Vondrel_parametry");
    shell::saveMp3Resume({u"\\M\\a.mp3", 5000, 10000});
    EXPECT_TRUE(shell::readMp3Resume());
    shell::deleteMp3Resume();
    EXPECT_FALSE(shell::readMp3Resume());
    EXPECT_FALSE(root.exists(kRecordFile));
}

}  // namespace
