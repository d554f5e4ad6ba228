// File operations by device path: the error numbers callers rely on, attributes that follow
// the file, and copies that never destroy the old target.

#include "platform/storage/files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/base/last_error.h"
#include "platform/base/settings.h"
#include "platform/storage/disk_space.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace platform;

// Exercises the file calls by device path: open files, whole-file operations, appends, attributes
// and error texts. Each test starts from a fresh root with a.txt and an empty Sub folder. Calls go
// in through device paths, which ignore letter case, and results are mostly checked through root,
// which sees the stored names and bytes. Refusals are checked twice over: by the number in
// lastError, read straight after the call, and by the files being unchanged afterwards. Calling
// sim::setRoot again with the same path drops cached attributes, so the next lookup has to read
// the store.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        root.writeFile("FlashDisk/Notes/a.txt", "alpha");
        root.makeFolder("FlashDisk/Notes/Sub");
    }
    test::TempDeviceRoot root;
};

TEST_F(Files, ReadWriteSeekAndCut) {
    // The folder is found although its case differs, while the new file keeps the name as given:
    // the last check reads it as Notes/B.TXT.
    File file = File::open(u"\\flashdisk\\notes\\B.TXT", Access::ReadWrite, Disposition::CreateNew);
    ASSERT_TRUE(file.isOpen());
    uint32_t done = 0;
    ASSERT_TRUE(file.write("hello world", 11, &done));
    EXPECT_EQ(done, 11u);
    uint64_t position = 0;
    // Five back from the end of 11 bytes is position 6, where "world" begins.
    ASSERT_TRUE(file.seek(-5, SeekFrom::End, &position));
    EXPECT_EQ(position, 6u);
    char buffer[16] = {};
    // Asking for 16 bytes with 5 left succeeds; the count tells how much of the buffer is filled.
    ASSERT_TRUE(file.read(buffer, sizeof buffer, &done));
    EXPECT_EQ(std::string(buffer, done), "world");
    // Reading at the end is a success with a count of 0, so a reader's loop must stop on the
    // count, not on a false return.
    ASSERT_TRUE(file.read(buffer, sizeof buffer, &done));
    EXPECT_EQ(done, 0u);  // end of file
    ASSERT_TRUE(file.seek(5, SeekFrom::Begin));
    // setEnd cuts at the current position, so the seek to 5 before it decides that "hello" is what
    // stays.
    ASSERT_TRUE(file.setEnd());
    uint64_t size = 0;
    ASSERT_TRUE(file.size(size));
    EXPECT_EQ(size, 5u);
    // A position before the start is refused with 131.
    EXPECT_FALSE(file.seek(-1, SeekFrom::Begin));
    EXPECT_EQ(lastError(), 131u);
    file.close();
    EXPECT_EQ(root.readFile("FlashDisk/Notes/B.TXT"), "hello");
}

TEST_F(Files, OpenDispositions) {
    // The rows run in order on one root and build on each other. The first OpenAlways creates
    // new.txt and reports 0; the second finds it and reports 183, though it opens all the same.
    // The b.txt row shows that OpenAlways creates a file even when only reading is asked for.
    struct Row {
        const char16_t* path;
        Access access;
        Disposition disposition;
        bool opens;
        uint32_t error;
    } rows[] = {
        {u"\\FlashDisk\\Notes\\a.txt", Access::Write, Disposition::CreateNew, false, 80},
        {u"\\FlashDisk\\Notes\\none.txt", Access::Read, Disposition::OpenExisting, false, 2},
        {u"\\FlashDisk\\Missing\\none.txt", Access::Read, Disposition::OpenExisting, false, 3},
        {u"\\FlashDisk\\Missing\\none.txt", Access::Write, Disposition::CreateAlways, false, 3},
        {u"\\FlashDisk\\Notes\\none.txt", Access::Read, Disposition::TruncateExisting, false, 2},
        {u"\\FlashDisk\\Notes\\Sub", Access::Read, Disposition::OpenExisting, false, 5},
        {u"\\FlashDisk\\Notes\\a.txt", Access::Read, Disposition::OpenExisting, true, 0},
        {u"\\FlashDisk\\Notes\\new.txt", Access::Write, Disposition::OpenAlways, true, 0},
        {u"\\FlashDisk\\Notes\\new.txt", Access::ReadWrite, Disposition::OpenAlways, true, 183},
        {u"\\FlashDisk\\Notes\\b.txt", Access::Read, Disposition::OpenAlways, true, 0},
    };
    for (const Row& row : rows) {
        // Clears the previous row's number, so the one read below belongs to this call.
        setLastError(0);
        File file = File::open(row.path, row.access, row.disposition);
        EXPECT_EQ(file.isOpen(), row.opens) << static_cast<int>(row.disposition);
        // Checked for successful opens too: 183 beside an open file is how a caller learns that
        // the file already existed.
        EXPECT_EQ(lastError(), row.error) << static_cast<int>(row.disposition);
    }
    EXPECT_EQ(root.readFile("FlashDisk/Notes/a.txt"), "alpha");  // nothing above touched it
}

TEST_F(Files, ReadOnlyRefusesWritingAndDeleting) {
    ASSERT_TRUE(setFileAttributes(u"\\FlashDisk\\Notes\\a.txt", kAttributeReadOnly));
    EXPECT_FALSE(File::open(u"\\FlashDisk\\Notes\\a.txt", Access::Write, Disposition::OpenExisting)
                     .isOpen());
    EXPECT_EQ(lastError(), 5u);
    // Read access alone does not get past the attribute, because this disposition would empty the
    // file.
    EXPECT_FALSE(
        File::open(u"\\FlashDisk\\Notes\\a.txt", Access::Read, Disposition::TruncateExisting)
            .isOpen());
    EXPECT_FALSE(deleteFile(u"\\FlashDisk\\Notes\\a.txt"));
    EXPECT_EQ(lastError(), 5u);
    // Source and target are the same read-only file, so a copy that emptied its target first would
    // lose the text checked below.
    EXPECT_FALSE(copyFile(u"\\FlashDisk\\Notes\\a.txt", u"\\FlashDisk\\Notes\\a.txt", false));
    EXPECT_TRUE(
        File::open(u"\\FlashDisk\\Notes\\a.txt", Access::Read, Disposition::OpenExisting).isOpen());
    EXPECT_EQ(root.readFile("FlashDisk/Notes/a.txt"), "alpha");

    ASSERT_TRUE(setFileAttributes(u"\\FlashDisk\\Notes\\a.txt", kAttributeNormal));
    // After an explicit reset the file reads as normal, not as the archive default of a file whose
    // attributes were never set.
    EXPECT_EQ(fileAttributes(u"\\FlashDisk\\Notes\\a.txt"), kAttributeNormal);
    EXPECT_TRUE(deleteFile(u"\\FlashDisk\\Notes\\a.txt"));
    EXPECT_FALSE(root.exists("FlashDisk/Notes/a.txt"));
}

// Appends land at the end of what is there, in a new file too; an entry the drive cannot take
// whole is not written at all, and a file the device may not write is refused.
TEST_F(Files, AppendAddsWholeEntriesOrNone) {
    // The other letter case must reach the existing a.txt, not start a second file beside it.
    ASSERT_TRUE(appendToFile(u"\\FlashDisk\\Notes\\A.TXT", " beta\n", 6));
    EXPECT_EQ(root.readFile("FlashDisk/Notes/a.txt"), "alpha beta\n");
    ASSERT_TRUE(appendToFile(u"\\FlashDisk\\Notes\\log.txt", "one\n", 4));
    ASSERT_TRUE(appendToFile(u"\\FlashDisk\\Notes\\log.txt", "two\n", 4));
    EXPECT_EQ(root.readFile("FlashDisk/Notes/log.txt"), "one\ntwo\n");
    EXPECT_EQ(fileAttributes(u"\\FlashDisk\\Notes\\log.txt"), kAttributeArchive);

    // With 5 bytes free, the 6 of "three\n" are refused whole, while the 5 of "four\n" just fit.
    // That append uses up the allowance, so a single byte more fails.
    sim::setFreeSpace(u"FlashDisk", 5);
    EXPECT_FALSE(appendToFile(u"\\FlashDisk\\Notes\\log.txt", "three\n", 6));
    EXPECT_EQ(lastError(), kErrorDiskFull);
    ASSERT_TRUE(appendToFile(u"\\FlashDisk\\Notes\\log.txt", "four\n", 5));
    EXPECT_FALSE(appendToFile(u"\\FlashDisk\\Notes\\log.txt", "x", 1));  // the five are used
    // Lifted before the refusals below, so that a full drive cannot be their cause.
    sim::clearFreeSpace();
    EXPECT_EQ(root.readFile("FlashDisk/Notes/log.txt"), "one\ntwo\nfour\n");

    ASSERT_TRUE(setFileAttributes(u"\\FlashDisk\\Notes\\log.txt", kAttributeReadOnly));
    struct Row {
        const char16_t* path;
        uint32_t error;
    } rows[] = {
        {u"\\FlashDisk\\Notes\\log.txt", kErrorAccessDenied},
        {u"\\FlashDisk\\Notes\\Sub", kErrorAccessDenied},
        {u"\\FlashDisk\\Missing\\log.txt", kErrorPathNotFound},
        {u"\\FlashDisk\\Notes\\bad|name", kErrorInvalidName},
    };
    for (const Row& row : rows) {
        EXPECT_FALSE(appendToFile(row.path, "x", 1));
        EXPECT_EQ(lastError(), row.error);
    }
    EXPECT_EQ(root.readFile("FlashDisk/Notes/log.txt"), "one\ntwo\nfour\n");
    // A refused append must not create the missing folder on its way.
    EXPECT_FALSE(root.exists("FlashDisk/Missing"));
}

TEST_F(Files, AttributesDefaultPersistAndFollowTheFile) {
    // Nothing is stored for these two yet, so this is what a file and a folder report by default.
    EXPECT_EQ(fileAttributes(u"\\FlashDisk\\Notes\\a.txt"), kAttributeArchive);
    EXPECT_EQ(fileAttributes(u"\\FlashDisk\\Notes\\Sub"), kAttributeFolder);
    EXPECT_EQ(fileAttributes(u"\\FlashDisk\\Notes\\none"), kInvalidAttributes);
    EXPECT_EQ(lastError(), 2u);

    // Set in another process, read here after the caches are gone.
    ASSERT_EQ(test::runInChildProcess([] {
                  return setFileAttributes(u"\\FlashDisk\\Notes\\a.txt",
                                           kAttributeHidden | kAttributeArchive) &&
                         setFileAttributes(u"\\FlashDisk\\Notes\\Sub", kAttributeHidden);
              }),
              0);
    // The lookups at the top of this test ran before the child wrote, so this process could still
    // answer from what it read then.
    platform::sim::setRoot(root.path());
    EXPECT_EQ(fileAttributes(u"\\FlashDisk\\Notes\\A.TXT"), kAttributeHidden | kAttributeArchive);

    ASSERT_TRUE(copyFile(u"\\FlashDisk\\Notes\\a.txt", u"\\FlashDisk\\c.txt", true));
    EXPECT_EQ(fileAttributes(u"\\FlashDisk\\c.txt"), kAttributeHidden | kAttributeArchive);
    // Moving the folder must carry along the attributes of what lies inside it, which are stored
    // by path: the entry for Notes/a.txt has to answer for Moved/a.txt.
    ASSERT_TRUE(moveFile(u"\\FlashDisk\\Notes", u"\\FlashDisk\\Moved"));
    EXPECT_EQ(fileAttributes(u"\\FlashDisk\\Moved\\a.txt"), kAttributeHidden | kAttributeArchive);
    // The child set only the hidden attribute on Sub; the folder attribute is there regardless of
    // what was set.
    EXPECT_EQ(fileAttributes(u"\\FlashDisk\\Moved\\Sub"), kAttributeHidden | kAttributeFolder);

    // A new file of an old name starts afresh.
    ASSERT_TRUE(deleteFile(u"\\FlashDisk\\c.txt"));
    // If deleting had left the stored entry behind, this new c.txt would come up hidden.
    File again = File::open(u"\\FlashDisk\\c.txt", Access::Write, Disposition::CreateNew);
    ASSERT_TRUE(again.isOpen());
    EXPECT_EQ(fileAttributes(u"\\FlashDisk\\c.txt"), kAttributeArchive);
}

TEST_F(Files, CorruptAttributeStoreKeepsItsGoodLines) {
    // A good line is a value, a space and a path. Between the two good ones stand a value that is
    // no number, an empty line, a value with too many bits and a value without a path; none of
    // them may stop the reading before the last line.
    root.writeFile(
        ".platform/attributes",
        "02 FlashDisk/Notes/a.txt\nzz broken\n\n7f too/many/bits\n03\n01 FlashDisk/Notes/Sub\n");
    platform::sim::setRoot(root.path());
    EXPECT_EQ(fileAttributes(u"\\FlashDisk\\Notes\\a.txt"), kAttributeHidden);
    // The stored 01 gives just the read-only part; the folder attribute is added at lookup.
    EXPECT_EQ(fileAttributes(u"\\FlashDisk\\Notes\\Sub"), kAttributeReadOnly | kAttributeFolder);
    ASSERT_TRUE(setFileAttributes(u"\\FlashDisk\\Notes\\Sub", 0));
    // Setting 0 drops the line for Sub, and the rewritten store no longer holds the broken lines
    // either, so one line is left.
    EXPECT_EQ(root.readFile(".platform/attributes"), "02 FlashDisk/Notes/a.txt\n");
}

TEST_F(Files, WholeFileOperationErrors) {
    // Makes Sub non-empty for the removal that must fail, and serves as the source for the copy
    // and move onto a.txt.
    root.writeFile("FlashDisk/Notes/Sub/inner.txt", "x");
    // An existing target gives 80 for a copy but 183 for a move or a new folder, so callers can't
    // test for one number. A missing last part gives 2, a missing folder before it 3. Since every
    // call is refused, each row meets the same files.
    struct Row {
        const char* what;
        std::function<bool()> call;
        uint32_t error;
    } rows[] = {
        {"delete missing", [] { return deleteFile(u"\\FlashDisk\\Notes\\none"); }, 2},
        {"delete in missing folder", [] { return deleteFile(u"\\FlashDisk\\None\\x"); }, 3},
        {"delete folder as file", [] { return deleteFile(u"\\FlashDisk\\Notes\\Sub"); }, 5},
        {"create existing folder", [] { return createDirectory(u"\\FlashDisk\\notes"); }, 183},
        {"create under missing", [] { return createDirectory(u"\\FlashDisk\\None\\x"); }, 3},
        {"remove non-empty", [] { return removeDirectory(u"\\FlashDisk\\Notes\\Sub"); }, 145},
        {"remove a file", [] { return removeDirectory(u"\\FlashDisk\\Notes\\a.txt"); }, 267},
        {"remove a drive", [] { return removeDirectory(u"\\FlashDisk"); }, 5},
        {"copy onto existing",
         [] {
             // The target is given as A.txt: a name differing only in case counts as existing.
             return copyFile(u"\\FlashDisk\\Notes\\Sub\\inner.txt", u"\\FlashDisk\\Notes\\A.txt",
                             true);
         },
         80},
        {"copy missing", [] { return copyFile(u"\\FlashDisk\\x", u"\\FlashDisk\\y", false); }, 2},
        {"move onto existing",
         [] {
             return moveFile(u"\\FlashDisk\\Notes\\Sub\\inner.txt", u"\\FlashDisk\\Notes\\a.txt");
         },
         183},
        {"move into missing",
         [] { return moveFile(u"\\FlashDisk\\Notes\\a.txt", u"\\FlashDisk\\None\\a.txt"); }, 3},
        {"escape the root", [] { return deleteFile(u"\\FlashDisk\\..\\..\\outside.txt"); }, 161},
    };
    for (const Row& row : rows) {
        // Without this, a call that failed without setting a number could pass on the one left by
        // the row before.
        setLastError(0);
        EXPECT_FALSE(row.call()) << row.what;
        EXPECT_EQ(lastError(), row.error) << row.what;
    }
    // The refused copy and move both aimed at a.txt, so its old text shows that neither touched
    // the target before giving up.
    EXPECT_EQ(root.readFile("FlashDisk/Notes/a.txt"), "alpha");
    EXPECT_TRUE(root.exists("FlashDisk/Notes/Sub/inner.txt"));
}

TEST_F(Files, CopyReplacesOnlyWhenCompleteAndMoveRenamesCase) {
    root.writeFile("FlashDisk/b.txt", "old target");
    // Passing false allows replacing. The target is found as b.txt, and the stored name keeps its
    // own case.
    ASSERT_TRUE(copyFile(u"\\FlashDisk\\Notes\\a.txt", u"\\FlashDisk\\B.TXT", false));
    EXPECT_EQ(root.readFile("FlashDisk/b.txt"), "alpha");
    FileTimes source, copy;
    ASSERT_TRUE(fileTimes(u"\\FlashDisk\\Notes\\a.txt", source));
    ASSERT_TRUE(fileTimes(u"\\FlashDisk\\b.txt", copy));
    // Integer division drops what is finer than a millisecond: 123456789 and 123450001 both give
    // 12345.
    EXPECT_EQ(copy.lastWrite / 10000, source.lastWrite / 10000);  // same millisecond

    // Ignoring case, source and target are the same file, so this must not be refused with 183 as
    // a move onto an existing file is.
    ASSERT_TRUE(moveFile(u"\\FlashDisk\\b.txt", u"\\FlashDisk\\B.txt"));
    EXPECT_TRUE(root.exists("FlashDisk/B.txt"));
    EXPECT_FALSE(root.exists("FlashDisk/b.txt"));
    EXPECT_EQ(root.readFile("FlashDisk/B.txt"), "alpha");
}

TEST_F(Files, ErrorTextsAndTheirSwitch) {
    std::u16string text;
    ASSERT_TRUE(errorText(2, text));
    EXPECT_EQ(text, u"The system cannot find the file specified.");
    ASSERT_TRUE(errorText(31, text));
    EXPECT_EQ(text, u"A device attached to the system is not functioning.");
    // A number without a text is reported by the return value.
    EXPECT_FALSE(errorText(4242, text));
    platform::sim::setErrorTextsAvailable(false);
    EXPECT_FALSE(errorText(2, text));
    // The test turns the texts back on itself, so that later tests in the process find them. The
    // check above is an EXPECT, which goes on after a failure; an ASSERT would return before this
    // line.
    platform::sim::setErrorTextsAvailable(true);
}

}  // namespace
