// The registry: values survive into the next process, names ignore case, and a damaged store
// keeps what it can.

#include "platform/storage/registry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/last_error.h"
#include "platform/storage/attributes.h"
#include "platform/storage/disk_space.h"
#include "platform/storage/files.h"
#include "platform/base/settings.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace platform;

class Registry : public ::testing::Test {
protected:
    test::TempDeviceRoot root;
};

TEST_F(Registry, StringWrittenByOneProcessReadsBackInAnother) {
    // The write happens in a child process, so nothing it holds in memory can answer the read
    // below. Status 0 means that the function returned true.
    ASSERT_EQ(test::runInChildProcess([] {
                  return setRegistryString(u"HKLM\\Drivers\\USB\\FunctionDrivers",
                                           u"DefaultClientDriver", u"Serial_Class");
              }),
              0);
    sim::setRoot(root.path());  // nothing cached from before
    // The long name of the root key and the lower-case names must lead to the value stored under
    // HKLM.
    auto value =
        registryValue(u"hkey_local_machine\\drivers\\usb\\functiondrivers", u"defaultclientdriver");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, RegistryType::String);
    // The expected data is 12 characters and a terminator in two bytes each, 26 in all. The array
    // has one more zero, which the compiler adds to a literal and sizeof - 1 leaves out; the
    // explicit length is needed because the text contains zeros.
    const char expected[] = "S\0e\0r\0i\0a\0l\0_\0C\0l\0a\0s\0s\0\0\0";
    EXPECT_EQ(std::string(value->data.begin(), value->data.end()),
              std::string(expected, sizeof expected - 1));
}

TEST_F(Registry, DwordsReplaceAndDelete) {
    ASSERT_TRUE(setRegistryDword(u"HKLM\\System\\Audio", u"Mute", 1));
    // Other case and a closing backslash still name the same key, so this replaces the 1 and does
    // not add a second value.
    ASSERT_TRUE(setRegistryDword(u"HKLM\\SYSTEM\\Audio\\", u"MUTE", 0x01020304));
    auto value = registryValue(u"HKLM\\System\\Audio", u"Mute");
    ASSERT_TRUE(value);
    // A dword is stored low byte first: 0x01020304 becomes 4, 3, 2, 1.
    EXPECT_EQ(value->data, (std::vector<uint8_t>{4, 3, 2, 1}));
    ASSERT_TRUE(deleteRegistryValue(u"hklm\\system\\audio", u"mute"));
    EXPECT_FALSE(registryValue(u"HKLM\\System\\Audio", u"Mute"));
    // Code 2 is "file not found", which a missing value reports too.
    EXPECT_EQ(lastError(), 2u);
    EXPECT_FALSE(deleteRegistryValue(u"HKLM\\System\\Audio", u"Mute"));

    // A dword must have exactly four bytes. Two are refused with code 87, invalid parameter.
    RegistryValue bad;
    bad.type = RegistryType::Dword;
    bad.data = {1, 2};
    EXPECT_FALSE(setRegistryValue(u"HKLM\\X", u"Y", bad));
    EXPECT_EQ(lastError(), 87u);
}

TEST_F(Registry, DamagedStoreKeepsItsGoodLines) {
    // One good line, then four bad in different ways: no tabs, a g among the hex digits, an
    // unknown type 9, and a dword of two bytes.
    root.writeFile(".platform/registry",
                   "HKLM\\A\tGood\t4\t01000000\n"
                   "garbage line\n"
                   "HKLM\\A\tBadHex\t3\t0g\n"
                   "HKLM\\A\tBadType\t9\t00\n"
                   "HKLM\\A\tShortDword\t4\t0100\n");
    sim::setRoot(root.path());
    ASSERT_TRUE(registryValue(u"HKLM\\A", u"Good"));
    EXPECT_FALSE(registryValue(u"HKLM\\A", u"BadHex"));
    EXPECT_FALSE(registryValue(u"HKLM\\A", u"ShortDword"));
    // A write saves the whole store from the values that were understood, so the damaged lines are
    // gone from the file afterwards.
    ASSERT_TRUE(setRegistryDword(u"HKLM\\A", u"Other", 2));
    EXPECT_EQ(root.readFile(".platform/registry"),
              "HKLM\\A\tGood\t4\t01000000\nHKLM\\A\tOther\t4\t02000000\n");
}

// The stores live in the flash drive: when it is full a write fails with the drive's code and
// the stores stay as they were, with no temporary beside them.
TEST_F(Registry, AFullFlashDriveRefusesStoreWritesAndKeepsTheStores) {
    root.writeFile(".platform/registry", "HKLM\\A\tGood\t4\t01000000\n");
    root.writeFile("FlashDisk/a.txt", "a");
    sim::setRoot(root.path());
    // Ten bytes are fewer than either store's new text needs.
    sim::setFreeSpace(u"FlashDisk", 10);
    EXPECT_FALSE(setRegistryString(u"HKLM\\A", u"Name", u"a text too long for the drive"));
    EXPECT_EQ(lastError(), kErrorDiskFull);
    EXPECT_FALSE(setFileAttributes(u"\\FlashDisk\\a.txt", kAttributeHidden));
    EXPECT_EQ(lastError(), kErrorDiskFull);
    sim::clearFreeSpace();
    EXPECT_EQ(root.readFile(".platform/registry"), "HKLM\\A\tGood\t4\t01000000\n");
    EXPECT_FALSE(root.exists(".platform/attributes"));
    std::vector<std::string> left;  // the stores' lock files aside
    // The folder is read on the host, so a temporary would show up here.
    for (const auto& entry : std::filesystem::directory_iterator(root.host(".platform"))) {
        if (entry.path().extension() != ".lock")
            left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"registry"});
    // The refused Hidden must not linger in memory either: the file still answers with the default
    // attribute.
    EXPECT_EQ(fileAttributes(u"\\FlashDisk\\a.txt"), kAttributeArchive);
}

}  // namespace
