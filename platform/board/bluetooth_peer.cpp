// The test's hold on the simulated module: its remotes, links, silence and raw output.

#include <set>
#include <sstream>

#include "platform/base/clock.h"
#include "platform/board/bluetooth_module_internal.h"
#include "platform/board/serial_port.h"

namespace platform {
namespace sim {

// Passes the test's wishes to the simulated module, each as a callback that withBluetoothModule
// runs under the port's lock. The text a callback returns becomes the module's output, so those
// that only change its state return an empty string. The callbacks capture by reference and rely
// on being run before the call returns; the result read here straight afterwards depends on that
// too.
bool bluetoothDevice(const std::string& address, const std::string& profiles,
                     const std::string& name) {
    std::set<std::string> set;  // the module refuses a name it does not know
    std::istringstream in(profiles);
    for (std::string profile; std::getline(in, profile, ',');)
        set.insert(profile);
    // An empty profile list is turned down before the module is touched. "hid,spp" gives two
    // entries, and a repeated name counts once.
    if (set.empty())
        return false;
    bool added = false;
    internal::withBluetoothModule([&](internal::BluetoothModule& module, bool) {
        added = module.addDevice(address, set, name);
        return std::string();
    });
    return added;
}

void bluetoothLink(const std::string& address, const std::string& profile, bool incoming) {
    internal::withBluetoothModule([&](internal::BluetoothModule& module, bool powered) {
        return module.addLink(address, profile, incoming, powered);
    });
}

void bluetoothRing(const std::string& address, double afterMs) {
    internal::withBluetoothModule([&](internal::BluetoothModule& module, bool powered) {
        // The clock is read inside the callback, so the delay counts from when the lock is held.
        return module.ring(address, powered, deviceElapsedMs(), afterMs);
    });
}

void bluetoothDrop(const std::string& address) {
    internal::withBluetoothModule(
        [&](internal::BluetoothModule& module, bool) { return module.dropDevice(address); });
}

void bluetoothSilent(bool on) {
    internal::withBluetoothModule([&](internal::BluetoothModule& module, bool) {
        module.setSilent(on);
        return std::string();
    });
}

void bluetoothSend(const std::string& bytes) {
    internal::withBluetoothModule([&](internal::BluetoothModule& module, bool powered) {
        return module.send(bytes, powered);
    });
}

void bluetoothPhoneBookEntry(const std::string& address, int index, const std::string& number,
                             int type, const std::string& name) {
    internal::withBluetoothModule([&](internal::BluetoothModule& module, bool) {
        module.setPhoneBookEntry(address, index, number, type, name);
        return std::string();
    });
}

void bluetoothIncomingCall(const std::string& address, const std::string& number, int type) {
    internal::withBluetoothModule([&](internal::BluetoothModule& module, bool powered) {
        // incomingCall is not told about the supply, so it is checked here: without supply no call
        // is recorded and no note made.
        return powered ? module.incomingCall(address, number, type) : std::string();
    });
}

}  // namespace sim
}  // namespace platform
