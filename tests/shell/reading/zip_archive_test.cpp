// Archives on the device: item names and sizes, extraction through the safe save, the names
// and sizes refused before anything is written, and damaged archives.

#include "shell/reading/unzip_archive.h"
#include "shell/reading/zip_archive.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/storage/disk_space.h"
#include "tests/shell/reading/zip_writer.h"
#include "tests/support/temp_device_root.h"

namespace {

namespace fs = std::filesystem;

// Makes zip archives in a temporary device root and runs the shell's listing, checking, extraction
// and in-memory reading on them. Archives are written through host paths, while the code under
// test gets device paths to the same files. Each test then looks at the return value and at what
// is, or is not, in the folders afterwards.
class ZipArchives : public testing::Test {
protected:
    void SetUp() override {
        root.makeFolder("SD Card");
        // FlashDisk has to exist, so that an item named ../FlashDisk/x would have a real folder to
        // land in if it were let through.
        root.makeFolder("FlashDisk");
    }
    test::TempDeviceRoot root;
};

TEST_F(ZipArchives, ItemsAreListedAndExtractedUnderTheFolder) {
    // The last name is given as UTF-8 bytes and looked up as UTF-16 below. Its literal is split
    // because the c that follows would otherwise be read as another hex digit of \x85.
    ASSERT_TRUE(
        test::writeZip(root.host("SD Card/u.zip"), {{"Autorun/start.txt", "start"},
                                                    {"Nowy/", ""},
                                                    {"Nowy/plik.txt", std::string(200000, 'p')},
                                                    {"Za\xC5\x82\xC4\x85"
                                                     "cznik.txt",
                                                     "z"}}));
    auto archive = shell::ZipArchive::open(u"\\SD Card\\u.zip");
    ASSERT_NE(archive, nullptr);
    // The folder entry counts as an item, and indexes follow the order of writing.
    ASSERT_EQ(archive->count(), 4);
    EXPECT_TRUE(archive->item(1).isFolder);
    EXPECT_EQ(archive->item(2).size, 200000u);
    EXPECT_EQ(archive->find(u"Nowy/plik.txt"), 2);
    // Lookup is case-sensitive.
    EXPECT_EQ(archive->find(u"nowy/plik.txt"), -1);
    EXPECT_EQ(archive->find(u"Załącznik.txt"), 3);
    archive.reset();

    EXPECT_EQ(shell::unzipArchiveToFolder(u"\\SD Card\\u.zip", u"\\SD Card\\"), 1);
    EXPECT_EQ(root.readFile("SD Card/Autorun/start.txt"), "start");
    EXPECT_EQ(root.readFile("SD Card/Nowy/plik.txt"), std::string(200000, 'p'));
    EXPECT_EQ(root.readFile("SD Card/Załącznik.txt"), "z");
    // The archive lies in the folder it is unpacked into and must survive that.
    EXPECT_TRUE(fs::exists(root.host("SD Card/u.zip")));
}

TEST_F(ZipArchives, UnsafeNamesAreRefusedBeforeAnythingIsWritten) {
    const std::vector<std::string> unsafe = {"../FlashDisk/x", "/x",   "\\x",     "C:x",
                                             "a/../../x",      "a/..", "ok/\x01x"};
    for (const std::string& name : unsafe) {
        const std::string host = root.host("SD Card/bad.zip");
        fs::remove(host);
        // The good item comes first: if names were checked one by one during extraction, dobry.txt
        // would already be on the card when the bad name was met.
        ASSERT_TRUE(test::writeZip(host, {{"dobry.txt", "good"}, {name, "evil"}}));
        EXPECT_EQ(shell::checkArchive(u"\\SD Card\\bad.zip", u"\\SD Card\\"),
                  shell::ArchiveCheck::UnsafeName)
            << name;
        EXPECT_EQ(shell::unzipArchiveToFolder(u"\\SD Card\\bad.zip", u"\\SD Card\\"), 0) << name;
        EXPECT_FALSE(fs::exists(root.host("SD Card/dobry.txt"))) << name;
        EXPECT_FALSE(fs::exists(root.host("FlashDisk/x"))) << name;
        EXPECT_TRUE(fs::exists(host));
    }
    // Dots within a longer name, a leading ./ and a backslash between folders are all accepted;
    // only the names above are refused.
    for (const char16_t* safe : {u"a/b/c.txt", u"a\\b.txt", u"..a", u"a..b/c", u"./x"})
        EXPECT_TRUE(shell::safeItemName(safe));
}

TEST_F(ZipArchives, AnArchiveLargerThanTheFreeSpaceIsRefused) {
    ASSERT_TRUE(test::writeZip(root.host("SD Card/big.zip"), {{"a.txt", std::string(50000, 'a')}}));
    // The unpacked size is what counts: 50000 equal bytes deflate to far less than 40000, yet the
    // archive is refused.
    platform::sim::setFreeSpace(u"SD Card", 40000);
    EXPECT_EQ(shell::checkArchive(u"\\SD Card\\big.zip", u"\\SD Card\\"),
              shell::ArchiveCheck::TooLarge);
    EXPECT_EQ(shell::unzipArchiveToFolder(u"\\SD Card\\big.zip", u"\\SD Card\\"), 0);
    // The simulated limit is not part of the fixture, so the test lifts it itself. The checks
    // before it are EXPECT, which lets the test reach this line even when one fails.
    platform::sim::clearFreeSpace();
    EXPECT_FALSE(fs::exists(root.host("SD Card/a.txt")));
}

TEST_F(ZipArchives, DamagedOrMissingArchivesWriteNothing) {
    EXPECT_EQ(shell::ZipArchive::open(u"\\SD Card\\none.zip"), nullptr);
    root.writeFile("SD Card/not.zip", "PK not a zip at all");
    EXPECT_EQ(shell::checkArchive(u"\\SD Card\\not.zip", u"\\SD Card\\"),
              shell::ArchiveCheck::CannotOpen);
    root.writeFile("SD Card/empty.zip", "");
    EXPECT_EQ(shell::unzipArchiveToFolder(u"\\SD Card\\empty.zip", u"\\SD Card\\"), 0);

    // A stored item whose data is changed after writing: its checksum fails on extraction.
    const std::string host = root.host("SD Card/crc.zip");
    {
        // minizip is called directly because writeZip deflates; method 0 stores the content as it
        // is, so the marker can be found in the file's bytes.
        zipFile zip = zipOpen64(host.c_str(), APPEND_STATUS_CREATE);
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(zip, "first.txt", &info, nullptr, 0, nullptr, 0, nullptr, 0,
                                        0, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, "aaaa", 4), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
        ASSERT_EQ(zipOpenNewFileInZip64(zip, "second.txt", &info, nullptr, 0, nullptr, 0, nullptr,
                                        0, 0, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, "MARKMARKMARK", 12), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
        // zipClose writes the central directory, so the file is a complete archive only after
        // this.
        ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    }
    std::string bytes = root.readFile("SD Card/crc.zip");
    const std::size_t mark = bytes.find("MARKMARK");
    ASSERT_NE(mark, std::string::npos);
    // One byte is replaced by another, so sizes and offsets still hold and only the checksum
    // disagrees.
    bytes[mark] = 'X';
    root.writeFile("SD Card/crc.zip", bytes);
    // The result is 0 although the first item was extracted: failure here does not mean an
    // untouched folder, unlike a refusal by checkArchive.
    EXPECT_EQ(shell::unzipArchiveToFolder(u"\\SD Card\\crc.zip", u"\\SD Card\\Out"), 0);
    EXPECT_EQ(root.readFile("SD Card/Out/first.txt"), "aaaa");  // the walk stops at the damage
    EXPECT_FALSE(fs::exists(root.host("SD Card/Out/second.txt")));
    for (const auto& entry : fs::directory_iterator(root.host("SD Card/Out")))
        EXPECT_EQ(entry.path().filename(), "first.txt");  // no temporary left behind

    // Read into memory, the damaged item gives nothing either.
    auto archive = shell::ZipArchive::open(u"\\SD Card\\crc.zip");
    ASSERT_NE(archive, nullptr);
    // The old content shows that a read replaces the string instead of adding to it, and that a
    // failed read empties it.
    std::string read = "old";
    EXPECT_TRUE(archive->read(0, read, 100));
    EXPECT_EQ(read, "aaaa");
    EXPECT_FALSE(archive->read(1, read, 100));
    EXPECT_EQ(read, "");
}

TEST_F(ZipArchives, ItemsReadIntoMemoryUpToALimit) {
    const std::string big(200000, 'b');
    ASSERT_TRUE(test::writeZip(root.host("SD Card/m.zip"), {{"d/", ""}, {"d/big.txt", big}}));
    auto archive = shell::ZipArchive::open(u"\\SD Card\\m.zip");
    ASSERT_NE(archive, nullptr);
    std::string bytes;
    EXPECT_FALSE(archive->read(0, bytes, 1000));  // a folder
    // The limit is inclusive: one byte under the item's size is refused, the exact size is
    // accepted.
    EXPECT_FALSE(archive->read(1, bytes, big.size() - 1));
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(archive->read(1, bytes, big.size()));
    EXPECT_EQ(bytes, big);
    // There are two items, so index 2 is past the end and simply gives false.
    EXPECT_FALSE(archive->read(2, bytes, big.size()));
    EXPECT_FALSE(fs::exists(root.host("SD Card/d")));
}

}  // namespace
