// Deleting folder trees (asked once, read-only files asked each, nothing deleted without a yes),
// saying a drive's free space, and the tempo keys on the voice speed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "VStrings"
#include "platform/storage/disk_space.h"
#include "platform/storage/files.h"
#include "shell/core/shell_state.h"
#include "shell/core/key_reading.h"
#include "shell/editor/folder_tree.h"
#include "shell/editor/free_space.h"
#include "shell/tools/tempo.h"
#include "tests/shell/editor/editor_fakes.h"
#include "tests/support/temp_device_root.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a temporary device with a flash disk and a card. The card holds a small tree to
// delete and keep.txt beside it, which has to survive.
class EditorServices : public testing::Test {
protected:
    void SetUp() override {
        // A yes in deleteTree leaves this flag set in the shared shell state. Without the reset, a
        // later test would not be asked at all.
        shell::shellState().neighbours.flags.deleteTreeConfirmed = 0;
        root.makeFolder("FlashDisk");
        root.makeFolder("SD Card/Autorun/Pod");
        root.writeFile("SD Card/Autorun/a.txt", "a");
        root.writeFile("SD Card/Autorun/Pod/b.txt", "b");
        root.writeFile("SD Card/keep.txt", "k");
    }
    int yesKey() const { return shell::shellState().keyMap.slot(shell::KeySlot::kmYes); }

    test::FakeEditorIo fakes{false};
    // Refers into fakes, so it must be declared after it.
    test::EditorIo& io = fakes.io();
    test::TempDeviceRoot root;
};

TEST_F(EditorServices, ATreeIsDeletedOnlyAfterAYes) {
    // Any key but yes refuses the whole tree, and the file deepest in it must still exist.
    io.keys = {'x'};
    EXPECT_EQ(shell::deleteTree(u"\\SD Card\\Autorun\\"), 0);
    EXPECT_EQ(io.spoken, std::vector<std::string>{"m488."});
    EXPECT_TRUE(fs::exists(root.host("SD Card/Autorun/Pod/b.txt")));

    io.keys = {yesKey()};
    EXPECT_EQ(shell::deleteTree(u"\\SD Card\\Autorun\\"), 1);
    EXPECT_FALSE(fs::exists(root.host("SD Card/Autorun")));
    EXPECT_TRUE(fs::exists(root.host("SD Card/keep.txt")));
    // The yes is remembered, and the next test shows what follows: the question m488 is not asked
    // again.
    EXPECT_EQ(shell::shellState().neighbours.flags.deleteTreeConfirmed, 1);
}

TEST_F(EditorServices, AConfirmedDeletionAsksOnlyForReadOnlyFiles) {
    shell::shellState().neighbours.flags.deleteTreeConfirmed = 1;
    ASSERT_TRUE(platform::setFileAttributes(u"\\SD Card\\Autorun\\Pod\\b.txt",
                                            platform::kAttributeReadOnly));
    io.keys = {'n'};
    // One refusal makes the result 0 although a.txt is already gone, so 0 does not mean that
    // nothing was deleted.
    EXPECT_EQ(shell::deleteTree(u"\\SD Card\\Autorun"), 0);
    EXPECT_EQ(io.spoken, std::vector<std::string>{"m861. b.txt"});
    EXPECT_FALSE(fs::exists(root.host("SD Card/Autorun/a.txt")));  // the walk went on
    EXPECT_TRUE(fs::exists(root.host("SD Card/Autorun/Pod/b.txt")));

    io.keys = {yesKey()};
    EXPECT_EQ(shell::deleteTree(u"\\SD Card\\Autorun"), 1);
    EXPECT_FALSE(fs::exists(root.host("SD Card/Autorun")));
    // A folder that does not exist gives 0 as well.
    EXPECT_EQ(shell::deleteTree(u"\\SD Card\\Nothing\\"), 0);
}

TEST_F(EditorServices, FreeSpaceIsSaidInBinaryUnits) {
    struct Case {
        uint64_t bytes;
        std::string said;
    };
    // Units with a zero count are left out. The first size is 3 GiB, 5 MiB, no KiB and 7 bytes, so
    // nothing is said for KiB; 1024 bytes are just 1 with m164.
    const Case cases[] = {
        {(3ull << 30) + (5ull << 20) + 7, "m161. SD Card 3 m162. 5 m163. 7 m165."},
        {1024, "m161. SD Card 1 m164."},
    };
    for (const Case& c : cases) {
        io.spoken.clear();
        platform::sim::setFreeSpace(u"SD Card", c.bytes);
        // Only the drive part of the path matters here; no folder Ksiazki was made on the card.
        shell::speakFreeSpace(u"\\SD Card\\Ksiazki\\");
        ASSERT_EQ(io.spoken.size(), 1u);
        EXPECT_EQ(io.spoken[0], c.said);
    }
    platform::sim::clearFreeSpace();

    io.spoken.clear();
    shell::speakFreeSpace(u"\\USB HD\\");  // not there: the flash instead, as the current folder
    ASSERT_EQ(io.spoken.size(), 1u);
    // The flash has no fixed free space in this test, so just the beginning is compared: rfind
    // with position 0 finds the text at the very start or nowhere.
    EXPECT_EQ(io.spoken[0].rfind("m161. Flashdisk", 0), 0u) << io.spoken[0];
    EXPECT_EQ(utf16ToUtf8(shell::shellState().parameters.currentFolder.data()), "\\Flashdisk\\");

    fs::remove_all(root.host("FlashDisk"));
    io.spoken.clear();
    // With the flash gone too there is nothing to fall back on, and m888 is said alone.
    shell::speakFreeSpace(u"\\USB HD\\");
    EXPECT_EQ(io.spoken, std::vector<std::string>{"m888."});
}

// The reading mode picks the voice that changes. The system voice goes from 95 to 100, not 105;
// the reading voice from 5 to 0, not -5, and then to 10. Each step also hands the clamped speed to
// the speech, seen in io.speeds.
TEST_F(EditorServices, TempoKeysStepTheActiveVoiceWithinItsRange) {
    shell::ShellState& s = shell::shellState();
    s.parameters.systemVoiceSpeed = 95;
    s.parameters.readingVoiceSpeed = 5;
    s.spokenTexts.readingMode = 0;
    shell::increaseTempoOrPitch(10);
    s.spokenTexts.readingMode = 1;
    shell::decreaseTempoOrPitch(10);
    shell::increaseTempoOrPitch(10);
    s.spokenTexts.readingMode = 0;
    EXPECT_EQ(s.parameters.systemVoiceSpeed, 100);
    EXPECT_EQ(s.parameters.readingVoiceSpeed, 10);
    EXPECT_EQ(io.speeds, (std::vector<int>{100, 0, 10}));
}

}  // namespace
