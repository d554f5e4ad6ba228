// Rejoining a known network before the editor sends text, over the bound WiFi library.

#include "shell/connect/wifi_join.h"

#include <algorithm>
#include <string>

#include "shell/connect/wifi_list.h"
#include "shell/connect/wifi_networks.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"

namespace shell {

namespace {

// Joins a known WiFi network and reports the peer of the one in use. reconnectWifi matches the
// names in sight against the stored entries, joins through connectKnownNetwork and records the
// entry as current; currentWifiPeer then reads the address and port from that entry. An entry with
// an empty name counts as free throughout.
constexpr int kConnectedMessage = 640;

bool inUse(int entry) {
    return entry >= 0 && entry < kWifiNetworkCount &&
           wifiState().networks[static_cast<std::size_t>(entry)].name[0] != 0;
}

}  // namespace

int connectKnownNetwork(int entry) {
    const WifiTable& wifi = shellState().boundFunctions.wifi;
    if (wifi.wifiAvailable == 0 || wifi.WiFi_Connect == nullptr || !inUse(entry))
        return 0;
    const WifiNetwork& network = wifiState().networks[static_cast<std::size_t>(entry)];
    const std::u16string security = network.security;
    const char16_t* tried = security == u"PSK" ? u"PSK" : u"WPA2PSK";
    // WiFi_Connect reports success as 0, which is turned into 1 here.
    return wifi.WiFi_Connect(network.name, network.key, tried) == 0 ? 1 : 0;
}

int reconnectWifi() {
    ShellState& state = shellState();
    if (state.boundFunctions.wifi.wifiAvailable == 0)
        return 0;
    const std::vector<std::u16string> visible = visibleWifiNetworks();
    if (visible.empty() || loadWifiNetworks() == 0)
        return 0;
    const auto& networks = wifiState().networks;
    // The order of the visible list decides, not that of the stored entries. Only the first known
    // name is tried: if joining it fails, the function returns 0 without going on to the next.
    for (const std::u16string& name : visible) {
        // The test for a used entry is needed because the visible list can contain an empty name,
        // which would otherwise match a free entry.
        const auto known =
            std::find_if(networks.begin(), networks.end(),
                         [&](const WifiNetwork& n) { return n.name[0] != 0 && name == n.name; });
        if (known == networks.end())
            continue;
        const int entry = static_cast<int>(known - networks.begin());
        const int joined = connectKnownNetwork(entry);
        state.neighbours.flags.wifiConnected = static_cast<uint8_t>(joined);
        if (joined != 0) {
            wifiState().current = entry;
            clearSpeechBuffer();
            appendMessage(kConnectedMessage);
            appendToSpeechBuffer(known->name);
            speakText(state.speech.systemStream, state.spokenTexts.speechBuffer.text.data());
            waitForSystemSilence();
        }
        return joined;
    }
    return 0;
}

int currentWifiPeer(char* address, int size) {
    const int current = wifiState().current;
    if (!inUse(current) || address == nullptr || size <= 0)
        return 0;
    const WifiNetwork& network = wifiState().networks[static_cast<std::size_t>(current)];
    const std::string peer(network.peer);
    // Leaves room for the terminator: with size 16 a peer of 20 characters is cut to 15. When 0 is
    // returned by the check above, address is left untouched.
    const std::size_t kept = std::min(peer.size(), static_cast<std::size_t>(size - 1));
    std::copy(peer.begin(), peer.begin() + static_cast<long>(kept), address);
    address[kept] = 0;
    return network.port;
}

}  // namespace shell
