// The table of nine paired Bluetooth devices, mirrored whole in bluetooth_dev.vdl of the
// parameter folder (exactly 576 bytes, no header), with the link ids the module last reported
// for each, and the connect family's own part of the Bluetooth session. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

constexpr int kBluetoothDeviceCount = 9;
constexpr int kBluetoothDeviceBytes = 64;
constexpr int kBluetoothDevicesFileBytes = kBluetoothDeviceCount * kBluetoothDeviceBytes;
constexpr int kBluetoothNameUnits = 15;  // at most 14 characters are stored, and the end
constexpr int kBluetoothBufferBytes = 4000;
constexpr char16_t kBluetoothDevicesFile[] = u"\\Flashdisk\\Vondrel_parametry\\bluetooth_dev.vdl";

// One slot as the file holds it. A link id is the character the module prints as the link's
// number ('0'..'9'), 0 for none; it is only ever copied into commands. A slot is in use exactly
// when address[2] is ':'.
struct BluetoothDevice {
    char address[18];
    char16_t name[kBluetoothNameUnits];
    int32_t profileMode;
    char a2dpLinks[2];
    char hidLinks[2];
    char hfpLinks[2];
    char rfcommLinks[2];
    int32_t hostKind;  // 0..2
};
static_assert(sizeof(BluetoothDevice) == kBluetoothDeviceBytes, "the file's slot size");
static_assert(offsetof(BluetoothDevice, profileMode) == 48 &&
                  offsetof(BluetoothDevice, a2dpLinks) == 52 &&
                  offsetof(BluetoothDevice, hostKind) == 60,
              "the file's field offsets");

// The connect family's part of the session; the core's part is globalKeys.bluetooth.
struct BluetoothConnectState {
    std::array<BluetoothDevice, kBluetoothDeviceCount> devices{};
    std::array<char, kBluetoothBufferBytes> command{};  // every command is built here
    std::array<char, kBluetoothBufferBytes> reply{};    // cleared before every read
    int32_t pairedCount = 0;                            // used slots after the last load
    int32_t hostKind = 0;  // of the selected device, copied when its HID link is selected
    char rfcommLink = 0;
    uint8_t a2dpStreaming = 0;
    bool tableLoaded = false;     // this run read the file: the table in memory is the truth
    bool unreadableKept = false;  // this run kept a file it could not read whole as .bad
};
BluetoothConnectState& bluetoothState();

bool slotInUse(int slot);  // a valid slot index whose address holds ':' at byte 2
// The slot's address as text (empty for an unused or invalid slot).
std::string slotAddress(int slot);
// Two addresses as the module may print them, in either case.
bool sameBluetoothAddress(std::string_view a, std::string_view b);
// The slot's name (empty for an unused or invalid slot).
const char16_t* bluetoothDeviceName(int slot);

// Link ids.
int deviceHasLink(int slot);  // 1 when any of the slot's eight ids is set
int anyLinkOpen();            // 0 when the module is unavailable
int freeLinkCount();          // 10 minus the ids set over all slots
void clearDeviceLinkIds(int slot);
void clearAllLinks();
void clearBluetoothDevice(int slot);
void clearBluetoothDevices();

// The file: the table is cleared first and stays empty for a missing or short file; names lacking
// their end are cut at 14 units and link ids that are not '0'..'9' are cleared. A file there
// but not read whole is kept beside it as bluetooth_dev.vdl.bad first (once a run). Returns the
// used slots.
int loadBluetoothDevices();
// Compacts the table (used slots move down in order; the selected device follows its slot) and
// writes it through the safe save: 1 when the file holds it. A run that has not read the file
// reads it first, so a save never writes an empty table over pairings it never saw; with no
// whole file to keep and nothing loaded, nothing is written. A failure keeps the old file, logs
// an error entry and plays the warning.
int saveBluetoothDevices();
// The table as the file holds it, and back (false for a size other than 576 bytes). A slot the
// device could not have written (not in use yet not empty, or in use with an address, name or
// link id out of shape) is mended as the load describes, or cleared when not in use; `whole`,
// when given, tells whether every slot was read as it stands.
std::string encodeBluetoothDevices();
bool decodeBluetoothDevices(const std::string& bytes, bool* whole = nullptr);

}  // namespace shell
