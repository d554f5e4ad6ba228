// Folder listings and file-name lists on a small device folder: every sort mode both ways, the
// pattern search, name lists read directly as the book library does, entry types.

#include "Ulmet.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <VStrings>

#include "common/entry_sort.h"
#include "platform/storage/attributes.h"
#include "platform/storage/files.h"
#include "tests/common/ulmet_test_root.h"

namespace {

namespace fs = std::filesystem;

// Reads through the accessors alone, in index order, and copies each name as UTF-8, so the result
// outlives the listing. A null listing counts zero entries and gives an empty vector.
std::vector<std::string> namesOf(const StorageEntries* entries) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < ul_getEntriesCount(entries); ++i)
        names.push_back(utf16ToUtf8(ul_getEntryName(ul_getEntry(entries, i))));
    return names;
}

// Goes through the structure's own fields, because callers may read count and names without any
// accessor; this keeps that layout under test.
std::vector<std::string> namesOf(const FileEntries& list) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < list.count; ++i)
        names.push_back(utf16ToUtf8(list.names[i]));
    return names;
}

// The five files differ in size, write time and name, so each of the sort modes 1 to 4 has exactly
// one right order. Changing a file here means working out the expected lists again.
class Listing : public ::testing::Test {
protected:
    void SetUp() override {
        ul_initReporting(0, test::kReportLog, test::kErrorLog);
        for (const char* folder : {"zeta", "Alpha", "mid"})
            m_root.makeFolder(std::string("FlashDisk/Books/") + folder);
        // Written in this order, one minute apart: c.txt is the oldest, README the newest.
        const std::pair<const char*, std::size_t> files[] = {
            {"c.txt", 5}, {"b.MP3", 100}, {"D.bmk", 33}, {"a.mp3", 64}, {"README", 17}};
        // Times are set by hand because files written in quick succession could share one.
        // Starting an hour back keeps all five in the past.
        auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const auto& file : files) {
            const std::string relative = std::string("FlashDisk/Books/") + file.first;
            m_root.writeFile(relative, std::string(file.second, 'x'));
            stamp += std::chrono::minutes(1);
            // This has to follow writeFile, since writing the content would set the time anew.
            fs::last_write_time(m_root.host(relative), stamp);
        }
    }
    // Null paths switch both logs off while m_root still exists; the member is destroyed only
    // after TearDown.
    void TearDown() override { ul_initReporting(0, nullptr, nullptr); }

    // The names are copied before the entries are freed, so the caller owns nothing but the
    // vector. A null listing fails the expectation but does no further harm, as counting and
    // freeing both accept null.
    std::vector<std::string> list(int mode, int descending, uint32_t exclude = 0,
                                  std::u16string folder = u"\\FlashDisk\\Books") {
        const char16_t* all[] = {u"*"};
        StorageEntries* entries =
            ul_findEntriesInDirectory(folder.c_str(), all, 1, exclude, mode, descending);
        EXPECT_NE(entries, nullptr);
        std::vector<std::string> names = namesOf(entries);
        ul_freeEntries(entries);
        return names;
    }

    test::UlmetTestRoot m_root;
};

using Names = std::vector<std::string>;

TEST_F(Listing, FoldersFirstByNameThenFilesByMode) {
    const Names folders = {"Alpha", "mid", "zeta"};
    struct Case {
        int mode;
        Names files;
    };
    // Mode 1 goes by name without regard to case, 2 by extension, 3 by write time and 4 by size.
    // In mode 2 README comes first with no extension, then bmk, mp3 and txt; a.mp3 and b.MP3 tie
    // there and fall back to the name. In mode 4 the sizes run 5, 17, 33, 64, 100.
    const Case cases[] = {
        {1, {"a.mp3", "b.MP3", "c.txt", "D.bmk", "README"}},
        {2, {"README", "D.bmk", "a.mp3", "b.MP3", "c.txt"}},
        {3, {"c.txt", "b.MP3", "D.bmk", "a.mp3", "README"}},
        {4, {"c.txt", "README", "D.bmk", "a.mp3", "b.MP3"}},
    };
    for (const Case& c : cases) {
        for (int descending : {0, 1}) {
            SCOPED_TRACE("mode " + std::to_string(c.mode) + " descending " +
                         std::to_string(descending));
            Names expected = folders;
            // Descending turns round the files alone: the folders stay in front and in ascending
            // order.
            if (descending)
                expected.insert(expected.end(), c.files.rbegin(), c.files.rend());
            else
                expected.insert(expected.end(), c.files.begin(), c.files.end());
            EXPECT_EQ(list(c.mode, descending), expected);
        }
    }
}

TEST_F(Listing, AccessorsAndEntryIndexes) {
    const char16_t* all[] = {u"*"};
    // The path differs in case from the folder made in SetUp and ends in a separator; neither may
    // keep it from being found.
    StorageEntries* entries = ul_findEntriesInDirectory(u"\\flashdisk\\BOOKS\\", all, 1, 0, 1, 0);
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(ul_getDirEntriesCount(entries), 3u);
    EXPECT_EQ(ul_getFileEntriesCount(entries), 5u);
    // Folders take the indexes 0 to 2 and files 3 to 7, so the folder count is also the index of
    // the first file. Index 8 is the first one past the end.
    StorageEntry* first = ul_getEntry(entries, ul_getDirEntriesCount(entries));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(utf16ToUtf8(ul_getEntryName(first)), "a.mp3");
    EXPECT_EQ(ul_getEntrySize(first), 64u);
    // Only the bit in question is compared, as an entry may carry other attributes too.
    EXPECT_EQ(ul_getEntryAttributes(first) & platform::kAttributeArchive,
              platform::kAttributeArchive);
    EXPECT_EQ(ul_getEntryAttributes(ul_getEntry(entries, 0)) & platform::kAttributeFolder,
              platform::kAttributeFolder);
    platform::SystemTime written{};
    EXPECT_EQ(ul_getEntryLastWriteTime(first, &written), 1);
    EXPECT_GE(written.year, 2024);
    EXPECT_EQ(ul_getEntry(entries, 8), nullptr);
    EXPECT_EQ(ul_getEntryLastWriteTime(first, nullptr), 0);
    ul_freeEntries(entries);  // the record too: AddressSanitizer reports a leak otherwise

    EXPECT_EQ(ul_getEntry(nullptr, 0), nullptr);
    EXPECT_EQ(ul_getEntriesCount(nullptr), 0u);
    EXPECT_EQ(ul_getEntryName(nullptr), nullptr);
    EXPECT_EQ(ul_getEntrySize(nullptr), 0u);
    EXPECT_EQ(ul_getEntryCreationTime(nullptr, &written), 0);
    ul_freeEntries(nullptr);
}

TEST_F(Listing, ExtensionModeOfTheFourFileCase) {
    // What remains is README, a.mp3, b.MP3 and c.txt, without folders, so the expected lists hold
    // files alone.
    for (const char* extra : {"D.bmk", "zeta", "Alpha", "mid"})
        fs::remove_all(m_root.host(std::string("FlashDisk/Books/") + extra));
    EXPECT_EQ(list(2, 0), (Names{"README", "a.mp3", "b.MP3", "c.txt"}));
    // The tie between the two mp3 files is reversed as well: descending is the exact mirror of
    // ascending.
    EXPECT_EQ(list(2, 1), (Names{"c.txt", "b.MP3", "a.mp3", "README"}));
    // For mode 0 only the number of entries is checked, so no order is promised here.
    EXPECT_EQ(list(0, 0).size(), 4u);
}

TEST_F(Listing, SizeModeSortsPast4GiBAndGivesTheLowWord) {
    for (const auto& big :
         {std::make_pair("huge.bin", (5ull << 30)), std::make_pair("big.bin", (4ull << 30) - 1)}) {
        m_root.writeFile(std::string("FlashDisk/Big/") + big.first, "");
        // Truncating upwards sets the size without writing gigabytes; where the file system
        // supports holes, the files take almost no space.
        ASSERT_EQ(::truncate(m_root.host(std::string("FlashDisk/Big/") + big.first).c_str(),
                             static_cast<off_t>(big.second)),
                  0);
    }
    m_root.writeFile("FlashDisk/Big/small.bin", "12345");
    // The low words alone would mislead: huge.bin is 5 GiB, whose low word is 1073741824, less
    // than the 4294967295 of big.bin. Only a comparison of full sizes puts huge.bin last.
    EXPECT_EQ(list(4, 0, 0, u"\\FlashDisk\\Big"), (Names{"small.bin", "big.bin", "huge.bin"}));
    const char16_t* pattern[] = {u"huge.bin"};
    StorageEntries* entries = ul_findEntriesInDirectory(u"\\FlashDisk\\Big", pattern, 1, 0, 0, 0);
    // ul_getEntrySize returns 32 bits, so a caller can't tell this 5 GiB file from one of 1 GiB.
    EXPECT_EQ(ul_getEntrySize(ul_getEntry(entries, 0)), uint32_t((5ull << 30) & 0xFFFFFFFF));
    ul_freeEntries(entries);
}

TEST_F(Listing, ExcludedAttributesAndBadArguments) {
    // One shared bit is enough to leave an entry out: c.txt goes for its hidden bit although it
    // also has the archive bit.
    ASSERT_TRUE(platform::setFileAttributes(
        u"\\FlashDisk\\Books\\c.txt", platform::kAttributeHidden | platform::kAttributeArchive));
    ASSERT_TRUE(
        platform::setFileAttributes(u"\\FlashDisk\\Books\\mid", platform::kAttributeHidden));
    EXPECT_EQ(list(1, 0, platform::kAttributeHidden),
              (Names{"Alpha", "zeta", "a.mp3", "b.MP3", "D.bmk", "README"}));
    EXPECT_EQ(list(1, 0, platform::kAttributeFolder),
              (Names{"a.mp3", "b.MP3", "c.txt", "D.bmk", "README"}));

    const char16_t* all[] = {u"*"};
    const char16_t* empty[] = {u"", nullptr};
    // A null or empty folder, a null pattern array and a zero pattern count give no listing at
    // all. The cases further down, with unusable patterns or a folder that does not exist, give an
    // empty listing instead, which still has to be freed.
    EXPECT_EQ(ul_findEntriesInDirectory(nullptr, all, 1, 0, 1, 0), nullptr);
    EXPECT_EQ(ul_findEntriesInDirectory(u"", all, 1, 0, 1, 0), nullptr);
    EXPECT_EQ(ul_findEntriesInDirectory(u"\\FlashDisk\\Books", nullptr, 1, 0, 1, 0), nullptr);
    EXPECT_EQ(ul_findEntriesInDirectory(u"\\FlashDisk\\Books", all, 0, 0, 1, 0), nullptr);
    StorageEntries* none = ul_findEntriesInDirectory(u"\\FlashDisk\\Books", empty, 2, 0, 1, 0);
    ASSERT_NE(none, nullptr);  // empty patterns are skipped
    EXPECT_EQ(ul_getEntriesCount(none), 0u);
    ul_freeEntries(none);
    StorageEntries* missing = ul_findEntriesInDirectory(u"\\FlashDisk\\Nope", all, 1, 0, 1, 0);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(ul_getEntriesCount(missing), 0u);
    ul_freeEntries(missing);
}

TEST_F(Listing, FindFilesByPatternsListsEachMatchOncePerPattern) {
    FileEntries list{};
    const char16_t* patterns[] = {u"*.mp3", u"*.MP3"};
    EXPECT_EQ(ul_findFilesInDirectory(&list, u"\\FlashDisk\\Books\\", patterns, 2, 0, 1), 1);
    // Patterns ignore case, so both match both files and the list holds four names. The equal
    // names stand side by side, so the order covers the whole list; appending pattern by pattern
    // would give a, b, a, b.
    EXPECT_EQ(namesOf(list), (Names{"a.mp3", "a.mp3", "b.MP3", "b.MP3"}));
    EXPECT_GE(list.capacity, list.count);
    ul_freeFileEntries(&list);
    EXPECT_EQ(list.names, nullptr);

    // Without a list the first match answers; archive-only leaves the folders out.
    const char16_t* folderNames[] = {u"zeta"};
    EXPECT_EQ(ul_findFilesInDirectory(nullptr, u"\\FlashDisk\\Books", folderNames, 1, 0, 0), 1);
    EXPECT_EQ(ul_findFilesInDirectory(nullptr, u"\\FlashDisk\\Books", folderNames, 1, 1, 0), 0);
    const char16_t* nothing[] = {u"*.wav"};
    // The list was freed above and is used again here; a search without matches returns 0 and
    // leaves names null, so there is nothing to free.
    EXPECT_EQ(ul_findFilesInDirectory(&list, u"\\FlashDisk\\Books", nothing, 1, 0, 1), 0);
    EXPECT_EQ(list.names, nullptr);
    EXPECT_EQ(ul_findFilesInDirectory(&list, nullptr, patterns, 2, 0, 1), 0);
    EXPECT_EQ(ul_findFilesInDirectory(&list, u"\\FlashDisk\\Books", patterns, 0, 0, 1), 0);
}

TEST_F(Listing, FileEntriesKeepOneCopyOfEachNameAndGrowBy50) {
    FileEntries list{};
    ul_resetFileEntries(&list);
    char16_t* stored = ul_addFileEntry(&list, u"a.txt");
    ASSERT_NE(stored, nullptr);
    // A name that differs only in case is a duplicate: the call returns the pointer stored first
    // and keeps that spelling. The Polish letters below need case folding beyond ASCII.
    EXPECT_EQ(ul_addFileEntry(&list, u"A.TXT"), stored);
    char16_t* turtle = ul_addFileEntry(&list, u"ŻÓŁW");
    EXPECT_EQ(ul_addFileEntry(&list, u"żółw"), turtle);
    EXPECT_EQ(list.count, 2u);
    EXPECT_EQ(list.capacity, 50u);
    // Two names are already in, so i equals the count before each addition and the name added is
    // number i + 1. At i = 49 the fiftieth fills the first block, and at i = 50 the next one
    // forces growth.
    for (int i = 2; i < 101; ++i) {
        ASSERT_NE(ul_addFileEntry(&list, numberToTcs(i).c_str()), nullptr);
        if (i == 49) {
            EXPECT_EQ(list.capacity, 50u);
        }
        if (i == 50) {
            EXPECT_EQ(list.capacity, 100u);  // the 51st name
        }
    }
    EXPECT_EQ(list.capacity, 150u);  // the 101st name
    EXPECT_EQ(list.count, 101u);
    EXPECT_EQ(utf16ToUtf8(list.names[0]), "a.txt");
    // The list has grown twice since this pointer was handed out. Growth may move the array of
    // pointers but not the stored names, so callers can keep what ul_addFileEntry returned.
    EXPECT_EQ(list.names[1], turtle);
    EXPECT_EQ(utf16ToUtf8(list.names[100]), "100");

    // Removal closes the gap: turtle moves from index 1 to 0 and the count drops to 100, which
    // makes index 100 out of range for the next call.
    EXPECT_EQ(ul_removeFileEntry(&list, 0), 1);
    EXPECT_EQ(list.names[0], turtle);
    EXPECT_EQ(list.count, 100u);
    EXPECT_EQ(ul_removeFileEntry(&list, 100), 0);
    EXPECT_EQ(ul_removeFileEntry(nullptr, 0), 0);
    EXPECT_EQ(ul_addFileEntry(&list, u""), nullptr);
    EXPECT_EQ(ul_addFileEntry(&list, nullptr), nullptr);
    EXPECT_EQ(ul_addFileEntry(nullptr, u"x"), nullptr);
    ul_freeFileEntries(&list);
    // Freeing also zeroes the count and the capacity, so the structure is left as an empty list.
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.capacity, 0u);
    ul_freeFileEntries(nullptr);
}

TEST_F(Listing, EntryTypesAndExistence) {
    struct Case {
        std::u16string path;
        int type;
    };
    // 1 stands for a file, 2 for a folder and 0 for nothing found, which includes an empty path.
    // Case and a trailing separator on a folder make no difference.
    const Case cases[] = {
        {u"\\FlashDisk\\Books\\README", 1}, {u"\\flashdisk\\books\\readme", 1},
        {u"\\FlashDisk\\Books\\Alpha", 2},  {u"\\FlashDisk\\Books\\ALPHA\\", 2},
        {u"\\FlashDisk\\Books\\", 2},       {u"\\FlashDisk\\Books\\none", 0},
        {u"\\FlashDisk\\None\\x", 0},       {u"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf16ToUtf8(c.path));
        EXPECT_EQ(ul_getDirEntryType(c.path.c_str()), c.type);
    }
    EXPECT_EQ(ul_getDirEntryType(nullptr), 0);
    EXPECT_EQ(ul_existFileInDirectory(u"\\FlashDisk\\Books", u"a.MP3"), 1);
    EXPECT_EQ(ul_existFileInDirectory(u"\\FlashDisk\\Books\\", u"a.mp3"), 1);
    EXPECT_EQ(ul_existFileInDirectory(u"\\FlashDisk\\Books", u"z.mp3"), 0);
    EXPECT_EQ(ul_existFileInDirectory(nullptr, u"a.mp3"), 0);
}

TEST(EntrySort, AgreesWithTheStandardSortOnEveryShape) {
    // These shapes cover the ends of the range: no items, a single one, a swapped pair and all
    // keys equal.
    std::vector<std::vector<int>> inputs = {{}, {1}, {2, 1}, {3, 3, 3, 3, 3, 3, 3, 3}};
    std::vector<int> ascending(300), descending(300), fewKeys(300), pseudoRandom(300);
    for (int i = 0; i < 300; ++i) {
        ascending[i] = i;
        descending[i] = 300 - i;
        // Only the keys 0, 1 and 2 occur, a hundred times each, which puts many items into the
        // part equal to the pivot.
        fewKeys[i] = (i * 7) % 3;
        // 1009 is prime and does not divide 7919, so the 300 values are all different and well
        // scattered, yet the same on every run.
        pseudoRandom[i] = (i * 7919) % 1009;
    }
    inputs.insert(inputs.end(), {ascending, descending, fewKeys, pseudoRandom});
    // Each input is taken by value because the sort works in place. Plain integers can't show
    // whether equal items keep their order, so stability is not tested.
    for (std::vector<int> items : inputs) {
        std::vector<int> expected = items;
        std::sort(expected.begin(), expected.end());
        ulmet::threeWaySort(items.data(), items.size(), [](int a, int b) { return a < b; });
        EXPECT_EQ(items, expected);
    }
}

}  // namespace
