// Where recordings go: the recordings folder on the root with the most room, code 6 for the
// built-in disk, a subfolder by letter, the next free numbered name and the room in seconds.

#include "shell/reading/recording_place.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/storage/disk_space.h"
#include "shell/core/shell_state.h"
#include "shell/core/storage_roots.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/support/temp_device_root.h"

namespace {

using platform::sim::setFreeSpace;

// Gives each test a device with two of the storage roots and message texts from which the
// recordings word is built. The chosen folder is kept in the global shell state, so current()
// reads back what the last successful choice stored there.
class RecordingPlace : public testing::Test {
protected:
    void SetUp() override {
        shell::shellState().menuTexts.systemComments =
            test::makeMessageText(test::numberedMessages(600));  // 513 is "m513."
        root.makeFolder("FlashDisk");
        root.makeFolder("SD Card");
    }
    void TearDown() override { platform::sim::clearFreeSpace(); }
    static std::u16string current() {
        return shell::pathFieldText(shell::shellState().parameters.currentFolder);
    }
    test::TempDeviceRoot root;
};

// The steps build on each other: folders and free space stay from one choice to the next.
TEST_F(RecordingPlace, TheWordLosesItsStopAndTheRootWithMostRoomWins) {
    EXPECT_EQ(shell::recordingsWord(), u"m513");
    EXPECT_EQ(shell::chooseRecordingsFolder(0), 0);  // no recordings folder anywhere

    // A plain file with the right name must not count as a recordings folder.
    root.writeFile("SD Card/m513", "a file, not a folder");
    EXPECT_EQ(shell::chooseRecordingsFolder(0), 0);

    root.makeFolder("FlashDisk/m513");
    setFreeSpace(u"FlashDisk", 1000);
    EXPECT_EQ(shell::chooseRecordingsFolder(0), 1);
    EXPECT_EQ(current(), u"\\FlashDisk\\m513\\");

    // The file has to go first, because a folder cannot be created under a name already taken.
    std::filesystem::remove(root.host("SD Card/m513"));
    root.makeFolder("SD Card/m513");
    setFreeSpace(u"SD Card", 5000);
    EXPECT_EQ(shell::chooseRecordingsFolder(0), 1);
    EXPECT_EQ(current(), u"\\SD Card\\m513\\");
    // FlashDisk has 1000 bytes against 5000 on the card, so only the code can explain this choice.
    EXPECT_EQ(shell::chooseRecordingsFolder(6), 1);  // the built-in disk whatever has room
    EXPECT_EQ(current(), u"\\FlashDisk\\m513\\");

    setFreeSpace(u"FlashDisk", 5000);  // a tie keeps the earlier root
    EXPECT_EQ(shell::chooseRecordingsFolder(0), 1);
    EXPECT_EQ(current(), u"\\FlashDisk\\m513\\");
}

TEST_F(RecordingPlace, RoomInSecondsCappedAtFourGigabytes) {
    // One byte short of ten seconds: 319999 / 32000 rounds down to 9.
    setFreeSpace(u"FlashDisk", 9 * 32000 + 31999);
    EXPECT_EQ(shell::secondsOfRoom(u"\\FlashDisk\\", 32000), 9);
    // The ull suffix matters, as shifting a 32-bit 10 by 32 is undefined. At one byte per second
    // the cap shows directly as 4294967295.
    setFreeSpace(u"FlashDisk", 10ull << 32);
    EXPECT_EQ(shell::secondsOfRoom(u"\\FlashDisk\\", 1), 4294967295);
    // A drive that cannot be asked gives its own marker, so callers must test for it before using
    // the result as seconds.
    EXPECT_EQ(shell::secondsOfRoom(u"\\No Such Drive\\", 32000), shell::kRoomUnknown);
}

// The letter matches in either case and picks the first folder by name: adam wins over anna
// although it was created later, and the file alfa.txt is passed over. When nothing matches, the
// folder comes back unchanged, so the result can be used as a path either way.
TEST_F(RecordingPlace, ALetterPicksASubfolderAndNamesFillTheFirstGap) {
    root.makeFolder("FlashDisk/m513");
    root.writeFile("FlashDisk/m513/alfa.txt", "a file first in order");
    root.makeFolder("FlashDisk/m513/anna");
    root.makeFolder("FlashDisk/m513/adam");
    const std::u16string folder = u"\\FlashDisk\\m513\\";
    EXPECT_EQ(shell::recordingsSubfolder(folder, 'a'), folder + u"adam\\");
    EXPECT_EQ(shell::recordingsSubfolder(folder, 'A'), folder + u"adam\\");
    EXPECT_EQ(shell::recordingsSubfolder(folder, 'z'), folder);  // none: the folder stays
    EXPECT_EQ(shell::recordingsSubfolder(folder, '7'), folder);  // no letter
    EXPECT_EQ(shell::recordingsSubfolder(folder, 32), folder);

    // Numbering starts at 0, appended straight to the word. With 0 and 2 taken the next is 1, not
    // 3, so a deleted recording's number is used again.
    EXPECT_EQ(shell::nextRecordingPath(folder, u"m513"), folder + u"m5130.wav");
    root.writeFile("FlashDisk/m513/m5130.wav", "");
    root.writeFile("FlashDisk/m513/m5132.wav", "");
    EXPECT_EQ(shell::nextRecordingPath(folder, u"m513"), folder + u"m5131.wav");
}

// The order of the roots is part of the contract, since callers select by index. Index 6 is one
// past the end here, unlike code 6 for the recordings folder: it returns 0 and leaves the earlier
// selection, \SD Card\, in place.
TEST(StorageRoots, SixRootsTheBuiltInDiskFirst) {
    ASSERT_EQ(shell::storageRoots().size(), 6u);
    EXPECT_EQ(std::u16string(shell::storageRoots()[0]), u"\\FlashDisk\\");
    EXPECT_EQ(std::u16string(shell::storageRoots()[5]), u"\\USB CD\\");
    EXPECT_EQ(shell::selectRootFolder(1), 1);
    EXPECT_EQ(shell::pathFieldText(shell::shellState().parameters.currentFolder), u"\\SD Card\\");
    EXPECT_EQ(shell::selectRootFolder(6), 0);
    EXPECT_EQ(shell::pathFieldText(shell::shellState().parameters.currentFolder), u"\\SD Card\\");
}

}  // namespace
