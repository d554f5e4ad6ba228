// bluetooth_dev.vdl: the compacting save through the safe save (cut at every byte), a refused
// save, short and damaged files, and a save in a run that never read the file.

#include "shell/connect/bluetooth_devices.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <cstring>
#include <string>

#include "platform/audio/audio_settings.h"
#include "platform/audio/wav_file.h"
#include "platform/logs/transcript.h"
#include "platform/storage/disk_space.h"
#include "shell/core/shell_state.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/support/power_cut_loop.h"
#include "tests/support/temp_device_root.h"

namespace {

constexpr char kFile[] = "FlashDisk/Vondrel_parametry/bluetooth_dev.vdl";

// Needs an empty slot: neither copy writes a closing zero, so both texts end at the zeros already
// there. The mode, link and host kind are set to nonzero values so that a test can see them move
// with the slot.
void pair(int slot, const char* address, const std::u16string& name) {
    shell::BluetoothDevice& d = shell::bluetoothState().devices[static_cast<std::size_t>(slot)];
    std::strncpy(d.address, address, sizeof d.address - 1);
    std::copy(name.begin(), name.end(), d.name);
    d.profileMode = 3;
    d.hidLinks[0] = '1';
    d.hostKind = 2;
}

shell::BluetoothDevice& slot(int index) {
    return shell::bluetoothState().devices[static_cast<std::size_t>(index)];
}

// For 5 ms the sum is 44,100 * 5 / 1000 = 220 bytes, rounded down from 220.5, which is 110 whole
// samples.
std::string wavOf(uint32_t ms) {
    const std::string samples(22050 * 2 * ms / 1000, '\x10');
    return platform::wavHeader(platform::WaveFormat::pcm(22050, 1, 16),
                               static_cast<uint32_t>(samples.size())) +
           samples;
}

class BluetoothDevices : public ::testing::Test {
protected:
    // The device table and the session are global, so each test starts by wiping what the one
    // before left in them.
    BluetoothDevices() {
        root.makeFolder("FlashDisk/Vondrel_parametry");
        shell::bluetoothState() = shell::BluetoothConnectState{};
        shell::shellState().globalKeys.bluetooth = shell::BluetoothSession{};
    }
    ~BluetoothDevices() override { shell::shellState().globalKeys.bluetooth = {}; }
    std::string stored() const { return root.readFile(kFile); }
    // The table with slots 2 and 5 used, as the file would hold it after a load.
    static std::string slotsTwoAndFive() {
        // Replaces the whole state, tableLoaded included, so a test that needs that flag has to
        // set it after calling this.
        shell::bluetoothState() = shell::BluetoothConnectState{};
        pair(2, "00:07:80:aa:bb:02", u"Laptop Ani");
        pair(5, "00:07:80:aa:bb:05", u"Telefon");
        return shell::encodeBluetoothDevices();
    }
    test::TempDeviceRoot root;
};

TEST_F(BluetoothDevices, ASaveMovesTheUsedSlotsDownAndTheSelectionFollows) {
    slotsTwoAndFive();
    // Marks the table in memory as the one to save; without it the save would have to reckon with
    // pairings in the file that this run has not read.
    shell::bluetoothState().tableLoaded = true;
    shell::shellState().globalKeys.bluetooth.selectedDevice = 5;
    ASSERT_EQ(shell::saveBluetoothDevices(), 1);
    const std::string file = stored();
    // Nine slots of 64 bytes, written in full however few are used.
    ASSERT_EQ(file.size(), 576u);
    EXPECT_EQ(file.substr(0, 18), std::string("00:07:80:aa:bb:02") + '\0');
    EXPECT_EQ(file.substr(64, 17), "00:07:80:aa:bb:05");
    EXPECT_EQ(file.substr(128), std::string(576 - 128, '\0')) << "the rest zero";
    // Slot 5 was the second one in use, so it lands in slot 1 and the selection has to move with
    // it, or it would point at an empty slot.
    EXPECT_EQ(shell::shellState().globalKeys.bluetooth.selectedDevice, 1);
    EXPECT_EQ(slot(1).hostKind, 2);
    EXPECT_EQ(slot(1).profileMode, 3);
    EXPECT_EQ(slot(1).hidLinks[0], '1');
    // The third character, a colon before the move, is checked to show that the old slot is wiped
    // and not just marked free by its first byte.
    EXPECT_EQ(slot(5).address[2], '\0');

    // Memory is emptied so that what the load finds can come from the file alone.
    shell::clearBluetoothDevices();
    EXPECT_EQ(shell::loadBluetoothDevices(), 2);
    EXPECT_EQ(std::u16string(slot(1).name), u"Telefon");
    EXPECT_EQ(shell::bluetoothState().pairedCount, 2);
}

TEST_F(BluetoothDevices, ShortLongAndDamagedFiles) {
    const std::string whole = slotsTwoAndFive();
    // One byte short, one byte long and empty: the size must be exactly 576, or no slot is taken
    // from the file.
    for (const std::size_t size : {575u, 577u, 0u}) {
        std::string bytes = whole;
        bytes.resize(size, 'x');
        root.writeFile(kFile, bytes);
        // A device left in memory shows whether a refused file still clears the table.
        pair(0, "00:07:80:aa:bb:09", u"Stary");
        EXPECT_EQ(shell::loadBluetoothDevices(), 0) << size;
        EXPECT_EQ(slot(0).address[0], '\0') << "cleared first, never half-loaded: " << size;
        EXPECT_EQ(slot(2).address[0], '\0') << size;
    }
    // A name without its end is cut at 14 units; ids the module never prints are dropped.
    std::string damaged = whole;
    // The name field starts 18 bytes into the slot, after the address and its zero. Fifteen units
    // fill it to the end, leaving no room for a closing zero.
    for (int unit = 0; unit < 15; ++unit) {
        damaged[2 * 64 + 18 + 2 * unit] = 'N';
        damaged[2 * 64 + 18 + 2 * unit + 1] = '\0';
    }
    // Two neighbouring link ids in slot 2: the bad one is dropped, the good '9' beside it must
    // survive, and the slot stays in use.
    damaged[2 * 64 + 54] = '\x01';
    damaged[2 * 64 + 55] = '9';
    root.writeFile(kFile, damaged);
    // Cleared so that this load keeps its own copy, whatever the three loads above left in the
    // flag.
    shell::bluetoothState().unreadableKept = false;
    EXPECT_EQ(shell::loadBluetoothDevices(), 2);
    EXPECT_EQ(std::u16string(slot(2).name), std::u16string(14, u'N'));
    EXPECT_EQ(slot(2).hidLinks[0], '\0');
    EXPECT_EQ(slot(2).hidLinks[1], '9');
    EXPECT_EQ(root.readFile(std::string(kFile) + ".bad"), damaged) << "kept before a save";
}

// Which tables read whole: an unused slot must be empty (its bytes are never read), a used one
// must hold what the device writes.
TEST_F(BluetoothDevices, OnlyATableAsTheDeviceWritesItReadsWhole) {
    const std::string whole = slotsTwoAndFive();
    // The first case writes a zero where slot 0, unused, already has one, so the table stays as it
    // was. The others each change one byte: in slot 7's name, in the zero that ends slot 2's
    // address, and in a link id of slot 5.
    const struct {
        const char* what;
        std::size_t at;
        char byte;
        bool whole;
    } cases[] = {
        {"as written", 0, '\0', true},
        {"noise in an unused slot", 7 * 64 + 30, '\x5a', false},
        {"an address without its end", 2 * 64 + 17, 'x', false},
        {"a link id the module never prints", 5 * 64 + 57, '\x01', false},
    };
    for (const auto& c : cases) {
        std::string bytes = whole;
        bytes[c.at] = c.byte;
        // Starts as true, so a damaged table passes just when the decoder really sets it to false.
        bool read = true;
        // Damage inside a table of the right size does not refuse it: the call succeeds and
        // reports the damage through the flag.
        ASSERT_TRUE(shell::decodeBluetoothDevices(bytes, &read)) << c.what;
        EXPECT_EQ(read, c.whole) << c.what;
        // Slots 7 and 8 encode as zeros, so noise from an unused slot is not carried into the next
        // save.
        EXPECT_EQ(shell::encodeBluetoothDevices().substr(7 * 64), std::string(128, '\0')) << c.what;
        EXPECT_TRUE(shell::slotInUse(2) && shell::slotInUse(5)) << c.what;
    }
}

TEST_F(BluetoothDevices, ASaveInARunThatNeverLoadedKeepsThePairings) {
    const std::string old = slotsTwoAndFive();
    root.writeFile(kFile, old);
    shell::clearBluetoothDevices();  // as loadParameters leaves it
    shell::shellState().parameters.bluetoothUnavailable = 1;
    // The table in memory is empty here, so writing it as it stands would erase both pairings; the
    // save has to take them from the file first.
    EXPECT_EQ(shell::saveBluetoothDevices(), 1);
    // Put back before the ASSERT below, since the parameter is global and would outlast this test.
    shell::shellState().parameters.bluetoothUnavailable = 0;
    const std::string file = stored();
    ASSERT_EQ(file.size(), 576u);
    EXPECT_EQ(file.substr(0, 17), "00:07:80:aa:bb:02") << "compacted, not emptied";
    EXPECT_EQ(file.substr(64, 17), "00:07:80:aa:bb:05");

    // No whole file to keep and nothing read: nothing is written, however often it saves.
    root.writeFile(kFile, old.substr(0, 575));
    shell::bluetoothState() = shell::BluetoothConnectState{};
    EXPECT_EQ(shell::saveBluetoothDevices(), 1);
    // The second save checks that the first did not leave the empty table marked as loaded, which
    // would let it overwrite the file. Both return 1, as having nothing to write is no failure.
    EXPECT_EQ(shell::saveBluetoothDevices(), 1);
    EXPECT_EQ(stored().size(), 575u);
    // Loading it (start-up's reconnect does, every run) reads no table from it: it is kept
    // still, until the run pairs a device of its own.
    EXPECT_EQ(shell::loadBluetoothDevices(), 0);
    EXPECT_EQ(shell::saveBluetoothDevices(), 1);
    EXPECT_EQ(stored().size(), 575u);
    // With a device of its own the run has something to save, so the 575 bytes now give way to a
    // full table.
    pair(3, "00:07:80:aa:bb:07", u"Nowy");
    EXPECT_EQ(shell::saveBluetoothDevices(), 1);
    EXPECT_EQ(stored().substr(0, 17), "00:07:80:aa:bb:07");
    EXPECT_EQ(stored().size(), 576u);
    // With no file at all, an empty table needs none; the last device unpaired is written.
    std::remove(root.host(kFile).c_str());
    EXPECT_EQ(shell::loadBluetoothDevices(), 0);
    EXPECT_EQ(shell::saveBluetoothDevices(), 1);
    EXPECT_FALSE(root.exists(kFile));
    pair(3, "00:07:80:aa:bb:07", u"Nowy");
    EXPECT_EQ(shell::saveBluetoothDevices(), 1);
    // Slot 0, not 3: the save just before moved the device down in memory too.
    shell::clearBluetoothDevice(0);
    EXPECT_EQ(shell::saveBluetoothDevices(), 1);
    // An empty table is written here because the file still names a device that would otherwise
    // return at the next load.
    EXPECT_EQ(stored(), std::string(576, '\0'));
}

TEST_F(BluetoothDevices, ARefusedSaveKeepsTheOldFileLogsAndWarns) {
    for (const char* name : {"exclam"})
        root.writeFile(std::string("FlashDisk/Vondrel/Sounds/") + name + ".wav", wavOf(5));
    ASSERT_TRUE(platform::sim::setAudioSink("null"));
    platform::sim::clearTranscript();
    const std::string old = slotsTwoAndFive();
    root.writeFile(kFile, old);
    shell::bluetoothState().tableLoaded = true;
    pair(7, "00:07:80:aa:bb:07", u"Nowy");
    // Less than the 576 bytes a table takes.
    platform::sim::setFreeSpace(u"FlashDisk", 100);  // a full drive
    test::ErrorLogCapture log;
    // A refused write gives 0, unlike the saves above that had nothing to write and gave 1.
    EXPECT_EQ(shell::saveBluetoothDevices(), 0);
    platform::sim::clearFreeSpace();
    EXPECT_EQ(stored(), old);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("bluetooth_dev.vdl not saved"), std::string::npos);
    int warnings = 0;
    for (const std::string& line : platform::sim::transcriptLines())
        warnings += line.find("exclam.wav") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
}

TEST_F(BluetoothDevices, PowerCutAtAnyByteOfASaveLeavesTheOldOrTheNewFile) {
    pair(0, "00:07:80:aa:bb:01", u"Stary");
    // Taken while slot 0 alone is used, so the old file differs from the new one and a read-back
    // can be told as one or the other.
    const std::string oldVersion = shell::encodeBluetoothDevices();
    slotsTwoAndFive();
    shell::bluetoothState().tableLoaded = true;
    test::PowerCutLoop loop;
    loop.run = test::forkedSave([] { return shell::saveBluetoothDevices() == 1; });
    loop.restoreOld = [&] { root.writeFile(kFile, oldVersion); };
    loop.readBack = [] { return test::readDeviceFile(shell::kBluetoothDevicesFile); };
    loop.oldVersion = oldVersion;
    std::string saved = slotsTwoAndFive();
    // The save compacts: slots 2 and 5 land in 0 and 1.
    saved = saved.substr(128, 64) + saved.substr(320, 64) + std::string(448, '\0');
    loop.newVersion = saved;
    loop.listedFolders = {u"\\Flashdisk\\Vondrel_parametry"};
    // Building the expected file reset the state, so the table and its loaded flag are set up
    // again for the save that the loop runs.
    slotsTwoAndFive();
    shell::bluetoothState().tableLoaded = true;
    const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, first "
                                        << (outcome.faults.empty() ? "" : outcome.faults[0]);
    // At least one cut must have left the old file readable, and at least one must have been made;
    // an empty fault list alone would not show that.
    EXPECT_GT(outcome.readOld, 0u);
    EXPECT_GT(outcome.cuts, 0u);
}

}  // namespace
