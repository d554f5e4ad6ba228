// The card format and the SD-card upgrade on a throw-away device root: what is offered, what is
// emptied or extracted, what stays, and what is said; the upgrade's version numbers.

#include "shell/system/format_storage.h"
#include "shell/system/sd_upgrade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/attributes.h"
#include "platform/storage/files.h"
#include "platform/storage/store_flush.h"
#include "platform/storage/stores.h"
#include "shell/core/shell_state.h"
#include "shell/neighbour_registration.h"
#include "tests/shell/system/app_fakes.h"
#include "tests/shell/core/charging_battery.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/shell/reading/zip_writer.h"
#include "tests/support/temp_device_root.h"

namespace {

using Lines = std::vector<std::string>;
using test::entryKey;
using test::g_app;

constexpr int kSpace = ' ';

// Looks for an exact line anywhere in what was said, for tests where only its presence matters and
// not its place.
bool said(const std::string& line) {
    return std::find(g_app.spoken.begin(), g_app.spoken.end(), line) != g_app.spoken.end();
}

// The device always starts with FlashDisk and no card, so each test makes the cards it needs.
// notatka.txt stands for the user's own data that a card format must leave alone. The neighbours
// are registered in SetUp, after the fakes have reset the state.
class Maintenance : public testing::Test {
protected:
    void SetUp() override {
        root.makeFolder("FlashDisk/Vondrel/Sounds");
        root.writeFile("FlashDisk/notatka.txt", "n");
        shell::registerShellNeighbours();
    }
    test::TempDeviceRoot root;
    test::FakeCharClasses m_classes;
    test::AppFakesScope m_fakes;
    test::ChargingBattery m_battery;  // the upgrade's power check passes
    test::ErrorLogCapture m_errors;
};

TEST_F(Maintenance, FormatEmptiesOnlyTheChosenCard) {
    root.writeFile("SD Card/Ksiazki/a.txt", "a");
    root.writeFile("USB HD/b.txt", "b");
    // SD Card is offered first; another key moves to USB HD and back round to SD Card.
    g_app.keys = {'x', 'x', kSpace, entryKey(159)};
    shell::runFormatStorage();
    // Two other keys go round the two cards and back. Space then takes the card said last, which
    // brings the question with its name, and entry 159 agrees; message 169 comes only after the
    // format has succeeded.
    EXPECT_EQ(g_app.spoken, (Lines{"text SD Card", "text USB HD", "text SD Card",
                                   "text m167. SD Card m168.", "message 169"}));
    // The card's own folder stays while its contents go, and its partition has to be mounted again
    // afterwards.
    EXPECT_TRUE(root.exists("SD Card"));
    EXPECT_FALSE(root.exists("SD Card/Ksiazki"));
    EXPECT_EQ(root.readFile("USB HD/b.txt"), "b");
    EXPECT_EQ(root.readFile("FlashDisk/notatka.txt"), "n");
    platform::PartitionInfo partition;
    ASSERT_TRUE(platform::findFirstPartition(u"SD Card", partition));
    EXPECT_TRUE(partition.mounted);
}

TEST_F(Maintenance, FormatRefusedLeftOrFailedSaysNo169) {
    root.writeFile("SD Card/a.txt", "a");
    g_app.keys = {kSpace, 'x'};  // another key at 168
    shell::runFormatStorage();
    EXPECT_EQ(root.readFile("SD Card/a.txt"), "a");
    EXPECT_FALSE(said("message 169"));

    // Replacing the whole record drops leftover keys, speech and replies together, so the next
    // case starts clean on the same device.
    g_app = test::AppFakes{};
    g_app.keys = {kSpace, entryKey(159)};
    // The one failing store change ends the format with an error in the log. The file is still
    // there afterwards, so the card was not emptied before that failure.
    platform::sim::failNextStoreChange();
    shell::runFormatStorage();
    EXPECT_FALSE(said("message 169"));
    EXPECT_EQ(root.readFile("SD Card/a.txt"), "a");
    EXPECT_FALSE(m_errors.lines().empty());

    g_app = test::AppFakes{};
    // Starting from a card without a partition, a single failing change does not end the format:
    // message 169 is still said, unlike the case above where the partition was present.
    ASSERT_TRUE(platform::deletePartition(u"SD Card"));
    for (int i = 0; i < 3; ++i)
        platform::sim::failNextStoreChange();  // the hook holds one failure: the second try works
    g_app.keys = {kSpace, entryKey(159)};
    shell::runFormatStorage();
    EXPECT_TRUE(said("message 169"));
}

TEST_F(Maintenance, ACardGoneBeforeTheFormatIsAnErrorWithout169) {
    root.writeFile("SD Card/a.txt", "a");
    g_app.keys = {kSpace, entryKey(159)};
    // onKey runs while a key is being read, so the card disappears after it has been chosen and
    // before the format begins. Testing for entry 159 keeps it in place while Space is read.
    g_app.onKey = [&](int key) {
        if (key == entryKey(159))
            std::filesystem::remove_all(root.host("SD Card"));  // taken out at the question
    };
    shell::runFormatStorage();
    EXPECT_FALSE(said("message 169"));
    ASSERT_EQ(m_errors.lines().size(), 1u);
    EXPECT_NE(m_errors.lines()[0].find("store gone"), std::string::npos) << m_errors.lines()[0];
}

// FlashDisk exists here, and still nothing is offered: the internal store does not count as a
// card.
TEST_F(Maintenance, NoCardSays166) {
    shell::runFormatStorage();
    EXPECT_EQ(g_app.spoken, (Lines{"message 166"}));
}

// The version is the major number times 100 plus two decimals, a single decimal counting as
// tenths: 9.3 gives 930 and 10.1 gives 1010. A letter among the decimals, a third decimal or too
// long a text gives 0. The last row has the same 9.45 as the first, but its text is 25 characters
// long.
TEST(UpgradeVersion, ReadsMajorAndTwoDecimals) {
    const struct {
        const char16_t* text;
        int version;
    } rows[] = {
        {u"9.45 nowa.zip", 945},
        {u"9.3 24 10 2023", 930},
        {u"9.05 x.zip", 905},
        {u"10.1", 1010},
        {u"9.x5 a.zip", 0},
        {u"9.456 a.zip", 0},
        {u"9.45 "
         u"a very long name.zip",
         0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(shell::parseUpgradeVersion(row.text), row.version) << test::ascii(row.text);
    // Reading the 3 of 9.3 as hundredths would give 903 and put it below 9.05, so the order is
    // checked as well as the values.
    EXPECT_GT(shell::parseUpgradeVersion(u"9.45"), shell::parseUpgradeVersion(u"9.3"));
    EXPECT_LT(shell::parseUpgradeVersion(u"9.05"), shell::parseUpgradeVersion(u"9.3"));
}

// 945 is above the 930 of the version the status page speaks, so no question is asked and no keys
// are scripted. Autorun and UPGRADE are cleared first, while a folder that is neither of them,
// Ksiazki, is kept.
TEST_F(Maintenance, UpgradeReplacesTheStartUpFolders) {
    root.writeFile("SD Card/Autorun/stary.txt", "s");
    root.writeFile("SD Card/UPGRADE/u.txt", "u");
    root.writeFile("SD Card/Ksiazki/k.txt", "k");
    ASSERT_TRUE(test::writeZip(root.host("SD Card/Upgrade 9.45 nowa.zip"),
                               {{"Autorun/start.txt", "start"}, {"Nowy/plik.txt", "plik"}}));
    EXPECT_EQ(shell::runSdCardUpgrade(), 1);
    EXPECT_EQ(g_app.spoken, (Lines{"message 869", "message 868"}));
    // The archive has no file of this name, so its absence shows the folder was emptied and not
    // merely written over.
    EXPECT_FALSE(root.exists("SD Card/Autorun/stary.txt"));
    EXPECT_FALSE(root.exists("SD Card/UPGRADE"));
    EXPECT_EQ(root.readFile("SD Card/Autorun/start.txt"), "start");
    EXPECT_EQ(root.readFile("SD Card/Nowy/plik.txt"), "plik");
    EXPECT_EQ(root.readFile("SD Card/Ksiazki/k.txt"), "k");
    EXPECT_FALSE(root.exists("SD Card/Upgrade 9.45 nowa.zip"));
    // This flag is part of the shared state and would outlast the upgrade if it were left set.
    EXPECT_EQ(shell::shellState().neighbours.flags.deleteTreeConfirmed.load(), 0);
}

// A start-up folder that will not go is logged, and the upgrade still writes the new one.
TEST_F(Maintenance, AStartUpFolderThatStaysIsLoggedAndTheUpgradeGoesOn) {
    root.writeFile("SD Card/Autorun/stary.txt", "s");
    ASSERT_TRUE(platform::setFileAttributes(u"\\SD Card\\Autorun\\stary.txt",
                                            platform::kAttributeReadOnly));
    ASSERT_TRUE(test::writeZip(root.host("SD Card/Upgrade 9.45 nowa.zip"),
                               {{"Autorun/start.txt", "start"}}));
    g_app.keys = {'x'};  // the read-only file is kept
    EXPECT_EQ(shell::runSdCardUpgrade(), 1);
    // The old file and the new one now lie side by side, since the archive is unpacked over
    // whatever could not be removed.
    EXPECT_TRUE(root.exists("SD Card/Autorun/stary.txt"));
    EXPECT_EQ(root.readFile("SD Card/Autorun/start.txt"), "start");
    ASSERT_EQ(m_errors.lines().size(), 1u);
    EXPECT_NE(m_errors.lines()[0].find("folder not cleared"), std::string::npos)
        << m_errors.lines()[0];
}

TEST_F(Maintenance, AnUpgradeWhoseFlushFailsKeepsTheArchiveAndSays867) {
    const std::string archive = "SD Card/Upgrade 9.45 nowa.zip";
    root.makeFolder("SD Card");
    ASSERT_TRUE(test::writeZip(root.host(archive),
                               {{"Autorun/start.txt", "start"}, {"Nowy/plik.txt", "plik"}}));
    // Makes one flush fail, so the files may be written but are not confirmed to be on the card.
    // The archive must then stay, as it is the only source for another try.
    platform::sim::failNextFlush();
    EXPECT_EQ(shell::runSdCardUpgrade(), 0);
    EXPECT_EQ(g_app.spoken, (Lines{"message 869", "message 867"}));
    EXPECT_TRUE(root.exists(archive));
    ASSERT_EQ(m_errors.lines().size(), 1u);
    EXPECT_NE(m_errors.lines()[0].find("extraction failed"), std::string::npos)
        << m_errors.lines()[0];

    g_app = test::AppFakes{};  // the kept archive is the retry
    // The failure was used up by the first run, so this one succeeds with the very same archive
    // and only then removes it.
    EXPECT_EQ(shell::runSdCardUpgrade(), 1);
    EXPECT_FALSE(root.exists(archive));
    EXPECT_EQ(root.readFile("SD Card/Nowy/plik.txt"), "plik");
}

// Four refusals run one after another on the same card. stary.txt is written at the start and read
// at the end, to show that none of them cleared the start-up folder.
TEST_F(Maintenance, UpgradeRefusalsTouchNothing) {
    root.writeFile("SD Card/Autorun/stary.txt", "s");
    const std::string archive = "SD Card/Upgrade 9.45 nowa.zip";
    const std::string older = "SD Card/Upgrade 9.05 x.zip";

    EXPECT_EQ(shell::runSdCardUpgrade(), 0);  // no archive
    EXPECT_EQ(g_app.spoken, (Lines{"message 866"}));

    ASSERT_TRUE(
        test::writeZip(root.host(archive), {{"Nowy/plik.txt", "plik"}, {"../FlashDisk/x", "x"}}));
    g_app = test::AppFakes{};
    EXPECT_EQ(shell::runSdCardUpgrade(), 0);
    EXPECT_EQ(g_app.spoken, (Lines{"message 867"}));
    EXPECT_FALSE(root.exists("SD Card/Nowy"));
    EXPECT_FALSE(root.exists("FlashDisk/x"));
    EXPECT_TRUE(root.exists(archive));

    shell::PowerState& power = shell::shellState().power;
    // The refused archive is still on the card, yet the answer is 870 and not 867: the power check
    // comes before the check of the archive.
    power.batteryCurrent = -300;
    power.batteryVoltage = 3900;
    g_app = test::AppFakes{};
    EXPECT_EQ(shell::runSdCardUpgrade(), 0);
    EXPECT_EQ(g_app.spoken, (Lines{"message 870"}));
    // Only the current is put back. The voltage stays at 3900 and the next case gets past the
    // power check, so a charging battery is enough.
    power.batteryCurrent = 200;

    std::filesystem::remove(root.host(archive));
    // 9.05 reads as 905, below 930, so the upgrade asks with message 865 first. The key 'x'
    // declines, and both the archive and the card stay as they were.
    ASSERT_TRUE(test::writeZip(root.host(older), {{"Nowy/plik.txt", "plik"}}));
    g_app = test::AppFakes{};
    g_app.keys = {'x'};
    EXPECT_EQ(shell::runSdCardUpgrade(), 0);
    EXPECT_EQ(g_app.spoken, (Lines{"message 865"}));
    EXPECT_EQ(root.readFile("SD Card/Autorun/stary.txt"), "s");
    EXPECT_TRUE(root.exists(older));
}

}  // namespace
