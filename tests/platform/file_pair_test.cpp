// Pair saves: two files read together are the old pair or the new pair after a cut at any byte,
// a committed pair left half renamed is completed by the next look, and the pair's own files
// never show in a listing.

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/last_error.h"
#include "platform/storage/file_search.h"
#include "platform/storage/safe_file_writer.h"
#include "tests/support/power_cut_loop.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace platform;

// Saves two files as one pair in a temporary device root and checks that a reader meets the old
// pair or the new pair, not a mix. pairText, the common yardstick, runs finishFilePair before it
// reads, so recovery of an interrupted save is part of every look. One test cuts the save through
// runPowerCutLoop, one lays out by hand what an interrupted save leaves, and one asks for pairs
// that must be refused. listing shows the folder as FileSearch reports it, while root.exists looks
// at the stored files, so a hidden file can be told from a removed one.
constexpr char16_t kFirst[] = u"\\FlashDisk\\Lang\\colors.ini";
constexpr char16_t kSecond[] = u"\\FlashDisk\\Lang\\colors_names.vdl";
const std::string kOldFirst = "OLM0001.\t50.00\t30.00\t20.00\t 700 \n";
const std::string kOldSecond = "#0001\tczerwony.\r\n";
// Each new text is the old one plus a line, so new colors beside old names equal neither pair.
// These must stay below the old texts: constants in one file are initialised in the order they are
// defined.
const std::string kNewFirst = kOldFirst + "OLM0000\t75.00\t5.00\t20.00\t1333\r\n";
const std::string kNewSecond = kOldSecond + "#0000\tfiolet.\r\n";

class FilePair : public ::testing::Test {
protected:
    void putOldPair() const {
        root.writeFile("FlashDisk/Lang/colors.ini", kOldFirst);
        root.writeFile("FlashDisk/Lang/colors_names.vdl", kOldSecond);
    }
    // Both files as one text, after the look a reader makes first.
    static std::optional<std::string> pairText() {
        // A failed recovery gives no text at all, so it cannot pass for either version of the
        // pair.
        if (!finishFilePair(kFirst, kSecond))
            return std::nullopt;
        std::optional<std::string> first = test::readDeviceFile(kFirst);
        std::optional<std::string> second = test::readDeviceFile(kSecond);
        if (!first || !second)
            return std::nullopt;
        return *first + "|" + *second;
    }
    static std::vector<std::u16string> listing() {
        std::vector<std::u16string> names;
        FileSearch search;
        FindData entry;
        for (bool more = search.start(u"\\FlashDisk\\Lang\\*", entry); more;
             more = search.next(entry))
            names.push_back(entry.name);
        return names;
    }

    test::TempDeviceRoot root;
};

TEST_F(FilePair, APowerCutAtAnyByteLeavesTheOldPairOrTheNewPair) {
    test::PowerCutLoop loop;
    loop.run =
        test::forkedSave([] { return replaceFilePair(kFirst, kNewFirst, kSecond, kNewSecond); });
    loop.restoreOld = [this] { putOldPair(); };
    loop.readBack = [] { return pairText(); };
    loop.oldVersion = kOldFirst + "|" + kOldSecond;
    loop.newVersion = kNewFirst + "|" + kNewSecond;
    loop.listedFolders = {u"\\FlashDisk\\Lang"};
    test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, first "
                                        << (outcome.faults.empty() ? "" : outcome.faults[0]);
    // The positions are worked out again from the reported byte count and seed, so a loop that
    // stopped early fails here.
    EXPECT_EQ(outcome.cuts, test::powerCutPositions(outcome.bytesWritten, outcome.seed).size());
    // At least one cut must have come before the commit, or the old pair was not put to the test.
    EXPECT_GT(outcome.readOld, 0u);
    EXPECT_EQ(listing(), (std::vector<std::u16string>{u"colors.ini", u"colors_names.vdl"}));
}

// The power went after the journal and the first rename: the next look finishes the pair.
TEST_F(FilePair, ACommittedPairLeftHalfRenamedIsCompletedHidden) {
    root.writeFile("FlashDisk/Lang/colors.ini", kNewFirst);
    root.writeFile("FlashDisk/Lang/colors_names.vdl", kOldSecond);
    // The second file's new text is still in its temporary, and the journal names both files and
    // closes with "end", which makes the pair committed.
    root.writeFile("FlashDisk/Lang/.~pair-colors.ini.2", kNewSecond);
    root.writeFile("FlashDisk/Lang/.~pair-colors.ini.journal",
                   "pair\ncolors.ini\ncolors_names.vdl\nend\n");
    // This must come before pairText: its finishFilePair removes the journal and the temporary,
    // and nothing would be left to hide.
    EXPECT_EQ(listing(), (std::vector<std::u16string>{u"colors.ini", u"colors_names.vdl"}));
    EXPECT_EQ(pairText(), kNewFirst + "|" + kNewSecond);
    EXPECT_FALSE(root.exists("FlashDisk/Lang/.~pair-colors.ini.journal"));
    EXPECT_FALSE(root.exists("FlashDisk/Lang/.~pair-colors.ini.2"));

    // A journal cut short commits nothing: its temporaries go, the files stay.
    root.writeFile("FlashDisk/Lang/.~pair-colors.ini.1", "OLM");
    // Without the second name and the "end" line, the "OLM" above must be dropped, not renamed
    // over colors.ini.
    root.writeFile("FlashDisk/Lang/.~pair-colors.ini.journal", "pair\ncolors.ini\n");
    EXPECT_EQ(pairText(), kNewFirst + "|" + kNewSecond);
    EXPECT_FALSE(root.exists("FlashDisk/Lang/.~pair-colors.ini.1"));
    EXPECT_FALSE(root.exists("FlashDisk/Lang/.~pair-colors.ini.journal"));
}

TEST_F(FilePair, FilesOfTwoFoldersOrOneFileTwiceAreRefusedUntouched) {
    putOldPair();
    root.writeFile("FlashDisk/Other/x.txt", "x");
    EXPECT_FALSE(replaceFilePair(kFirst, "a", u"\\FlashDisk\\Other\\x.txt", "b"));
    EXPECT_EQ(lastError(), kErrorInvalidParameter);
    // The same file in other letter case, so comparing the two paths as plain text would not catch
    // it.
    EXPECT_FALSE(replaceFilePair(kFirst, "a", u"\\flashdisk\\lang\\COLORS.INI", "b"));
    // This folder is missing and also differs from the first one; the missing folder decides the
    // error, not the mismatch that gave kErrorInvalidParameter above.
    EXPECT_FALSE(replaceFilePair(kFirst, "a", u"\\FlashDisk\\Missing\\y.txt", "b"));
    EXPECT_EQ(lastError(), kErrorPathNotFound);
    EXPECT_EQ(pairText(), kOldFirst + "|" + kOldSecond);
    EXPECT_EQ(root.readFile("FlashDisk/Other/x.txt"), "x");
}

}  // namespace
