// The module's "LIST" report of any bytes, applied to a table of eight paired devices and one
// free slot: a report without "LIST" leaves every id, and one with it sets only digits, on
// devices the report names, first id of a profile before its second, and finds the asked
// slot only where the report names it. The table's other fields stay as they were.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "shell/connect/bluetooth_devices.h"
#include "shell/connect/bluetooth_links.h"
#include "tests/fuzz/fuzz_root.h"

namespace {

constexpr int kPaired = 8;

// Eight devices with a few ids already set, as an earlier report left them.
void setTable() {
    shell::clearBluetoothDevices();
    for (int slot = 0; slot < kPaired; ++slot) {
        shell::BluetoothDevice& d = shell::bluetoothState().devices[static_cast<std::size_t>(slot)];
        std::snprintf(d.address, sizeof d.address, "00:07:80:aa:bb:%02d", slot);
        d.name[0] = static_cast<char16_t>(u'A' + slot);
        d.hidLinks[0] = slot == 1 ? '5' : 0;
        d.a2dpLinks[0] = slot == 2 ? '6' : 0;
    }
}

bool isId(char id) {
    return id >= '0' && id <= '9';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const int slot = data[0] % (shell::kBluetoothDeviceCount + 1);  // 9: no device asked for
    const std::string_view report(reinterpret_cast<const char*>(data) + 1, size - 1);
    setTable();
    const std::string before = shell::encodeBluetoothDevices();
    const auto table = shell::bluetoothState().devices;

    const int found = shell::applyLinkReport(report, slot);
    const std::string after = shell::encodeBluetoothDevices();
    if (report.find("LIST") == std::string_view::npos) {
        fuzz::require(found == -1 && after == before);
        return 0;
    }
    fuzz::require(found == 0 || found == 1);
    if (found == 1)
        fuzz::require(shell::slotInUse(slot) &&
                      report.find(shell::slotAddress(slot)) != std::string_view::npos);
    for (int s = 0; s < shell::kBluetoothDeviceCount; ++s) {
        const shell::BluetoothDevice& d =
            shell::bluetoothState().devices[static_cast<std::size_t>(s)];
        const shell::BluetoothDevice& was = table[static_cast<std::size_t>(s)];
        fuzz::require(std::memcmp(d.address, was.address, sizeof d.address) == 0 &&
                      std::memcmp(d.name, was.name, sizeof d.name) == 0);
        for (const char* pair : {d.a2dpLinks, d.hidLinks, d.hfpLinks, d.rfcommLinks}) {
            fuzz::require((pair[0] == 0 || isId(pair[0])) && (pair[1] == 0 || isId(pair[1])));
            fuzz::require(pair[1] == 0 || pair[0] != 0);
        }
        if (shell::deviceHasLink(s))
            fuzz::require(shell::slotInUse(s) &&
                          report.find(shell::slotAddress(s)) != std::string_view::npos);
    }
    return 0;
}
