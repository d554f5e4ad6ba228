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

// A unit that can be part of a name read aloud.
bool isTextUnit(char16_t unit) {
    return unit >= 0x20 && !(unit >= 0x7F && unit < 0xA0) && unit != 0xFFFE && unit != 0xFFFF;
}

// Units from the bytes at `at`; the last unit always ends the text. True when the text (cut
// there) is text: no control character, non-character or lone surrogate; `ended` is cleared when
// the field held no end of its own.
template <std::size_t N>
bool takeUnits(const std::string& bytes, std::size_t& at, char16_t (&units)[N], bool& ended) {
    for (char16_t& unit : units) {
        unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                     static_cast<unsigned char>(bytes[at + 1]) << 8);
        at += 2;
    }
    const char16_t* end = std::find(units, units + N, u'\0');
    ended = ended && end != units + N;
    units[N - 1] = 0;
    end = std::find(units, units + N, u'\0');
    bool text = true;
    for (const char16_t* unit = units; text && unit < end; ++unit) {
        const bool high = *unit >= 0xD800 && *unit < 0xDC00;
        const bool low = *unit >= 0xDC00 && *unit < 0xE000;
        if (high && unit + 1 < end && unit[1] >= 0xDC00 && unit[1] < 0xE000)
            ++unit;  // a pair
        else
            text = !high && !low && isTextUnit(*unit);
    }
    return text;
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

bool decodeWifiNetworks(const std::string& bytes,
                        std::array<WifiNetwork, kWifiNetworkCount>& networks) {
    networks = {};
    if (bytes.size() < static_cast<std::size_t>(kWifiFileBytes))
        return false;
    bool whole = bytes.size() == static_cast<std::size_t>(kWifiFileBytes);
    std::size_t at = 0;
    for (WifiNetwork& network : networks) {
        bool ended = true;
        bool text = takeUnits(bytes, at, network.name, ended);
        text = takeUnits(bytes, at, network.key, ended) && text;
        text = takeUnits(bytes, at, network.security, ended) && text;
        std::copy(bytes.begin() + static_cast<long>(at),
                  bytes.begin() + static_cast<long>(at) + kWifiPeerBytes, network.peer);
        const char* peerEnd = std::find(network.peer, network.peer + kWifiPeerBytes, '\0');
        ended = ended && peerEnd != network.peer + kWifiPeerBytes;
        network.peer[kWifiPeerBytes - 1] = 0;
        peerEnd = std::find(network.peer, network.peer + kWifiPeerBytes, '\0');
        text = text && std::all_of(static_cast<const char*>(network.peer), peerEnd,
                                   [](char c) { return c > ' ' && c < 0x7F; });
        at += kWifiPeerBytes;
        network.port = static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                             static_cast<unsigned char>(bytes[at + 1]) << 8);
        at += 2;
        whole = whole && ended && text;
        if (!text)
            network = WifiNetwork{};  // never read aloud, never joined
    }
    return whole;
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
    // A file that did not read whole (cut, or with records that are not text) counted as empty
    // or lost those records: its bytes are kept before the table is written over them.
    std::array<WifiNetwork, kWifiNetworkCount> onFile;
    if (platform::fileAttributes(kWifiNetworksFile) != platform::kInvalidAttributes &&
        !decodeWifiNetworks(readWholeFile(kWifiNetworksFile, kWifiFileBytes + 1), onFile))
        keepUnreadableFile(kWifiNetworksFile);
    if (platform::replaceFile(kWifiNetworksFile, encodeWifiNetworks(wifiState().networks)))
        return 1;
    logError(__FILE_NAME__, __LINE__, "wifi_net.vdl not saved, the old file kept (error %u)",
             static_cast<unsigned>(platform::lastError()));
    return 0;
}

}  // namespace shell
