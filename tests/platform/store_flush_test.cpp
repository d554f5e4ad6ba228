// Deferred commits and the flush that makes them durable: a deferred commit puts the file in
// place like a synced one, and the flush checks its folders and carries a drive's failure.

#include "platform/storage/store_flush.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/storage/attributes.h"
#include "platform/storage/files.h"
#include "platform/storage/safe_file_writer.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

class StoreFlush : public ::testing::Test {
protected:
    void SetUp() override {
        root.writeFile("SD Card/Nowy/stary.txt", "old");
        root.writeFile("FlashDisk/plik.txt", "f");
    }
    test::TempDeviceRoot root;
};

TEST_F(StoreFlush, ADeferredCommitPutsTheFileInPlaceAndTheFlushSucceeds) {
    ASSERT_TRUE(setFileAttributes(u"\\SD Card\\Nowy\\stary.txt", kAttributeHidden));
    for (const char16_t* path : {u"\\SD Card\\Nowy\\nowy.txt", u"\\sd card\\NOWY\\STARY.TXT"}) {
        SafeFileWriter writer(path);
        ASSERT_TRUE(writer.write(std::string("new")));
        ASSERT_TRUE(writer.commit(Durability::Deferred));
    }
    EXPECT_EQ(root.readFile("SD Card/Nowy/nowy.txt"), "new");
    EXPECT_EQ(root.readFile("SD Card/Nowy/stary.txt"), "new");
    EXPECT_EQ(fileAttributes(u"\\SD Card\\Nowy\\stary.txt"), kAttributeHidden);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root.host("SD Card/Nowy")))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), 2u);  // no temporary left

    setLastError(kErrorAccessDenied);
    EXPECT_TRUE(flushFolders({u"\\SD Card", u"\\sd card\\nowy", u"\\FlashDisk"}));
    EXPECT_EQ(lastError(), kErrorSuccess);
    EXPECT_TRUE(flushFolders({}));
}

TEST_F(StoreFlush, AMissingFolderOrAFailingDriveFailsTheFlush) {
    struct Row {
        const char* what;
        std::vector<std::u16string> folders;
        uint32_t error;
    } rows[] = {
        {"missing", {u"\\SD Card", u"\\SD Card\\Brak"}, kErrorPathNotFound},
        {"a file", {u"\\FlashDisk\\plik.txt"}, kErrorPathNotFound},
        {"drive missing", {u"\\USB HD"}, kErrorPathNotFound},
        {"above the root", {u"\\..\\x"}, kErrorBadPathName},
    };
    for (const Row& row : rows) {
        setLastError(0);
        EXPECT_FALSE(flushFolders(row.folders)) << row.what;
        EXPECT_EQ(lastError(), row.error) << row.what;
    }
    sim::failNextFlush();
    EXPECT_FALSE(flushFolders({u"\\SD Card"}));
    EXPECT_EQ(lastError(), 31u);
    EXPECT_TRUE(flushFolders({u"\\SD Card"}));  // the hook holds one failure
}

}  // namespace
