// Power cuts during the SD-card upgrade, at every byte it writes: the card must hold either the
// archive (to retry) with no item partly written under its name, or the whole unpacked set.

#include "shell/system/sd_upgrade.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/neighbour_registration.h"
#include "tests/shell/system/app_fakes.h"
#include "tests/shell/core/charging_battery.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/shell/reading/zip_writer.h"
#include "tests/support/power_cut_loop.h"
#include "tests/support/temp_device_root.h"

namespace {

namespace fs = std::filesystem;

constexpr char kArchive[] = "SD Card/Upgrade 9.45 nowa.zip";
const test::ZipItems kItems = {
    {"Autorun/start.txt", std::string(40, 's')},
    {"Nowy/plik.txt", std::string(300, 'p')},
    {"Nowy/d/b.txt", std::string(60, 'b')},
};

std::u16string devicePath(const std::string& item) {
    std::u16string path = u"\\SD Card\\";
    for (char c : item)
        path += c == '/' ? u'\\' : static_cast<char16_t>(c);
    return path;
}

class UpgradePowerCut : public testing::Test {
protected:
    void SetUp() override {
        root.makeFolder("FlashDisk/Vondrel/Sounds");
        root.makeFolder("SD Card");
        shell::registerShellNeighbours();
    }

    // The card as one word: "archive kept" or "unpacked" when it is as it may be after a cut,
    // else what is wrong.
    std::string cardState() const {
        std::string wrong;
        std::size_t whole = 0;
        for (const auto& [name, content] : kItems) {
            const auto now = test::readDeviceFile(devicePath(name));
            if (now && *now == content)
                ++whole;
            else if (now)
                wrong += name + " holds " + std::to_string(now->size()) + " bytes; ";
        }
        const bool archive = root.exists(kArchive);
        if (!wrong.empty())
            return wrong;
        if (archive)
            return "archive kept";
        if (whole == kItems.size())
            return "unpacked";
        return "archive gone with " + std::to_string(whole) + " items whole";
    }

    test::TempDeviceRoot root;
    test::FakeCharClasses m_classes;
    test::AppFakesScope m_fakes;
    test::ChargingBattery m_battery;  // the upgrade's power check passes
};

TEST_F(UpgradePowerCut, ACutLeavesTheArchiveOrTheWholeSet) {
    ASSERT_TRUE(test::writeZip(root.host(kArchive), kItems));
    const std::string archive = root.readFile(kArchive);
    test::PowerCutLoop loop;
    loop.run = test::forkedSave([] { return shell::runSdCardUpgrade() == 1; });
    loop.restoreOld = [&] {
        fs::remove_all(root.host("SD Card"));
        root.writeFile("SD Card/Autorun/stary.txt", "old");
        root.writeFile(kArchive, archive);
    };
    loop.readBack = [&] { return std::optional<std::string>(cardState()); };
    loop.oldVersion = "archive kept";
    loop.newVersion = "unpacked";
    const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, first "
                                        << (outcome.faults.empty() ? "" : outcome.faults[0]);
    EXPECT_EQ(outcome.bytesWritten, 400u);  // the items' bytes: nothing else is written
    EXPECT_EQ(outcome.readOld, outcome.cuts);
}

}  // namespace
