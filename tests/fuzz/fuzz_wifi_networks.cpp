// wifi_net.vdl of any bytes: every text of the table read is terminated inside its field, a
// short file gives an empty table, the file read from the device is the table read from the same
// bytes in memory, and the table saved reads back unchanged.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "shell/connect/wifi_networks.h"
#include "tests/fuzz/root_file.h"

namespace {

using Table = std::array<shell::WifiNetwork, shell::kWifiNetworkCount>;

bool terminated(const char16_t* units, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (units[i] == 0)
            return true;
    }
    return false;
}

bool same(const Table& a, const Table& b) {
    return shell::encodeWifiNetworks(a) == shell::encodeWifiNetworks(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::TempRoot root("wifi-networks");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Table table;
    shell::decodeWifiNetworks(bytes, table);
    for (const shell::WifiNetwork& network : table) {
        fuzz::require(terminated(network.name, shell::kWifiFieldUnits) &&
                      terminated(network.key, shell::kWifiFieldUnits) &&
                      terminated(network.security, shell::kWifiSecurityUnits) &&
                      std::memchr(network.peer, 0, shell::kWifiPeerBytes) != nullptr);
        if (size < static_cast<std::size_t>(shell::kWifiFileBytes))
            fuzz::require(network.name[0] == 0 && network.port == 0);
    }
    const std::string saved = shell::encodeWifiNetworks(table);
    fuzz::require(saved.size() == static_cast<std::size_t>(shell::kWifiFileBytes));
    Table again;
    shell::decodeWifiNetworks(saved, again);
    fuzz::require(same(again, table));

    fuzz::putRootFile(root, "Flashdisk/Vondrel_parametry/wifi_net.vdl", bytes);
    int used = 0;
    for (const shell::WifiNetwork& network : table)
        used += network.name[0] != 0 ? 1 : 0;
    fuzz::require(shell::loadWifiNetworks() == used && same(shell::wifiState().networks, table));
    return 0;
}
