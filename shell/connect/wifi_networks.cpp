// wifi_net.vdl read and written record by record in little-endian order.

#include "shell/connect/wifi_networks.h"

#include <algorithm>

#include "platform/base/last_error.h"
#include "platform/storage/files.h"
#include "platform/storage/safe_file_writer.h"
#include "shell/connect/connect_files.h"
#include "shell/core/error_log.h"

namespace shell {

namespace {

constexpr char16_t kParameterFolder[] = u"\\Flashdisk\\Vondrel_parametry";

template <std::size_t N>
void putUnits(std::string& bytes, const char16_t (&units)[N]) {
    for (char16_t unit : units) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
}

// Units from the bytes at `at`; the last unit always ends the text.
template <std::size_t N>
void takeUnits(const std::string& bytes, std::size_t& at, char16_t (&units)[N]) {
    for (char16_t& unit : units) {
        unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                     static_cast<unsigned char>(bytes[at + 1]) << 8);
        at += 2;
    }
    units[N - 1] = 0;
}

}  // namespace

WifiState& wifiState() {
    static WifiState state;
    return state;
}

std::string encodeWifiNetworks(const std::array<WifiNetwork, kWifiNetworkCount>& networks) {
    std::string bytes;
    bytes.reserve(kWifiFileBytes);
    for (const WifiNetwork& network : networks) {
        putUnits(bytes, network.name);
        putUnits(bytes, network.key);
        putUnits(bytes, network.security);
        bytes.append(network.peer, kWifiPeerBytes);
        bytes.push_back(static_cast<char>(network.port & 0xFF));
        bytes.push_back(static_cast<char>(network.port >> 8));
    }
    return bytes;
}

void decodeWifiNetworks(const std::string& bytes,
                        std::array<WifiNetwork, kWifiNetworkCount>& networks) {
    networks = {};
    if (bytes.size() < static_cast<std::size_t>(kWifiFileBytes))
        return;
    std::size_t at = 0;
    for (WifiNetwork& network : networks) {
        takeUnits(bytes, at, network.name);
        takeUnits(bytes, at, network.key);
        takeUnits(bytes, at, network.security);
        std::copy(bytes.begin() + static_cast<long>(at),
                  bytes.begin() + static_cast<long>(at) + kWifiPeerBytes, network.peer);
        network.peer[kWifiPeerBytes - 1] = 0;
        at += kWifiPeerBytes;
        network.port = static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                             static_cast<unsigned char>(bytes[at + 1]) << 8);
        at += 2;
    }
}

int loadWifiNetworks() {
    auto& networks = wifiState().networks;
    decodeWifiNetworks(readWholeFile(kWifiNetworksFile, kWifiFileBytes), networks);
    return static_cast<int>(std::count_if(networks.begin(), networks.end(),
                                          [](const WifiNetwork& n) { return n.name[0] != 0; }));
}

int saveWifiNetworks() {
    if (!platform::createDirectory(kParameterFolder) &&
        platform::lastError() != platform::kErrorAlreadyExists) {
        logError(__FILE_NAME__, __LINE__, "wifi_net.vdl: folder cannot be made (error %u)",
                 static_cast<unsigned>(platform::lastError()));
        return 0;
    }
    if (platform::replaceFile(kWifiNetworksFile, encodeWifiNetworks(wifiState().networks)))
        return 1;
    logError(__FILE_NAME__, __LINE__, "wifi_net.vdl not saved, the old file kept (error %u)",
             static_cast<unsigned>(platform::lastError()));
    return 0;
}

}  // namespace shell
