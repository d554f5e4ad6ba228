// The file manager's operations on a scratch root: copies and moves that never lose a file (a
// paste onto itself or into its own sub-tree refused, hidden entries kept, a replaced target
// whole until its copy is, a move across drives deleting its source only after a whole copy),
// marks compared as paths, and a copy over an existing file cut at every byte.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/disk_space.h"
#include "platform/storage/files.h"
#include "shell/core/key_reading.h"
#include "shell/core/parameters.h"
#include "shell/core/shell_state.h"
#include "shell/editor/file_manager_run.h"
#include "shell/editor/file_operations.h"
#include "shell/editor/marked_entries.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/shell/editor/editor_fakes.h"
#include "tests/support/power_cut_loop.h"
#include "tests/support/temp_device_root.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Gives 0 when stat fails, so a missing file never looks like a real inode. A rename keeps the
// inode and a copy gets a new one, which is how a test tells the two apart.
ino_t inodeOf(const std::string& host) {
    struct stat st {};
    return ::stat(host.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Every file below a host folder, with its bytes, for comparing trees.
std::vector<std::pair<std::string, std::string>> treeOf(const std::string& host) {
    std::vector<std::pair<std::string, std::string>> files;
    // The iterator also returns names that begin with a dot. A folder gets a trailing "/" and
    // empty bytes, so an empty folder still counts and differs from an empty file of the same
    // name.
    for (const auto& item : fs::recursive_directory_iterator(host))
        files.emplace_back(
            fs::relative(item.path(), host).string() + (item.is_directory() ? "/" : ""),
            item.is_directory() ? "" : test::readHostFile(item.path().string()));
    // Directory iteration has no fixed order, so two equal trees compare equal only once sorted.
    std::sort(files.begin(), files.end());
    return files;
}

class FileOperations : public testing::Test {
protected:
    void SetUp() override {
        // This flag and the list of marks belong to the whole shell rather than to the fixture, so
        // a value left by one test would reach the next.
        shell::shellState().neighbours.flags.deleteTreeConfirmed = 0;
        shell::markedEntries().clear();
        root.makeFolder("FlashDisk/Notes/Archiwum/Pod");
        root.makeFolder("SD Card");
        root.writeFile("FlashDisk/Notes/a.txt", "aaa");
        root.writeFile("FlashDisk/Notes/b.txt", "bbbb");
        root.writeFile("FlashDisk/Notes/Archiwum/1.txt", "one");
        root.writeFile("FlashDisk/Notes/Archiwum/2.wav", std::string(3000, 'w'));
        root.writeFile("FlashDisk/Notes/Archiwum/.2.wav.marks", std::string(4000, 'm'));
        root.writeFile("FlashDisk/Notes/Archiwum/Pod/3.txt", "three");
        // treeOf does not see attributes; the folder copy test reads this one back from the copy.
        EXPECT_TRUE(platform::setFileAttributes(u"\\Flashdisk\\Notes\\Archiwum\\.2.wav.marks",
                                                platform::kAttributeHidden));
        run.setFolder(u"\\Flashdisk\\Notes\\");
    }
    void TearDown() override {
        // The simulated free space also outlives the fixture; left in place, it could make a later
        // test's copy fail for want of room.
        platform::sim::clearFreeSpace();
        shell::markedEntries().clear();
    }
    static int key(shell::KeySlot slot) { return test::FakeEditorIo::key(slot); }
    // A paste of `source` (a copy, or a move) into `folder` as the paste key does it.
    void paste(const std::u16string& source, bool move, const std::u16string& folder) {
        run.setFolder(folder);
        run.source = source;
        run.moveSource = move;
        shell::pasteAction(run);
    }

    test::FakeEditorIo fakes;
    // Refers into fakes, so it must stay declared after it: members are initialised in order of
    // declaration.
    test::EditorIo& io = fakes.io();
    test::TempDeviceRoot root;
    shell::FileManagerRun run;
};

TEST_F(FileOperations, APasteOntoItselfIsRefusedBeforeAnyQuestion) {
    const std::u16string notes = u"\\Flashdisk\\Notes\\";
    struct Case {
        bool move;
        bool marks;
        int yes;  // keys given, should anything ask
        std::string said;
    };
    // A refused copy says m349 and a refused move m351, whether the source comes from run.source
    // or from a mark.
    const Case cases[] = {
        {false, false, 2, "m349."},
        {true, false, 2, "m351."},
        {false, true, 2, "m349."},
        {true, true, 2, "m351."},
    };
    for (const Case& c : cases) {
        io.spoken.clear();
        // Two yes answers wait although none should be used. A question asked by mistake would
        // take one, and the queue's size below would no longer be 2.
        io.keys = {key(shell::KeySlot::kmYes), key(shell::KeySlot::kmYes)};
        shell::markedEntries().clear();
        if (c.marks) {
            // With marks, run.source is not set for the case; the mark names the source, and the
            // action called decides between move and copy.
            shell::markedEntries().add(notes + u"a.txt");
            run.setFolder(notes);
            c.move ? shell::cutMarkedAction(run) : shell::pasteAction(run);
        } else {
            paste(notes + u"a.txt", c.move, notes);
        }
        EXPECT_EQ(io.spoken, Texts{c.said}) << c.move << c.marks;
        EXPECT_EQ(io.keys.size(), 2u) << "a question was asked";
        EXPECT_EQ(root.readFile("FlashDisk/Notes/a.txt"), "aaa");
    }
}

TEST_F(FileOperations, AFolderIntoItsOwnSubTreeIsRefused) {
    const auto before = treeOf(root.host("FlashDisk/Notes"));
    paste(u"\\Flashdisk\\Notes\\Archiwum", false, u"\\Flashdisk\\Notes\\Archiwum\\Pod\\");
    // Here the target is the source folder itself, spelled in another case, so the refusal depends
    // on comparing paths without regard to case.
    paste(u"\\Flashdisk\\Notes\\Archiwum", true, u"\\FLASHDISK\\notes\\archiwum\\");
    EXPECT_EQ(io.spoken, (Texts{"m349.", "m862."}));
    // The snapshot covers all of Notes, so a half-made copy inside Pod would show as well as a
    // lost file.
    EXPECT_EQ(treeOf(root.host("FlashDisk/Notes")), before);
}

TEST_F(FileOperations, AFolderCopyTakesHiddenEntriesWithTheirAttributes) {
    // Calls the copy below the paste action, so no question is involved; the last argument
    // withholds leave to replace.
    ASSERT_TRUE(shell::copyEntryTo(u"\\Flashdisk\\Notes\\Archiwum", u"\\SD Card\\Archiwum", false));
    EXPECT_EQ(treeOf(root.host("SD Card/Archiwum")), treeOf(root.host("FlashDisk/Notes/Archiwum")));
    EXPECT_EQ(
        platform::fileAttributes(u"\\SD Card\\Archiwum\\.2.wav.marks") & platform::kAttributeHidden,
        platform::kAttributeHidden);
    // A second copy without leave to replace changes nothing.
    EXPECT_FALSE(
        shell::copyEntryTo(u"\\Flashdisk\\Notes\\a.txt", u"\\Flashdisk\\Notes\\b.txt", false));
    EXPECT_EQ(root.readFile("FlashDisk/Notes/b.txt"), "bbbb");
}

TEST_F(FileOperations, AReplacedFolderIsSwappedInWholeAndNothingIsLeftBeside) {
    root.makeFolder("SD Card/Archiwum");
    // The source has no old.txt, so a merge instead of a replacement would leave this name in the
    // target and the trees would differ.
    root.writeFile("SD Card/Archiwum/old.txt", "old");
    io.keys = {key(shell::KeySlot::kmYes)};
    paste(u"\\Flashdisk\\Notes\\Archiwum", false, u"\\SD Card\\");
    // m352 with the folder's name is the question that the queued yes answers; m355 follows once
    // the copy is done.
    EXPECT_EQ(io.spoken, (Texts{"Archiwum m352.", "m355."}));
    EXPECT_EQ(treeOf(root.host("SD Card/Archiwum")), treeOf(root.host("FlashDisk/Notes/Archiwum")));
    // Lists the drive itself, dot names included: a temporary copy or a set-aside old folder would
    // appear as a second name.
    Texts names;
    for (const auto& item : fs::directory_iterator(root.host("SD Card")))
        names.push_back(item.path().filename().string());
    EXPECT_EQ(names, Texts{"Archiwum"});
}

TEST_F(FileOperations, AMoveWithinADriveIsARenameAndAcrossDrivesACheckedCopy) {
    // Taken before the move, because the path no longer exists after it. The same number at the
    // target shows that the file was renamed, not copied.
    const ino_t inode = inodeOf(root.host("FlashDisk/Notes/a.txt"));
    root.makeFolder("FlashDisk/Inne");
    paste(u"\\Flashdisk\\Notes\\a.txt", true, u"\\Flashdisk\\Inne\\");
    EXPECT_EQ(inodeOf(root.host("FlashDisk/Inne/a.txt")), inode);
    EXPECT_FALSE(root.exists("FlashDisk/Notes/a.txt"));

    // The source tree is recorded first, since a successful move leaves nothing to compare the
    // target with.
    const auto tree = treeOf(root.host("FlashDisk/Notes/Archiwum"));
    paste(u"\\Flashdisk\\Notes\\Archiwum", true, u"\\SD Card\\");
    EXPECT_EQ(treeOf(root.host("SD Card/Archiwum")), tree);
    EXPECT_FALSE(root.exists("FlashDisk/Notes/Archiwum"));
    // The file's move ends with m350 and the folder's with m863.
    EXPECT_EQ(io.spoken, (Texts{"m350.", "m863."}));
}

TEST_F(FileOperations, AMoveThatDoesNotFitKeepsTheWholeSourceAndLeavesNoPart) {
    const auto tree = treeOf(root.host("FlashDisk/Notes/Archiwum"));
    // The 3000 and 4000 byte files would each fit alone but not together, so the tree as a whole
    // is what lacks room.
    platform::sim::setFreeSpace(u"SD Card", 5000);  // the tree holds 7011 bytes
    test::ErrorLogCapture errors;
    paste(u"\\Flashdisk\\Notes\\Archiwum", true, u"\\SD Card\\");
    EXPECT_EQ(io.spoken, Texts{"m862."});
    EXPECT_EQ(treeOf(root.host("FlashDisk/Notes/Archiwum")), tree);
    EXPECT_FALSE(root.exists("SD Card/Archiwum"));
    // The failure is logged once, not once for each file of the tree.
    EXPECT_EQ(errors.lines().size(), 1u);
}

TEST_F(FileOperations, AMarkedFolderWhoseTargetIsThereStaysWholeAndMarked) {
    // Not the same for all: a folder already there is neither merged nor replaced.
    root.makeFolder("SD Card/Archiwum");
    // The source's 1.txt holds "one", so either a merge or a replacement would change these bytes.
    root.writeFile("SD Card/Archiwum/1.txt", "other");
    shell::markedEntries().add(u"\\Flashdisk\\Notes\\Archiwum");
    run.setFolder(u"\\SD Card\\");
    io.keys = {'n'};
    shell::cutMarkedAction(run);
    // The deepest file stands for the source: a move that had begun to empty the folder could have
    // taken it.
    EXPECT_TRUE(root.exists("FlashDisk/Notes/Archiwum/Pod/3.txt"));
    EXPECT_EQ(root.readFile("SD Card/Archiwum/1.txt"), "other");
    EXPECT_EQ(shell::markedEntries().size(), 1u);  // the mark stays for another try
}

TEST_F(FileOperations, MarkedFilesMoveAndOneAlreadyThereKeepsItsMark) {
    root.makeFolder("SD Card/X");
    root.writeFile("SD Card/X/b.txt", "there");
    // a.txt has no namesake in X and b.txt has one, so a single run covers both a move and a
    // refusal.
    shell::markedEntries().add(u"\\Flashdisk\\Notes\\a.txt");
    shell::markedEntries().add(u"\\Flashdisk\\Notes\\b.txt");
    run.setFolder(u"\\SD Card\\X\\");
    io.keys = {'n'};
    shell::cutMarkedAction(run);
    EXPECT_EQ(root.readFile("SD Card/X/a.txt"), "aaa");
    EXPECT_EQ(root.readFile("SD Card/X/b.txt"), "there");
    EXPECT_EQ(root.readFile("FlashDisk/Notes/b.txt"), "bbbb");
    // Stops the test here if the list is empty, as at(0) needs an entry. Once a.txt's mark is
    // gone, b.txt moves from index 1 to 0.
    ASSERT_EQ(shell::markedEntries().size(), 1u);
    EXPECT_EQ(shell::markedEntries().at(0), u"\\Flashdisk\\Notes\\b.txt");
}

TEST_F(FileOperations, MarksCompareAsPaths) {
    // A list of its own, apart from the shell's shared one.
    shell::MarkedEntries marks;
    EXPECT_TRUE(marks.add(u"\\Flashdisk\\Notes\\A.txt"));
    EXPECT_TRUE(marks.contains(u"\\FLASHDISK\\notes\\a.TXT"));
    // A second spelling of a path already marked is a duplicate: add returns false and stores
    // nothing, which is why one remove then empties the list.
    EXPECT_FALSE(marks.add(u"\\flashdisk\\notes\\a.txt"));
    EXPECT_TRUE(marks.remove(u"\\flashdisk\\NOTES\\a.txt"));
    EXPECT_TRUE(marks.empty());
}

TEST_F(FileOperations, PowerCutDuringACopyOntoAnExistingFileLeavesOldOrNew) {
    // The source is 63 bytes and the old file 90, in different letters. A file overwritten in
    // place would keep a tail of "o", and a copy cut short would lack "end", so neither passes for
    // a whole version.
    const std::string source = std::string(60, 's') + "end";
    const std::string old = std::string(90, 'o');
    root.writeFile("FlashDisk/Notes/src.txt", source);
    root.makeFolder("SD Card/Notes");
    test::PowerCutLoop loop;
    loop.run = test::forkedSave([] {
        return shell::copyEntryTo(u"\\Flashdisk\\Notes\\src.txt", u"\\SD Card\\Notes\\src.txt",
                                  true);
    });
    // Puts the 90 old bytes back, so that a cut is judged against the old file and not against
    // what an earlier copy left.
    loop.restoreOld = [&] { root.writeFile("SD Card/Notes/src.txt", old); };
    // The source must stay whole too: a damaged one shows as a third version.
    loop.readBack = [&]() -> std::optional<std::string> {
        if (root.readFile("FlashDisk/Notes/src.txt") != source)
            return std::string("source damaged");
        return test::readDeviceFile(u"\\SD Card\\Notes\\src.txt");
    };
    loop.oldVersion = old;
    loop.newVersion = source;
    loop.listedFolders = {u"\\SD Card\\Notes", u"\\Flashdisk\\Notes"};
    const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, first "
                                        << (outcome.faults.empty() ? "" : outcome.faults[0]);
    // Without at least one cut, an empty list of faults would prove nothing.
    EXPECT_GT(outcome.cuts, 0u);
    // Some cuts must also fall before the new file takes the old one's place, or only the finished
    // state would have been seen.
    EXPECT_GT(outcome.readOld, 0u);
}

}  // namespace
