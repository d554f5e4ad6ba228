// Reading the visible networks' file and answering a join from it.

#include "platform/standins/wifi/visible_networks.h"

#include <VStrings>

#include <fstream>
#include <sstream>

#include "platform/base/settings.h"
#include "platform/board/board.h"

namespace wifi {

namespace {

constexpr char kNetworksFile[] = "/.platform/wifi_networks.txt";
constexpr int kJoinRefused = 1;

bool knownSecurity(const std::string& security) {
    return security == "WPA2PSK" || security == "PSK" || security == "open";
}

}  // namespace

std::vector<VisibleNetwork> readVisibleNetworks() {
    std::vector<VisibleNetwork> networks;
    std::ifstream in(platform::deviceRoot() + kNetworksFile, std::ios::binary);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t first = line.find('\t');
        const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        const std::string security = second == std::string::npos ? "" : line.substr(second + 1);
        if (second == std::string::npos || !knownSecurity(security)) {
            platform::sim::logBoardLine("wifi networks line " + std::to_string(number) +
                                        " skipped");
            continue;
        }
        networks.push_back({utf8ToUtf16(line.substr(0, first)),
                            utf8ToUtf16(line.substr(first + 1, second - first - 1)),
                            utf8ToUtf16(security)});
    }
    return networks;
}

std::string networkList(const std::vector<VisibleNetwork>& networks, std::size_t room,
                        int& listed) {
    std::string list;
    listed = 0;
    for (const VisibleNetwork& network : networks) {
        const std::string name = utf16ToCp1250(network.name);
        const std::size_t needed = list.size() + (listed > 0 ? 2 : 0) + name.size();
        if (needed + 1 > room)
            break;
        if (listed > 0)
            list += "\r\n";
        list += name;
        ++listed;
    }
    return list;
}

int joinResult(const std::vector<VisibleNetwork>& networks, const std::u16string& name,
               const std::u16string& key, const std::u16string& security) {
    for (const VisibleNetwork& network : networks) {
        if (network.name != name)
            continue;
        if (network.security == u"open")
            return 0;
        return network.security == security && network.key == key ? 0 : kJoinRefused;
    }
    return kJoinRefused;
}

}  // namespace wifi
