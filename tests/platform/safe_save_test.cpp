// Safe saves and full drives: a save replaces the file whole or not at all, its temporary never
// lists and never outlives a failure, and a drive given a free-space figure fills up for real.

#include "platform/storage/safe_file_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/settings.h"
#include "platform/storage/disk_space.h"
#include "platform/storage/file_search.h"
#include "platform/storage/files.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// Every host name in a folder, hidden ones included: what a listing must not show is here.
std::set<std::string> hostNames(const std::string& folder) {
    // Reads the folder past the platform's own search, so it neither hides temporaries nor sweeps
    // them away.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Lists a folder as a program on the device sees it. start already delivers the first entry, so
// the loop stores before it calls next; a search that finds nothing gives an empty set. Listing
// also removes leftover temporaries, so its place among host checks matters.
std::set<std::u16string> listed(const std::u16string& folder) {
    std::set<std::u16string> names;
    FileSearch search;
    FindData entry;
    std::u16string pattern = folder + u"\\*";
    for (bool more = search.start(pattern.c_str(), entry); more; more = search.next(entry))
        names.insert(entry.name);
    return names;
}

// A failed query gives the greatest value, which cannot be mistaken for one of the small figures
// the tests expect.
uint64_t freeBytes(const char16_t* path) {
    DiskSpace space;
    return diskSpace(path, space) ? space.freeToCaller : UINT64_MAX;
}

// Each test starts with Config.INI holding "old settings", 12 bytes. Tests compare the device's
// view from listed with the host's view from notesOnHost to see what is hidden and what is really
// gone.
class SafeSave : public ::testing::Test {
protected:
    void SetUp() override { root.writeFile("FlashDisk/Notes/Config.INI", "old settings"); }
    // Runs even when an ASSERT has ended the test early, so a free-space figure does not reach the
    // next test.
    void TearDown() override { sim::clearFreeSpace(); }
    std::set<std::string> notesOnHost() const { return hostNames(root.host("FlashDisk/Notes")); }

    test::TempDeviceRoot root;
};

TEST_F(SafeSave, ReplacesTheFileWholeKeepingItsSpellingAndAttributes) {
    ASSERT_TRUE(
        setFileAttributes(u"\\FlashDisk\\Notes\\Config.INI", kAttributeHidden | kAttributeArchive));
    // The path is spelled differently from the file on the host, yet Config.INI must be replaced
    // under its own name, with no second file beside it.
    ASSERT_TRUE(replaceFile(u"\\flashdisk\\NOTES\\config.ini", std::string("new settings\n")));
    EXPECT_EQ(lastError(), 0u);
    EXPECT_EQ(root.readFile("FlashDisk/Notes/Config.INI"), "new settings\n");
    EXPECT_EQ(notesOnHost(), (std::set<std::string>{"Config.INI"}));
    EXPECT_EQ(fileAttributes(u"\\FlashDisk\\Notes\\Config.INI"),
              kAttributeHidden | kAttributeArchive);

    // A new file takes the spelling asked for and the default attributes, whatever an earlier
    // file of that name had.
    root.writeFile(".platform/attributes", "03 FlashDisk/Notes/New.txt\n");
    // Setting the root again makes the platform read the attributes line just written by hand.
    sim::setRoot(root.path());
    // An empty text is a valid save and leaves a file of no bytes.
    ASSERT_TRUE(replaceFile(u"\\FlashDisk\\Notes\\New.txt", std::string()));
    EXPECT_EQ(root.readFile("FlashDisk/Notes/New.txt"), "");
    EXPECT_EQ(fileAttributes(u"\\FlashDisk\\Notes\\New.txt"), kAttributeArchive);
}

TEST_F(SafeSave, AFailedSaveSaysWhyLeavesTheOldFileAndNoTemporary) {
    root.writeFile("FlashDisk/Notes/Locked.txt", "locked");
    ASSERT_TRUE(setFileAttributes(u"\\FlashDisk\\Notes\\Locked.txt", kAttributeReadOnly));
    root.makeFolder("FlashDisk/Notes/Sub");
    // The first five rows fail because of the path, the last two for lack of room. Since 0 stands
    // for no limit, the nearly empty drive has 1 byte.
    struct Row {
        const char* what;
        const char16_t* path;
        uint64_t freeOnFlash;  // 0: no limit
        uint32_t error;
    } rows[] = {
        {"folder missing", u"\\FlashDisk\\None\\x.txt", 0, kErrorPathNotFound},
        {"a folder", u"\\FlashDisk\\Notes\\Sub", 0, kErrorAccessDenied},
        {"read-only", u"\\FlashDisk\\Notes\\Locked.txt", 0, kErrorAccessDenied},
        {"a drive", u"\\FlashDisk", 0, kErrorAccessDenied},
        {"a bad name", u"\\FlashDisk\\Notes\\a?b", 0, kErrorInvalidName},
        {"drive full", u"\\FlashDisk\\Notes\\Config.INI", 10, kErrorDiskFull},
        {"drive empty", u"\\FlashDisk\\Notes\\Config.INI", 1, kErrorDiskFull},
    };
    std::set<std::string> before = notesOnHost();
    for (const Row& row : rows) {
        if (row.freeOnFlash)
            sim::setFreeSpace(u"FlashDisk", row.freeOnFlash);
        // Clears the code, so the one checked below must come from this save and not from the row
        // before.
        setLastError(0);
        // The text has 26 bytes, too many for a drive with 10 or 1 free.
        EXPECT_FALSE(replaceFile(row.path, std::string("a new text longer than ten"))) << row.what;
        EXPECT_EQ(lastError(), row.error) << row.what;
        EXPECT_EQ(root.readFile("FlashDisk/Notes/Config.INI"), "old settings") << row.what;
        EXPECT_EQ(root.readFile("FlashDisk/Notes/Locked.txt"), "locked") << row.what;
        EXPECT_EQ(notesOnHost(), before) << row.what;
        if (row.freeOnFlash) {  // the space the temporary took is free again
            EXPECT_EQ(freeBytes(u"\\FlashDisk"), row.freeOnFlash) << row.what;
            sim::clearFreeSpace();
        }
    }
}

TEST_F(SafeSave, AWriterFailsForGoodOnceAWriteFailsAndLeavesNothingUncommitted) {
    {
        SafeFileWriter writer(u"\\FlashDisk\\Notes\\Config.INI");
        ASSERT_TRUE(writer.isOpen());
        ASSERT_TRUE(writer.write(std::string("half a")));
        // While the writer is open the host folder holds two files, but the device lists one.
        EXPECT_EQ(listed(u"\\FlashDisk\\Notes"), (std::set<std::u16string>{u"Config.INI"}));
        EXPECT_EQ(notesOnHost().size(), 2u);  // the temporary is there, unlisted
    }                                         // destroyed without commit
    EXPECT_EQ(notesOnHost(), (std::set<std::string>{"Config.INI"}));
    EXPECT_EQ(root.readFile("FlashDisk/Notes/Config.INI"), "old settings");

    // Written before the limit is set, so its 100 bytes are not taken from the 8.
    root.writeFile("FlashDisk/Spare.txt", std::string(100, 's'));
    sim::setFreeSpace(u"FlashDisk", 8);
    SafeFileWriter writer(u"\\FlashDisk\\Notes\\Config.INI");
    // Five bytes fit and leave 3, so the next five do not.
    ASSERT_TRUE(writer.write(std::string("12345")));
    EXPECT_FALSE(writer.write(std::string("67890")));
    EXPECT_EQ(lastError(), kErrorDiskFull);
    // Deleting the spare file frees 100 bytes. A writer that went on now would commit a text with
    // "67890" missing, so the failure has to stick.
    ASSERT_TRUE(deleteFile(u"\\FlashDisk\\Spare.txt"));  // room again: the save stays failed
    EXPECT_FALSE(writer.write(std::string("x")));
    EXPECT_EQ(lastError(), kErrorDiskFull);
    // With the code cleared, commit itself must report the reason of the earlier failure.
    setLastError(0);
    EXPECT_FALSE(writer.commit());
    EXPECT_EQ(lastError(), kErrorDiskFull);
    EXPECT_EQ(root.readFile("FlashDisk/Notes/Config.INI"), "old settings");
    EXPECT_EQ(notesOnHost(), (std::set<std::string>{"Config.INI"}));
    // The 8 bytes of the limit and the 100 of the deleted file; the 5 the temporary had taken are
    // back as well.
    EXPECT_EQ(freeBytes(u"\\FlashDisk"), 108u);
}

TEST_F(SafeSave, WriteAtOverwritesWrittenBytesOnlyAndAppendsGoOnAtTheEnd) {
    root.writeFile("FlashDisk/Spare.txt", std::string(100, 's'));
    // Of the 10 bytes the body takes 8 and the "!" takes 1. The two writeAt calls stay within what
    // is written and take none, so 1 is left.
    sim::setFreeSpace(u"FlashDisk", 10);
    SafeFileWriter writer(u"\\FlashDisk\\Notes\\Config.INI");
    ASSERT_TRUE(writer.write(std::string("....body")));
    ASSERT_TRUE(writer.writeAt(0, "HEAD", 4));
    // Goes to offset 8, the end of the text, although the write before it was at offset 0.
    ASSERT_TRUE(writer.write(std::string("!")));
    // Offsets 7 and 8 hold "y!", the last two of nine bytes, so the range ends exactly at the end
    // and is allowed.
    ASSERT_TRUE(writer.writeAt(7, "YZ", 2));  // the last bytes: no room taken
    EXPECT_EQ(freeBytes(u"\\FlashDisk"), 1u);
    EXPECT_TRUE(writer.commit());
    EXPECT_EQ(root.readFile("FlashDisk/Notes/Config.INI"), "HEADbodYZ");
    sim::clearFreeSpace();

    SafeFileWriter beyond(u"\\FlashDisk\\Notes\\Config.INI");
    ASSERT_TRUE(beyond.write(std::string("abc")));
    // The range would end at 4 with 3 bytes written. It is refused whole, and the commit below
    // fails because of it.
    EXPECT_FALSE(beyond.writeAt(2, "xy", 2));  // past what was written
    EXPECT_EQ(lastError(), kErrorInvalidParameter);
    EXPECT_FALSE(beyond.commit());
    EXPECT_EQ(root.readFile("FlashDisk/Notes/Config.INI"), "HEADbodYZ");
}

TEST_F(SafeSave, TemporariesOfThreadsNeverCollideAndLeftoversAreSwept) {
    constexpr int kThreads = 4, kSaves = 40;
    std::vector<std::thread> threads;
    // Each thread counts in its own element, so no lock is needed; the counts are read after the
    // joins.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            std::u16string path = u"\\FlashDisk\\Notes\\t" + std::u16string(1, u'0' + t) + u".txt";
            for (int i = 0; i < kSaves; ++i) {
                // Every save is one byte longer than the last, from 100 up to 139, in the thread's
                // own letter. The final check can thus tell the last save from an earlier one and
                // from another thread's.
                std::string text(static_cast<std::size_t>(100 + i), static_cast<char>('a' + t));
                if (!replaceFile(path.c_str(), text))
                    ++failures[t];
            }
        });
    }
    const std::set<std::u16string> real{u"Config.INI", u"t0.txt", u"t1.txt", u"t2.txt", u"t3.txt"};
    // Lists the folder 160 times while the threads save. A file may be absent early on, so only
    // foreign names count as wrong.
    for (int i = 0; i < kThreads * kSaves; ++i) {
        for (const std::u16string& name : listed(u"\\FlashDisk\\Notes"))
            ASSERT_EQ(real.count(name), 1u);  // never a temporary, while saves run
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
    for (int t = 0; t < kThreads; ++t) {
        std::string name = "FlashDisk/Notes/t" + std::to_string(t) + ".txt";
        EXPECT_EQ(root.readFile(name), std::string(100 + kSaves - 1, static_cast<char>('a' + t)));
    }

    // A process that dies mid-save leaves its temporary; the next look at the folder removes it,
    // while a save still open in this process keeps its own.
    ASSERT_EQ(test::runInChildProcess([] {
                  // The destructor would remove the temporary, so the child leaves through _exit.
                  // Status 7 shows that it got that far.
                  SafeFileWriter writer(u"\\FlashDisk\\Notes\\Config.INI");
                  if (!writer.isOpen() || !writer.write(std::string("cut short")))
                      return false;
                  ::_exit(7);  // no destructor runs
              }),
              7);
    // Config.INI, four thread files and one leftover make six. This count must come before the
    // listing, which sweeps the leftover and brings the host down to five.
    EXPECT_EQ(notesOnHost().size(), kThreads + 2u);
    EXPECT_EQ(listed(u"\\FlashDisk\\Notes").size(), kThreads + 1u);
    EXPECT_EQ(notesOnHost().size(), kThreads + 1u);
    SafeFileWriter open(u"\\FlashDisk\\Notes\\Other.txt");
    ASSERT_TRUE(open.isOpen());
    EXPECT_EQ(listed(u"\\FlashDisk\\Notes").size(), kThreads + 1u);
    // Six again: the temporary of Other.txt belongs to an open writer, so the listing above hid it
    // but did not remove it.
    EXPECT_EQ(notesOnHost().size(), kThreads + 2u);  // ours stays while it is open
    open.discard();
    EXPECT_EQ(notesOnHost().size(), kThreads + 1u);
}

TEST_F(SafeSave, RemovingAFolderThatListsEmptyIgnoresLeftoverTemporaries) {
    root.makeFolder("FlashDisk/Notes/Gone");
    // The return type is written out because the body ends in _exit and has no return statement to
    // take it from.
    ASSERT_EQ(test::runInChildProcess([]() -> bool {
                  SafeFileWriter writer(u"\\FlashDisk\\Notes\\Gone\\x.txt");
                  ::_exit(writer.isOpen() ? 0 : 1);
              }),
              0);
    // The host folder still holds the temporary, so a plain removal of an empty folder would fail
    // here.
    EXPECT_EQ(hostNames(root.host("FlashDisk/Notes/Gone")).size(), 1u);
    EXPECT_TRUE(removeDirectory(u"\\FlashDisk\\Notes\\Gone"));
}

TEST_F(SafeSave, CopyIsASafeSaveThatKeepsTheSourceTime) {
    root.writeFile("FlashDisk/Book.txt", std::string(5000, 'b'));
    // The 5000 bytes do not fit into 4000, so the copy fails partway and must give back what it
    // took.
    sim::setFreeSpace(u"FlashDisk", 4000);
    EXPECT_FALSE(copyFile(u"\\FlashDisk\\Book.txt", u"\\FlashDisk\\Notes\\Config.INI", false));
    EXPECT_EQ(lastError(), kErrorDiskFull);
    EXPECT_EQ(root.readFile("FlashDisk/Notes/Config.INI"), "old settings");
    EXPECT_EQ(notesOnHost(), (std::set<std::string>{"Config.INI"}));
    EXPECT_EQ(freeBytes(u"\\FlashDisk"), 4000u);

    // The copy needs room for all 5000 bytes while the old 12 are still there, since the old file
    // goes only when the new one is complete.
    sim::setFreeSpace(u"FlashDisk", 6000);
    ASSERT_TRUE(copyFile(u"\\FlashDisk\\Book.txt", u"\\FlashDisk\\Notes\\Config.INI", false));
    EXPECT_EQ(root.readFile("FlashDisk/Notes/Config.INI"), std::string(5000, 'b'));
    // 6000 - 5000 + 12 leaves 1012 bytes.
    EXPECT_EQ(freeBytes(u"\\FlashDisk"), 6000u - 5000u + 12u);  // the old file's bytes came back
    FileTimes source, copy;
    ASSERT_TRUE(fileTimes(u"\\FlashDisk\\Book.txt", source));
    ASSERT_TRUE(fileTimes(u"\\FlashDisk\\Notes\\Config.INI", copy));
    // Whole-number division drops the last four digits, so a small loss of precision in storing
    // the time does not count.
    EXPECT_EQ(copy.lastWrite / 10000, source.lastWrite / 10000);
}

// What the device could not read is copied beside the file once, the newest copy replacing an
// older one; the file itself stays as it was.
TEST_F(SafeSave, AnUnreadableFileIsKeptBesideItAsBad) {
    root.writeFile("FlashDisk/Notes/Config.INI.bad", "older damage");
    ASSERT_TRUE(keepUnreadableCopy(u"\\FlashDisk\\Notes\\Config.INI"));
    EXPECT_EQ(root.readFile("FlashDisk/Notes/Config.INI.bad"), "old settings");
    EXPECT_EQ(root.readFile("FlashDisk/Notes/Config.INI"), "old settings");
    EXPECT_EQ(notesOnHost(), (std::set<std::string>{"Config.INI", "Config.INI.bad"}));
    // With no source file there is nothing to keep, and the call reports the missing file.
    EXPECT_FALSE(keepUnreadableCopy(u"\\FlashDisk\\Notes\\none.vdl"));
    EXPECT_EQ(lastError(), kErrorFileNotFound);
}

TEST(FreeSpace, WritesUseTheDriveAndDeletionsCutsAndMovesGiveItBack) {
    test::TempDeviceRoot root;
    root.makeFolder("SD Card");
    sim::setFreeSpace(u"FlashDisk", 100);
    {
        File file = File::open(u"\\FlashDisk\\a.bin", Access::ReadWrite, Disposition::CreateNew);
        ASSERT_TRUE(file.isOpen());
        uint32_t done = 0;
        ASSERT_TRUE(file.write(std::string(60, 'x').data(), 60, &done));
        EXPECT_EQ(freeBytes(u"\\FlashDisk"), 40u);
        ASSERT_TRUE(file.seek(0, SeekFrom::Begin));
        // Bytes 0 to 59 are overwritten, so the file does not grow and the free 40 stay as they
        // are.
        ASSERT_TRUE(file.write(std::string(60, 'y').data(), 60, &done));  // in place: no growth
        EXPECT_EQ(freeBytes(u"\\FlashDisk"), 40u);
        // The position is now 60, the end of the file, so all 50 bytes would be growth. The first
        // 40 are written and the call still returns false; a caller must look at done to learn how
        // much went in.
        EXPECT_FALSE(file.write(std::string(50, 'z').data(), 50, &done));
        EXPECT_EQ(lastError(), kErrorDiskFull);
        EXPECT_EQ(done, 40u);  // what fitted went
        EXPECT_EQ(freeBytes(u"\\FlashDisk"), 0u);
        ASSERT_TRUE(file.seek(30, SeekFrom::Begin));
        // Cuts the file at the current position, 30. It had grown to 100 bytes, so 70 become free.
        ASSERT_TRUE(file.setEnd());
        EXPECT_EQ(freeBytes(u"\\FlashDisk"), 70u);
    }
    EXPECT_EQ(root.readFile("FlashDisk/a.bin"), std::string(30, 'y'));

    // A move to a full drive is refused; a move within the drive costs nothing.
    sim::setFreeSpace(u"SD Card", 20);
    // The file has 30 bytes and the card 20 free. The source must survive the refusal, as the next
    // move uses it.
    EXPECT_FALSE(moveFile(u"\\FlashDisk\\a.bin", u"\\SD Card\\a.bin"));
    EXPECT_EQ(lastError(), kErrorDiskFull);
    EXPECT_EQ(freeBytes(u"\\SD Card"), 20u);
    ASSERT_TRUE(moveFile(u"\\FlashDisk\\a.bin", u"\\FlashDisk\\c.bin"));
    sim::setFreeSpace(u"SD Card", 50);
    // Taken after the move within the drive, so the difference below is due to the move to the
    // card alone: 30 bytes leave the flash drive and take the card from 50 to 20.
    uint64_t flash = freeBytes(u"\\FlashDisk");
    ASSERT_TRUE(moveFile(u"\\FlashDisk\\c.bin", u"\\SD Card\\c.bin"));
    EXPECT_EQ(freeBytes(u"\\SD Card"), 20u);
    EXPECT_EQ(freeBytes(u"\\FlashDisk"), flash + 30);
    ASSERT_TRUE(deleteFile(u"\\SD Card\\c.bin"));
    EXPECT_EQ(freeBytes(u"\\SD Card"), 50u);
    // This test has no fixture to clear the figures for it.
    sim::clearFreeSpace();
}

}  // namespace
