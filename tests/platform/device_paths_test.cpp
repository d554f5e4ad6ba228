// Device paths: case-insensitive components, normalisation and the paths that must be refused.

#include "platform/storage/device_paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <VStrings>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/base/last_error.h"
#include "tests/support/temp_device_root.h"

namespace {

using platform::resolveDevicePath;

// Gives each test its own device tree in a temporary host folder. The tests create entries there
// in one spelling, ask resolveDevicePath for them in another and compare the host path and flags
// that come back. The new tree already has a FlashDisk folder but no SD Card, which the test of
// missing entries relies on.
class DevicePaths : public ::testing::Test {
protected:
    test::TempDeviceRoot root;
};

TEST_F(DevicePaths, ComponentsMatchWithoutRegardToCase) {
    root.writeFile("FlashDisk/Vondrel/Languages/Polish/braille_table.vdl", "x");
    // The second field is the expected path below the root, in the spelling found on disk and not
    // the one asked for. Dots are folded as text: x does not exist, yet x\.. simply drops out.
    struct Row {
        const char16_t* path;
        const char* host;
    } rows[] = {
        {u"\\Flashdisk\\VONDREL\\languages\\polish\\BRAILLE_TABLE.VDL",
         "FlashDisk/Vondrel/Languages/Polish/braille_table.vdl"},
        {u"/flashdisk/vondrel/Languages/POLISH/braille_table.vdl",
         "FlashDisk/Vondrel/Languages/Polish/braille_table.vdl"},
        {u"\\FlashDisk\\.\\Vondrel\\x\\..\\Languages", "FlashDisk/Vondrel/Languages"},
        {u"\\\\FlashDisk\\\\Vondrel\\", "FlashDisk/Vondrel"},
    };
    for (const Row& row : rows) {
        auto path = resolveDevicePath(row.path);
        ASSERT_TRUE(path) << row.host;
        EXPECT_TRUE(path->exists) << row.host;
        EXPECT_EQ(path->relative, row.host);
        EXPECT_EQ(path->host, root.host(row.host));
    }
}

TEST_F(DevicePaths, ExactSpellingWinsThenFirstSorted) {
    // The three names differ only in case, so the test needs a host file system that keeps them as
    // separate files.
    root.writeFile("FlashDisk/notes.txt", "lower");
    root.writeFile("FlashDisk/NOTES.txt", "upper");
    root.writeFile("FlashDisk/Notes.TXT", "mixed");
    EXPECT_EQ(resolveDevicePath(u"\\FlashDisk\\Notes.TXT")->relative, "FlashDisk/Notes.TXT");
    // No exact spelling: byte order puts "NOTES.txt" first.
    EXPECT_EQ(resolveDevicePath(u"\\FlashDisk\\notes.TXT")->relative, "FlashDisk/NOTES.txt");
}

TEST_F(DevicePaths, PolishLettersFoldToo) {
    root.writeFile("FlashDisk/Notatki/Żółw.txt", "x");
    // Each letter of the name has the opposite case to the one on disk, so folding only ASCII
    // would miss three of the four.
    auto path = resolveDevicePath(u"\\FLASHDISK\\NOTATKI\\żÓŁW.TXT");
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->exists);
    EXPECT_EQ(path->relative, "FlashDisk/Notatki/Żółw.txt");
}

TEST_F(DevicePaths, MissingEntriesKeepTheirSpellingAndSayWhatIsMissing) {
    // A missing file is a result, not a refusal: the path comes back with its flags, so a caller
    // can tell a file that could be created from one whose folder is missing.
    auto file = resolveDevicePath(u"\\FlashDisk\\New.txt");
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->exists);
    EXPECT_TRUE(file->parentExists);
    EXPECT_EQ(file->relative, "FlashDisk/New.txt");

    auto deep = resolveDevicePath(u"\\SD Card\\Books\\a.mp3");
    ASSERT_TRUE(deep);
    EXPECT_FALSE(deep->exists);
    EXPECT_FALSE(deep->parentExists);  // no card in the slot
}

TEST_F(DevicePaths, UnsafeOrMalformedPathsAreRefused) {
    // 11 characters and 250 more make 261, one over the 260 of Windows' MAX_PATH.
    std::u16string tooLong = u"\\FlashDisk\\" + std::u16string(250, u'a');
    // The NUL is added as a separate character, because a literal converted to a string would end
    // at it.
    std::u16string withNul = std::u16string(u"\\FlashDisk\\a") + u'\0' + u"b";
    // The codes are Windows error numbers: 161 for a bad path, 206 for one too long, 123 for a
    // name with forbidden characters.
    struct Row {
        std::u16string path;
        uint32_t error;
    } rows[] = {
        {u"", 161},
        {withNul, 161},
        {u"\\FlashDisk\\..\\..\\outside.txt", 161},
        {u"\\..", 161},
        {u"\\.platform\\registry", 161},
        {u"\\.PLATFORM", 161},
        {tooLong, 206},
        {u"\\FlashDisk\\a*b.txt", 123},
        {u"\\FlashDisk\\a:b", 123},
    };
    for (const Row& row : rows) {
        // Cleared for each row, so that a code left by the row before cannot pass the check.
        platform::setLastError(0);
        EXPECT_FALSE(resolveDevicePath(row.path)) << row.error;
        EXPECT_EQ(platform::lastError(), row.error);
    }
    EXPECT_FALSE(resolveDevicePath(static_cast<const char16_t*>(nullptr)));
    EXPECT_EQ(platform::lastError(), 161u);
    // Climbing up and back down inside the root is fine.
    EXPECT_TRUE(resolveDevicePath(u"\\FlashDisk\\..\\SD Card\\x"));
}

// Lookups of names in another case go through a per-folder index; every change another
// process makes must show at once: changes quicker than the file system's clock step, and a
// change whose folder had its modification time put back by a tool.
TEST_F(DevicePaths, CaseBlindLookupSeesEveryChangeToTheFolder) {
    for (int i = 0; i < 300; ++i)
        root.writeFile("FlashDisk/Big/Track" + std::to_string(i) + ".mp3", "");
    // Asks with the folder in the wrong case as well, and gives "(none)" both for a refused path
    // and for one that does not exist.
    auto resolved = [](const std::string& name) {
        auto path = resolveDevicePath(u"\\flashdisk\\BIG\\" + utf8ToUtf16(name));
        return path && path->exists ? path->relative : std::string("(none)");
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the folder has settled
    EXPECT_EQ(resolved("TRACK7.MP3"), "FlashDisk/Big/Track7.mp3");
    // Each lookup follows its change without a pause, so several changes can share one
    // modification time and an index trusting that alone would answer with old names. Round 0
    // removes Track0 and renames Track100; the two ranges do not meet, and Track200 stays
    // untouched for the check after the loop.
    for (int i = 0; i < 50; ++i) {
        std::string n = std::to_string(i);
        root.writeFile("FlashDisk/Big/New" + n + ".txt", "");
        EXPECT_EQ(resolved("NEW" + n + ".TXT"), "FlashDisk/Big/New" + n + ".txt");
        std::filesystem::remove(root.host("FlashDisk/Big/Track" + n + ".mp3"));
        EXPECT_EQ(resolved("TRACK" + n + ".MP3"), "(none)");
        std::string renamed = std::to_string(100 + i);
        // Only the case changes, so an outdated index would still find a match; the spelling
        // returned shows whether the new name was seen.
        std::filesystem::rename(root.host("FlashDisk/Big/Track" + renamed + ".mp3"),
                                root.host("FlashDisk/Big/TRACK" + renamed + ".mp3"));
        EXPECT_EQ(resolved("track" + renamed + ".mp3"), "FlashDisk/Big/TRACK" + renamed + ".mp3");
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(resolved("TRACK200.MP3"), "FlashDisk/Big/Track200.mp3");  // indexed and trusted
    // Taken before Late.txt is made and put back afterwards, so the folder's modification time
    // looks unchanged. Its status change time still moves, as utimensat cannot set that one.
    struct stat before;
    ASSERT_EQ(::stat(root.host("FlashDisk/Big").c_str(), &before), 0);
    root.writeFile("FlashDisk/Big/Late.txt", "");
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, root.host("FlashDisk/Big").c_str(), times, 0), 0);
    EXPECT_EQ(resolved("LATE.TXT"), "FlashDisk/Big/Late.txt");
}

TEST_F(DevicePaths, DevicePathOfHostPathUnderTheRoot) {
    // The way back from host to device: the root is cut off, the slashes turn into backslashes and
    // one is put in front. A path outside the root gives an empty string.
    EXPECT_EQ(platform::devicePathOf(root.host("FlashDisk/Vondrel/a.txt")),
              u"\\FlashDisk\\Vondrel\\a.txt");
    EXPECT_EQ(platform::devicePathOf("/somewhere/else"), u"");
}

}  // namespace
