// The known WiFi networks: ten entries kept in wifi_net.vdl of the parameter folder, exactly
// 1,660 bytes (ten records of 166), and which of them is in use now.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace shell {

constexpr int kWifiNetworkCount = 10;
constexpr int kWifiFieldUnits = 32;     // name and key: 31 characters and the end
constexpr int kWifiSecurityUnits = 10;  // "WPA2PSK" or "PSK"
constexpr int kWifiPeerBytes = 16;      // 1 to 15 ASCII characters and the end
constexpr int kWifiRecordBytes = 166;
constexpr int kWifiFileBytes = kWifiNetworkCount * kWifiRecordBytes;
constexpr uint16_t kWifiPeerPort = 9100;
constexpr char16_t kWifiNetworksFile[] = u"\\Flashdisk\\Vondrel_parametry\\wifi_net.vdl";

// One record; an entry is in use when its name is not empty. Every text is terminated.
struct WifiNetwork {
    char16_t name[kWifiFieldUnits] = {};
    char16_t key[kWifiFieldUnits] = {};
    char16_t security[kWifiSecurityUnits] = {};
    char peer[kWifiPeerBytes] = {};
    uint16_t port = 0;
};

struct WifiState {
    std::array<WifiNetwork, kWifiNetworkCount> networks{};
    int current = -1;  // the entry joined last, -1 for none
};
WifiState& wifiState();

// The file's records as they are, texts cut at their field's end; the table is cleared first,
// and stays empty for a missing file or one shorter than 1,660 bytes. Returns the entries in use.
int loadWifiNetworks();
// The whole table through the safe save: 1 when the file holds it. A file there that does not
// read whole is first kept beside it as wifi_net.vdl.bad. A failure keeps the old file, logs an
// error entry and returns 0.
int saveWifiNetworks();

// The records' bytes, and back (a short text gives an empty table). A record whose name, key,
// security or peer is not text (a control character, a lone surrogate, a non-character) is
// left out, so that it is never read aloud. True when the bytes were exactly 1,660 and every
// record was read as it stands, each field ending inside it.
std::string encodeWifiNetworks(const std::array<WifiNetwork, kWifiNetworkCount>& networks);
bool decodeWifiNetworks(const std::string& bytes,
                        std::array<WifiNetwork, kWifiNetworkCount>& networks);

}  // namespace shell
