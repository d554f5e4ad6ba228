// shell-harness bt OP...: boots, registers the neighbours, opens the module's link as app does
// and powers the module on as the Bluetooth key does, restarts the key timeline, then runs each
// OP of the Bluetooth command layer in turn, one line "OP = result" each:
//   enter, list SLOT, close-all, close SLOT, load, save: the layer's result;
//   volume N: the Bluetooth volume set to N and sent ("volume N = sent");
//   table: the used slots as "SLOT ADDRESS a2dp=.. hid=.. hfp=.. rfcomm=.." ('-' for no id),
//   then "selected N";
//   connect SLOT: the mode reached; select SLOT: its HID link made the active one (1 or 0);
//   type FOLDER NAME: the file typed on the active HID link and "typed" said, the characters
//   typed (-1 none);
//   import SLOT: the phone book of the phone in SLOT asked for and imported ("import N = done").
// It ends like app: the link closed, the parameters saved ("bt: 0 keys").

#include <cstdio>
#include <string>

#include "platform/board/key_source.h"
#include "shell/connect/bluetooth_commands.h"
#include "shell/connect/bluetooth_devices.h"
#include "shell/connect/bluetooth_connect.h"
#include "shell/connect/bluetooth_links.h"
#include "shell/connect/hid_keyboard.h"
#include "shell/connect/phone_book_import.h"
#include "shell/core/shell_state.h"
#include "shell/neighbour_registration.h"
#include "tests/device/harness/harness_boot.h"
#include "tests/device/harness/harness_commands.h"
#include "tests/device/harness/text_escapes.h"

namespace harness {

namespace {

bool slotNumber(const std::string& word, int& slot) {
    if (word.size() != 1 || word[0] < '0' || word[0] > '9')
        return false;
    slot = word[0] - '0';
    return true;
}

std::string ids(const char* pair) {
    std::string text;
    for (int i = 0; i < 2; ++i)
        text += pair[i] != 0 ? pair[i] : '-';
    return text;
}

std::string table() {
    std::string text;
    for (int slot = 0; slot < shell::kBluetoothDeviceCount; ++slot) {
        if (!shell::slotInUse(slot))
            continue;
        const shell::BluetoothDevice& d =
            shell::bluetoothState().devices[static_cast<std::size_t>(slot)];
        text += std::to_string(slot) + " " + shell::slotAddress(slot) +
                " a2dp=" + ids(d.a2dpLinks) + " hid=" + ids(d.hidLinks) +
                " hfp=" + ids(d.hfpLinks) + " rfcomm=" + ids(d.rfcommLinks) + "; ";
    }
    return text + "selected " +
           std::to_string(shell::shellState().globalKeys.bluetooth.selectedDevice);
}

// One operation from `at`: its printed line, or false for a bad one.
bool runOperation(const CommandArguments& arguments, std::size_t& at) {
    const std::string& op = arguments[at++];
    int slot = 0;
    std::string result;
    if (op == "enter") {
        result = std::to_string(shell::enterCommandMode());
    } else if ((op == "list" || op == "close") && at < arguments.size() &&
               slotNumber(arguments[at], slot)) {
        const std::string given = op + " " + arguments[at++];
        const int value =
            op == "list" ? shell::parseBluetoothList(slot) : shell::closeDeviceLinks(slot);
        std::printf("%s = %d\n", given.c_str(), value);
        std::fflush(stdout);
        return true;
    } else if ((op == "connect" || op == "select") && at < arguments.size() &&
               slotNumber(arguments[at], slot)) {
        const std::string given = op + " " + arguments[at++];
        const int value =
            op == "connect" ? shell::connectBluetoothDevice(slot) : shell::selectHidLink(slot);
        std::printf("%s = %d\n", given.c_str(), value);
        std::fflush(stdout);
        return true;
    } else if (op == "type" && at + 1 < arguments.size()) {
        std::u16string folder, name;
        const bool valid = unescape(arguments[at], folder) && unescape(arguments[at + 1], name);
        at += 2;
        const int typed = valid ? shell::typeNote(name.c_str(), folder.c_str()) : -1;
        std::printf("type = %d\n", typed);
        std::fflush(stdout);
        return true;
    } else if (op == "import" && at < arguments.size() && slotNumber(arguments[at], slot)) {
        const std::string given = op + " " + arguments[at++];
        shell::importPhoneBook(slot);
        std::printf("%s = done\n", given.c_str());
        std::fflush(stdout);
        return true;
    } else if (op == "close-all") {
        result = std::to_string(shell::closeBluetoothLinks());
    } else if (op == "load") {
        result = std::to_string(shell::loadBluetoothDevices());
    } else if (op == "save") {
        result = std::to_string(shell::saveBluetoothDevices());
    } else if (op == "volume" && at < arguments.size() && slotNumber(arguments[at], slot)) {
        const std::string given = op + " " + arguments[at++];
        shell::shellState().parameters.bluetoothVolume = slot;
        shell::sendBluetoothVolume();
        std::printf("%s = sent\n", given.c_str());
        std::fflush(stdout);
        return true;
    } else if (op == "table") {
        result = table();
    } else {
        return false;
    }
    std::printf("%s = %s\n", op.c_str(), result.c_str());
    std::fflush(stdout);
    return true;
}

bool operationsValid(const CommandArguments& arguments) {
    for (std::size_t at = 0; at < arguments.size();) {
        const std::string& op = arguments[at++];
        int slot = 0;
        if (op == "list" || op == "close" || op == "volume" || op == "import" || op == "connect" ||
            op == "select") {
            if (at >= arguments.size() || !slotNumber(arguments[at++], slot))
                return false;
        } else if (op == "type") {
            if (at + 1 >= arguments.size())
                return false;
            at += 2;
        } else if (op != "enter" && op != "close-all" && op != "load" && op != "save" &&
                   op != "table") {
            return false;
        }
    }
    return !arguments.empty();
}

}  // namespace

int runBluetooth(const CommandArguments& arguments) {
    if (!operationsValid(arguments)) {
        std::fprintf(stderr,
                     "shell-harness: bt takes enter, list SLOT, close-all, close SLOT, load, save, "
                     "volume N, table, import SLOT, connect SLOT, select SLOT or type FOLDER NAME, "
                     "one or more\n");
        return kExitUsage;
    }
    shell::registerShellNeighbours();
    // The script's timed lines wait for the module to be up: the set-up script's resets would
    // drop links made during the boot.
    if (const int status = bootShell(TimelineAfterBoot::KeptHeld))
        return status;
    openModuleLink();
    shell::ShellState& state = shell::shellState();
    if (state.boundFunctions.keyboard.BLUETOOTH_POWER_ON)
        state.boundFunctions.keyboard.BLUETOOTH_POWER_ON();
    state.globalKeys.bluetooth.moduleOn = 1;
    platform::sim::restartKeyTimeline();
    for (std::size_t at = 0; at < arguments.size();)
        runOperation(arguments, at);
    const auto close = state.boundFunctions.bluetooth.WT32i_close_comm_connection;
    if (close)
        close();
    return saveAndEnd("bt", 0);
}

}  // namespace harness
