// The networks the stand-in's radio "sees": <root>/.platform/wifi_networks.txt, UTF-8, one a line
// in list order as "name<TAB>key<TAB>security" (WPA2PSK, PSK or open); '#' starts a comment.
#pragma once

#include <string>
#include <vector>

namespace wifi {

struct VisibleNetwork {
    std::u16string name;
    std::u16string key;
    std::u16string security;  // "WPA2PSK", "PSK" or "open"
};

// The file read now; a missing file gives none. A line without two TABs or with an unknown
// security is skipped with one board-log line.
std::vector<VisibleNetwork> readVisibleNetworks();

// The names in Windows-1250 with CR LF between them, as many as fit in `room` bytes with the
// terminator; how many were listed goes to `listed`.
std::string networkList(const std::vector<VisibleNetwork>& networks, std::size_t room, int& listed);

// 0 when the network accepts the key with the security: an open network any; else the key and
// the one security it was set up with.
int joinResult(const std::vector<VisibleNetwork>& networks, const std::u16string& name,
               const std::u16string& key, const std::u16string& security);

}  // namespace wifi
