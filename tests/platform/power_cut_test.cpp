// Power cuts at every byte of a save: replaceFile through platform-demo, a SafeFileWriter
// writing in pieces, copyFile, the registry and the attribute store each leave the old or the
// new version, never a mix. Also the positions the loop picks.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/settings.h"
#include "platform/storage/files.h"
#include "platform/storage/power_cut.h"
#include "platform/storage/registry.h"
#include "platform/storage/safe_file_writer.h"
#include "tests/support/build_paths.h"
#include "tests/support/power_cut_loop.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace platform;

// A settings text of a few hundred bytes, in several lines like the device's own.
const std::string kOldText = "[Speech]\r\nVoice=Ania\r\nSpeed=50\r\n";
// This text is 135 bytes against the 32 of kOldText, and the two first differ at byte 28, the 5 or
// 6 of the speed. A file holding part of one and part of the other therefore equals neither.
const std::string kNewText =
    "[Speech]\r\nVoice=Ania\r\nSpeed=65\r\nPitch=40\r\n[Keyboard]\r\nRepeat=400\r\n"
    "[Books]\r\nLast=\\SD Card\\Books\\Pan Tadeusz\\ncc.html\r\nPosition=1234567\r\n";

// Judges one finished loop. An empty fault list alone proves little, so the other checks make sure
// that the loop really cut a save that was writing.
void expectSafe(const test::PowerCutOutcome& outcome, const char* what) {
    EXPECT_TRUE(outcome.faults.empty())
        << what << ": " << outcome.faults.size() << " faults, first "
        << (outcome.faults.empty() ? "" : outcome.faults[0]);
    // A save that wrote nothing offers no byte to cut at, and would pass with no faults.
    EXPECT_GT(outcome.bytesWritten, 0u) << what;
    // The positions are worked out again from the length and seed the loop reports, so a loop that
    // stopped early or skipped some fails here.
    EXPECT_EQ(outcome.cuts, test::powerCutPositions(outcome.bytesWritten, outcome.seed).size())
        << what;
    // At least one cut must have left the old version, otherwise no run showed that the old file
    // survives an interrupted save.
    EXPECT_GT(outcome.readOld, 0u) << what;
}

class PowerCut : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so no test sees the files of another.
    test::TempDeviceRoot root;
};

// At most 8,448 runs whatever the save's length: every position of its first and last 4 KiB,
// and a sample of the middle that the seed chooses and repeats.
TEST_F(PowerCut, PositionsCoverTheEdgesWhollyAndASeededSampleOfTheMiddle) {
    EXPECT_EQ(test::powerCutPositions(3, 1), (std::vector<uint64_t>{0, 1, 2}));
    // 8448 is 4096 at the start, 256 from the middle and 4096 at the end: the greatest length at
    // which every position is still taken.
    EXPECT_EQ(test::powerCutPositions(8448, 1).size(), 8448u);
    // 8449 is the first length that needs a sample, 256 out of the 257 middle positions. The last
    // length does not fit in 32 bits, so a position cut down to that size would show.
    for (uint64_t length : {uint64_t{8449}, uint64_t{65537}, uint64_t{5'000'000'000}}) {
        SCOPED_TRACE(length);
        std::vector<uint64_t> positions = test::powerCutPositions(length, 7);
        ASSERT_EQ(positions.size(), 8448u);
        for (uint64_t n = 0; n < 4096; ++n) {
            EXPECT_EQ(positions[n], n);
            // The last block starts at index 4352, after the edge and the sample. For length 8449
            // that entry is position 4353, and the block ends at 8448, the last byte.
            EXPECT_EQ(positions[4096 + 256 + n], length - 4096 + n);
        }
        EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
        // Equal neighbours are the only form duplicates can take in a sorted list, so this check
        // relies on the one before it.
        EXPECT_EQ(std::adjacent_find(positions.begin(), positions.end()), positions.end());
        EXPECT_EQ(test::powerCutPositions(length, 7), positions);
        // At length 8449 the sample leaves out just one of 257 positions, so two seeds may well
        // choose the same one. Different seeds are compared where the middle is large.
        if (length > 65536) {
            EXPECT_NE(test::powerCutPositions(length, 8), positions);
        }
    }
}

TEST_F(PowerCut, ReplaceFileThroughTheDemoIsOldOrNew) {
    // An empty old means that no file existed before the save, so the old version to find after a
    // cut is a missing file.
    struct Row {
        const char* what;
        std::optional<std::string> old;
    } rows[] = {{"an existing file", kOldText}, {"a new file", std::nullopt}};
    for (const Row& row : rows) {
        test::PowerCutLoop loop;
        loop.run = test::programSave({PLATFORM_DEMO, "--root", root.path(), "save",
                                      "\\flashdisk\\settings\\speech.ini", kNewText});
        // The whole folder is removed first, so neither a new file nor anything else a cut run
        // left there can reach the next run.
        loop.restoreOld = [&] {
            std::filesystem::remove_all(root.host("FlashDisk/Settings"));
            root.makeFolder("FlashDisk/Settings");
            if (row.old)
                root.writeFile("FlashDisk/Settings/Speech.ini", *row.old);
        };
        // The demo is given lower-case names. An existing file keeps its own spelling, Speech.ini,
        // while a new one takes the spelling asked for, so the path read back differs between the
        // rows.
        std::u16string path =
            row.old ? u"\\FlashDisk\\Settings\\Speech.ini" : u"\\FlashDisk\\Settings\\speech.ini";
        loop.readBack = [path] { return test::readDeviceFile(path); };
        loop.oldVersion = row.old;
        loop.newVersion = kNewText;
        loop.listedFolders = {u"\\FlashDisk\\Settings"};
        expectSafe(test::runPowerCutLoop(loop), row.what);
    }
}

TEST_F(PowerCut, AWriterInSmallPiecesAndACopyAreOldOrNew) {
    // Only the copyFile row reads this file. It is written once, because restoreOld resets just
    // the note.
    root.writeFile("FlashDisk/Source.txt", kNewText);
    // Each save ends with the same bytes, kNewText, by another route, so one pair of old and new
    // versions serves all the rows.
    struct Row {
        const char* what;
        std::function<bool()> save;
    } rows[] = {
        {"pieces of 7 bytes",
         [] {
             SafeFileWriter writer(u"\\FlashDisk\\Notes\\note.txt");
             // The 135 bytes go out as 19 pieces of 7 and a last one of 2, as substr stops at the
             // end of the text.
             for (std::size_t at = 0; at < kNewText.size(); at += 7) {
                 if (!writer.write(kNewText.substr(at, 7)))
                     return false;
             }
             return writer.commit();
         }},
        {"a header rewritten at the end",
         [] {
             SafeFileWriter writer(u"\\FlashDisk\\Notes\\note.txt");
             // Eight placeholder bytes hold the place of "[Speech]" and the rest follows from
             // offset 8. A note that shows question marks after a cut would be a mix.
             if (!writer.write(std::string(8, '?')) || !writer.write(kNewText.substr(8)))
                 return false;
             // The real header goes in before the commit, so the placeholder stays in the
             // uncommitted text.
             return writer.writeAt(0, kNewText.data(), 8) && writer.commit();
         }},
        {"copyFile",
         [] {
             return copyFile(u"\\FlashDisk\\Source.txt", u"\\FlashDisk\\Notes\\note.txt", false);
         }},
    };
    for (const Row& row : rows) {
        test::PowerCutLoop loop;
        loop.run = test::forkedSave(row.save);
        loop.restoreOld = [&] { root.writeFile("FlashDisk/Notes/note.txt", kOldText); };
        loop.readBack = [] { return test::readDeviceFile(u"\\FlashDisk\\Notes\\note.txt"); };
        loop.oldVersion = kOldText;
        loop.newVersion = kNewText;
        loop.listedFolders = {u"\\FlashDisk\\Notes"};
        test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
        expectSafe(outcome, row.what);
    }
}

// The platform's own stores: cut anywhere, the store file is the old or the new one whole.
TEST_F(PowerCut, RegistryAndAttributeStoreAreOldOrNew) {
    const std::string oldRegistry = "HKLM\\System\\Audio\tMute\t4\t00000000\n";
    // A line is two hex digits of attributes, a space and the path below the root. The save adds
    // 03, read-only and hidden together, for b.txt.
    const std::string oldAttributes = "02 FlashDisk/a.txt\n";
    root.writeFile("FlashDisk/a.txt", "a");
    root.writeFile("FlashDisk/b.txt", "b");
    struct Row {
        const char* what;
        // store is the path of the store file below the root, and saved is its full expected text.
        // The new registry line stands before the old one, and its 52 hex digits are the 12
        // characters of Serial_Class and a terminator, two bytes each, low byte first.
        std::string store, old, saved;
        std::function<bool()> save;
    } rows[] = {
        {"registry", ".platform/registry", oldRegistry,
         "HKLM\\Drivers\\USB\\FunctionDrivers\tDefaultClientDriver\t1\t"
         "530065007200690061006c005f0043006c006100730073000000\n" +
             oldRegistry,
         [] {
             return setRegistryString(u"HKLM\\Drivers\\USB\\FunctionDrivers",
                                      u"DefaultClientDriver", u"Serial_Class");
         }},
        {"attribute store", ".platform/attributes", oldAttributes,
         oldAttributes + "03 FlashDisk/b.txt\n",
         [] {
             return setFileAttributes(u"\\FlashDisk\\b.txt", kAttributeReadOnly | kAttributeHidden);
         }},
    };
    for (const Row& row : rows) {
        test::PowerCutLoop loop;
        loop.run = test::forkedSave(row.save);
        // Both stores are put back for either row, so the registry row's last save does not carry
        // over into the attribute row.
        loop.restoreOld = [&] {
            root.writeFile(".platform/registry", oldRegistry);
            root.writeFile(".platform/attributes", oldAttributes);
        };
        // The store file is read straight from the host, byte for byte, and not through the
        // registry or attribute calls, which could pass over a damaged line.
        loop.readBack = [&] { return std::optional<std::string>(root.readFile(row.store)); };
        loop.oldVersion = row.old;
        loop.newVersion = row.saved;
        expectSafe(test::runPowerCutLoop(loop), row.what);
    }
}

}  // namespace
