// Directory search: the device's wildcard rules, sorted results, no platform files, and the
// attributes and sizes that come with each entry.

#include "platform/storage/file_search.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/settings.h"
#include "platform/storage/wildcard.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace platform;

// Tests the wildcard matcher by itself and then through FileSearch on a small folder of files and
// one subfolder. A search runs as names does it: start gives the first entry, and next gives
// further ones until it returns false. Entries are kept in the order they arrive, so comparing the
// lists checks the sorting too. When a call fails, lastError tells a search that ran out from one
// that never began.
std::vector<std::u16string> names(const char16_t* pattern) {
    std::vector<std::u16string> found;
    FileSearch search;
    FindData entry;
    for (bool more = search.start(pattern, entry); more; more = search.next(entry))
        found.push_back(entry.name);
    return found;
}

TEST(Wildcards, Table) {
    struct Row {
        const char16_t* name;
        const char16_t* pattern;
        bool matches;
    } rows[] = {
        {u"Upgrade 9.45 x.zip", u"Upgrade ?.?? *.zip", true},
        {u"Upgrade 9.5 x.zip", u"Upgrade ?.?? *.zip", false},
        {u"README", u"*.*", true},
        {u"README", u"**", true},
        {u"README", u"*", true},
        {u"a.MP3", u"*.mp3", true},
        {u"a.mp3.txt", u"*.mp3", false},
        {u"ŻÓŁW.txt", u"żółw.*", true},
        {u"abc", u"a?c", true},
        {u"ac", u"a?c", false},
        {u"abcbc", u"*bc", true},
        {u"", u"*", true},
        {u"x", u"", false},
    };
    // The message shows just the first unit of the name; for the empty name that is its
    // terminator, so the read stays in bounds.
    for (const Row& row : rows)
        EXPECT_EQ(matchesWildcard(row.name, row.pattern), row.matches)
            << std::string(row.name, row.name + 1) << " vs pattern row";
}

class Search : public ::testing::Test {
protected:
    void SetUp() override {
        root.writeFile("FlashDisk/Vondrel/b.vdl", "bb");
        root.writeFile("FlashDisk/Vondrel/A.VDL", "a");
        root.writeFile("FlashDisk/Vondrel/c.txt", "ccc");
        root.writeFile("FlashDisk/Vondrel/README", "readme");
        root.makeFolder("FlashDisk/Vondrel/Sounds");
        // Creates the .platform folder, so the listing of the root has something to leave out.
        root.writeFile(".platform/attributes", "");
    }
    test::TempDeviceRoot root;
};

TEST_F(Search, ListsEachMatchOnceSorted) {
    EXPECT_EQ(names(u"\\FlashDisk\\Vondrel\\*.VDL"),
              (std::vector<std::u16string>{u"A.VDL", u"b.vdl"}));
    // The order ignores case: by character code README would come before b.vdl.
    EXPECT_EQ(names(u"\\flashdisk\\vondrel\\*.*"),
              (std::vector<std::u16string>{u"A.VDL", u"b.vdl", u"c.txt", u"README", u"Sounds"}));
    EXPECT_EQ(names(u"\\FlashDisk\\Vondrel\\**").size(), 5u);
    EXPECT_EQ(names(u"\\*"), (std::vector<std::u16string>{u"FlashDisk"}));  // never .platform
}

TEST_F(Search, EntriesCarrySizesAndAttributes) {
    FileSearch search;
    FindData entry;
    ASSERT_TRUE(search.start(u"\\FlashDisk\\Vondrel\\*", entry));
    EXPECT_EQ(entry.name, u"A.VDL");
    EXPECT_EQ(entry.size, 1u);
    EXPECT_EQ(entry.attributes, kAttributeArchive);
    EXPECT_NE(entry.times.lastWrite, 0u);
    // next fills a separate entry, so when it fails, entry still holds the last one found.
    FindData rest;
    while (search.next(rest))
        entry = rest;
    // 18 marks a search that ran out after matches; one that finds nothing at all gives 2, as in
    // FailuresSayWhy.
    EXPECT_EQ(lastError(), 18u);
    EXPECT_EQ(entry.name, u"Sounds");
    EXPECT_EQ(entry.attributes, kAttributeFolder);
}

TEST_F(Search, PatternWithoutWildcardsFindsThatEntry) {
    FileSearch search;
    FindData entry;
    ASSERT_TRUE(search.start(u"\\FlashDisk\\VONDREL\\sounds", entry));
    EXPECT_EQ(entry.name, u"Sounds");
    EXPECT_TRUE(entry.attributes & kAttributeFolder);
    EXPECT_FALSE(search.next(entry));
    // The same object starts a second search after the first has ended.
    ASSERT_TRUE(search.start(u"\\FlashDisk\\Vondrel\\readme", entry));
    EXPECT_EQ(entry.name, u"README");
    EXPECT_EQ(entry.size, 6u);
}

TEST_F(Search, FailuresSayWhy) {
    // 2 means the folder is there but nothing matches, 3 that the folder or drive is missing, and
    // 161 that the path leaves the root or names the platform's own folder.
    struct Row {
        const char16_t* pattern;
        uint32_t error;
    } rows[] = {
        {u"\\FlashDisk\\Vondrel\\*.mp3", 2}, {u"\\FlashDisk\\Vondrel\\none.txt", 2},
        {u"\\FlashDisk\\Missing\\*.*", 3},   {u"\\SD Card\\*.*", 3},
        {u"\\FlashDisk\\..\\..\\*.*", 161},  {u"\\.platform\\*", 161},
    };
    for (const Row& row : rows) {
        FileSearch search;
        FindData entry;
        setLastError(0);
        EXPECT_FALSE(search.start(row.pattern, entry)) << row.error;
        EXPECT_EQ(lastError(), row.error);
    }
}

TEST_F(Search, HiddenStaysHiddenForTheNextRun) {
    ASSERT_TRUE(setFileAttributes(u"\\FlashDisk\\Vondrel\\c.txt", kAttributeHidden));
    platform::sim::setRoot(root.path());  // as a new process: nothing cached
    FileSearch search;
    FindData entry;
    ASSERT_TRUE(search.start(u"\\FlashDisk\\Vondrel\\c.*", entry));
    // Equality, not a bit test: the call replaced the default archive attribute instead of adding
    // to it. A hidden file is still found by a search.
    EXPECT_EQ(entry.attributes, kAttributeHidden);
}

}  // namespace
