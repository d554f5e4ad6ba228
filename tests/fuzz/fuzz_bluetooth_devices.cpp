// bluetooth_dev.vdl of any bytes: only a whole 576-byte file gives a table, its addresses and
// names end inside their fields and its link ids are digits or clear; a whole file saved again
// keeps its used slots in order, and a file not whole is never written over.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/connect/bluetooth_devices.h"
#include "tests/fuzz/root_file.h"

namespace {

constexpr char kFile[] = "Flashdisk/Vondrel_parametry/bluetooth_dev.vdl";

bool linkId(char id) {
    return id == 0 || (id >= '0' && id <= '9');
}

std::vector<std::string> usedAddresses() {
    std::vector<std::string> addresses;
    for (int slot = 0; slot < shell::kBluetoothDeviceCount; ++slot) {
        if (shell::slotInUse(slot))
            addresses.push_back(shell::slotAddress(slot));
    }
    return addresses;
}

std::string fileBytes(const fuzz::TempRoot& root) {
    std::ifstream file(std::filesystem::path(root.folder()) / kFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::TempRoot root("bluetooth-devices");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const bool whole = size == static_cast<std::size_t>(shell::kBluetoothDevicesFileBytes);
    fuzz::require(shell::decodeBluetoothDevices(bytes) == whole);
    for (const shell::BluetoothDevice& d : shell::bluetoothState().devices) {
        fuzz::require(d.address[sizeof d.address - 1] == 0 &&
                      d.name[shell::kBluetoothNameUnits - 1] == 0);
        for (const char* pair : {d.a2dpLinks, d.hidLinks, d.hfpLinks, d.rfcommLinks})
            fuzz::require(linkId(pair[0]) && linkId(pair[1]));
    }
    for (int slot = 0; slot < shell::kBluetoothDeviceCount; ++slot) {
        // A slot is in use by its third byte alone: its address is the text before its end.
        const shell::BluetoothDevice& d = shell::bluetoothState().devices[slot];
        const std::string address = shell::slotAddress(slot);
        fuzz::require(shell::slotInUse(slot) ? address == d.address : address.empty());
        fuzz::require(shell::slotInUse(slot) || shell::bluetoothDeviceName(slot)[0] == 0);
    }
    const std::string encoded = shell::encodeBluetoothDevices();
    fuzz::require(encoded.size() == static_cast<std::size_t>(shell::kBluetoothDevicesFileBytes));
    fuzz::require(shell::decodeBluetoothDevices(encoded) &&
                  shell::encodeBluetoothDevices() == encoded);

    // The file on the device: loaded, then saved as power-off saves it.
    const std::vector<std::string> decoded = usedAddresses();
    fuzz::putRootFile(root, kFile, bytes);
    const int paired = shell::loadBluetoothDevices();
    fuzz::require(paired == (whole ? static_cast<int>(decoded.size()) : 0));
    fuzz::require(shell::saveBluetoothDevices() == 1);
    const std::string after = fileBytes(root);
    if (!whole) {
        fuzz::require(after == bytes);
        return 0;
    }
    fuzz::require(shell::decodeBluetoothDevices(after) && usedAddresses() == decoded);
    for (int slot = 0; slot < shell::kBluetoothDeviceCount; ++slot)
        fuzz::require(shell::slotInUse(slot) == (slot < paired));
    return 0;
}
