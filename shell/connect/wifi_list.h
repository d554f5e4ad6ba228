// The networks the WiFi library sees now, by name, from its CR LF list.
#pragma once

#include <string>
#include <vector>

namespace shell {

constexpr int kWifiVisibleNameUnits = 260;  // a visible name: 259 characters and the end

// WiFi_Open's names in list order, each widened from Windows-1250 and cut to 259 characters;
// none when the library is not loaded or sees nothing.
std::vector<std::u16string> visibleWifiNetworks();

// The names of a list as WiFi_Open fills it: at most `count` lines, CR LF between them.
std::vector<std::u16string> splitWifiList(const char* list, int count);

}  // namespace shell
