// The paired-device table, its link ids and bluetooth_dev.vdl.

#include "shell/connect/bluetooth_devices.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

#include "platform/base/last_error.h"
#include "platform/storage/files.h"
#include "platform/storage/safe_file_writer.h"
#include "shell/connect/connect_files.h"
#include "shell/core/error_log.h"
#include "shell/core/parameter_files.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"

namespace shell {

namespace {

constexpr int kLinkIdCount = 10;

bool validSlot(int slot) {
    return slot >= 0 && slot < kBluetoothDeviceCount;
}

BluetoothDevice& device(int slot) {
    return bluetoothState().devices[static_cast<std::size_t>(slot)];
}

// The slot's eight link ids.
template <typename Visit>
void forEachLinkId(BluetoothDevice& d, Visit visit) {
    for (char* pair : {d.a2dpLinks, d.hidLinks, d.hfpLinks, d.rfcommLinks}) {
        visit(pair[0]);
        visit(pair[1]);
    }
}

int linkIdsSet(BluetoothDevice& d) {
    int count = 0;
    forEachLinkId(d, [&](char id) { count += id != 0 ? 1 : 0; });
    return count;
}

int usedSlots() {
    int used = 0;
    for (int slot = 0; slot < kBluetoothDeviceCount; ++slot)
        used += slotInUse(slot) ? 1 : 0;
    return used;
}

// Used slots move down in their order; the selected device's index follows its slot.
void compactTable() {
    auto& devices = bluetoothState().devices;
    int32_t& selected = shellState().globalKeys.bluetooth.selectedDevice;
    int next = 0;
    for (int slot = 0; slot < kBluetoothDeviceCount; ++slot) {
        if (!slotInUse(slot))
            continue;
        if (slot != next) {
            devices[static_cast<std::size_t>(next)] = devices[static_cast<std::size_t>(slot)];
            clearBluetoothDevice(slot);
            if (selected == slot)
                selected = next;
        }
        ++next;
    }
}

}  // namespace

BluetoothConnectState& bluetoothState() {
    static BluetoothConnectState state;
    return state;
}

bool slotInUse(int slot) {
    return validSlot(slot) && device(slot).address[2] == ':';
}

bool sameBluetoothAddress(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

const char16_t* bluetoothDeviceName(int slot) {
    return slotInUse(slot) ? device(slot).name : u"";
}

std::string slotAddress(int slot) {
    if (!slotInUse(slot))
        return {};
    const char* address = device(slot).address;
    return std::string(address, strnlen(address, sizeof device(slot).address));
}

int deviceHasLink(int slot) {
    return validSlot(slot) && linkIdsSet(device(slot)) > 0 ? 1 : 0;
}

int anyLinkOpen() {
    if (shellState().parameters.bluetoothUnavailable)
        return 0;
    for (int slot = 0; slot < kBluetoothDeviceCount; ++slot) {
        if (deviceHasLink(slot))
            return 1;
    }
    return 0;
}

int freeLinkCount() {
    int used = 0;
    for (BluetoothDevice& d : bluetoothState().devices)
        used += linkIdsSet(d);
    return kLinkIdCount - used;
}

void clearDeviceLinkIds(int slot) {
    if (validSlot(slot))
        forEachLinkId(device(slot), [](char& id) { id = 0; });
}

void clearAllLinks() {
    for (int slot = 0; slot < kBluetoothDeviceCount; ++slot)
        clearDeviceLinkIds(slot);
}

void clearBluetoothDevice(int slot) {
    if (validSlot(slot))
        std::memset(&device(slot), 0, sizeof(BluetoothDevice));
}

void clearBluetoothDevices() {
    for (int slot = 0; slot < kBluetoothDeviceCount; ++slot)
        clearBluetoothDevice(slot);
}

std::string encodeBluetoothDevices() {
    const auto& devices = bluetoothState().devices;
    return std::string(reinterpret_cast<const char*>(devices.data()), kBluetoothDevicesFileBytes);
}

namespace {

bool isLinkId(char id) {
    return id == 0 || (id >= '0' && id <= '9');
}

// A slot as the device writes it: all zero when unused; in use, an address of 17 characters and
// its end, a name that ends inside its field, and link ids the module prints.
bool slotAsWritten(BluetoothDevice& d) {
    if (d.address[2] != ':') {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&d);
        return std::all_of(bytes, bytes + sizeof d, [](unsigned char b) { return b == 0; });
    }
    bool ids = true;
    forEachLinkId(d, [&ids](char id) { ids = ids && isLinkId(id); });
    return ids && strnlen(d.address, sizeof d.address) == sizeof d.address - 1 &&
           std::find(std::begin(d.name), std::end(d.name), u'\0') != std::end(d.name);
}

}  // namespace

bool decodeBluetoothDevices(const std::string& bytes, bool* whole) {
    clearBluetoothDevices();
    if (whole != nullptr)
        *whole = false;
    if (bytes.size() != static_cast<std::size_t>(kBluetoothDevicesFileBytes))
        return false;
    auto& devices = bluetoothState().devices;
    std::memcpy(devices.data(), bytes.data(), bytes.size());
    bool allAsWritten = true;
    for (BluetoothDevice& d : devices) {
        if (!slotAsWritten(d)) {
            allAsWritten = false;
            if (d.address[2] != ':') {
                d = BluetoothDevice{};  // nothing of an unused slot is read
                continue;
            }
        }
        d.address[sizeof d.address - 1] = 0;
        d.name[kBluetoothNameUnits - 1] = 0;  // a name without its end is cut at 14 units
        forEachLinkId(d, [](char& id) {
            if (!isLinkId(id))
                id = 0;
        });
    }
    if (whole != nullptr)
        *whole = allAsWritten;
    return true;
}

namespace {

// The file read into the table (cleared first): false when it is missing or not 576 bytes. A
// file there but not read whole is kept as .bad before anything can be written over it.
bool readTable() {
    bool whole = false;
    // One byte more than the file holds: a longer file is as unusable as a shorter one.
    const bool read = decodeBluetoothDevices(
        readWholeFile(kBluetoothDevicesFile, kBluetoothDevicesFileBytes + 1), &whole);
    BluetoothConnectState& state = bluetoothState();
    if (!whole && !state.unreadableKept &&
        platform::fileAttributes(kBluetoothDevicesFile) != platform::kInvalidAttributes) {
        keepUnreadableFile(kBluetoothDevicesFile);
        state.unreadableKept = true;
    }
    return read;
}

}  // namespace

int loadBluetoothDevices() {
    BluetoothConnectState& state = bluetoothState();
    const bool whole = readTable();
    // A file there but not whole is no table, yet it may be mended: nothing read from it may be
    // saved over it unless the run pairs a device of its own.
    state.tableLoaded =
        whole || platform::fileAttributes(kBluetoothDevicesFile) == platform::kInvalidAttributes;
    state.pairedCount = whole ? usedSlots() : 0;
    return state.pairedCount;
}

int saveBluetoothDevices() {
    BluetoothConnectState& state = bluetoothState();
    if (!state.tableLoaded) {
        // The table was never read whole this run (a key held at start, the module unavailable,
        // a file not whole): the file's pairings are kept; with no whole file there is nothing
        // to keep, and only a device paired in this run is worth writing over it.
        const auto paired = state.devices;
        if (!readTable()) {
            state.devices = paired;
            if (usedSlots() == 0)
                return 1;
        }
        state.tableLoaded = true;
        state.pairedCount = usedSlots();
    }
    // An empty table where no file is needs no file: start-up loads the table in every run.
    if (usedSlots() == 0 &&
        platform::fileAttributes(kBluetoothDevicesFile) == platform::kInvalidAttributes)
        return 1;
    compactTable();
    if (!platform::createDirectory(kParameterFolder) &&
        platform::lastError() != platform::kErrorAlreadyExists) {
        logError(__FILE_NAME__, __LINE__, "bluetooth_dev.vdl: folder cannot be made (error %u)",
                 static_cast<unsigned>(platform::lastError()));
        playWarningSound();
        return 0;
    }
    if (platform::replaceFile(kBluetoothDevicesFile, encodeBluetoothDevices()))
        return 1;
    logError(__FILE_NAME__, __LINE__, "bluetooth_dev.vdl not saved, the old file kept (error %u)",
             static_cast<unsigned>(platform::lastError()));
    playWarningSound();
    return 0;
}

}  // namespace shell
