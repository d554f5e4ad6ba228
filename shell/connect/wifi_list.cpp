// Splitting WiFi_Open's list: the library writes Windows-1250 bytes, the shell wide text.

#include "shell/connect/wifi_list.h"

#include <array>
#include <cstring>

#include <VStrings>

#include "Wifi.h"
#include "shell/core/shell_state.h"

namespace shell {

// Turns the WiFi library's CR LF list into wide names. visibleWifiNetworks has the library fill a
// buffer and passes it here with the reported count; splitting stops at that count or at the end
// of the text, whichever comes first. An empty line still yields an empty name.
std::vector<std::u16string> splitWifiList(const char* list, int count) {
    std::vector<std::u16string> names;
    const std::size_t length = ::strnlen(list, kWifiListBytes);
    std::size_t at = 0;
    while (static_cast<int>(names.size()) < count && at <= length) {
        std::size_t end = at;
        while (end < length && list[end] != '\r')
            ++end;
        std::u16string name;
        for (std::size_t i = at; i < end && name.size() < kWifiVisibleNameUnits - 1; ++i)
            name.push_back(cp1250ByteToUtf16(static_cast<unsigned char>(list[i])));
        names.push_back(name);
        at = end + 2;  // over the CR and the LF
    }
    return names;
}

std::vector<std::u16string> visibleWifiNetworks() {
    const WifiTable& wifi = shellState().boundFunctions.wifi;
    if (wifi.wifiAvailable == 0 || wifi.WiFi_Open == nullptr)
        return {};
    // One byte longer than the list limit, so the terminator set below does not overwrite list
    // text.
    std::array<char, kWifiListBytes + 1> list{};
    const int count = wifi.WiFi_Open(list.data());
    list[kWifiListBytes] = 0;
    // A count of zero or less gives no names, whatever the buffer holds.
    return count > 0 ? splitWifiList(list.data(), count) : std::vector<std::u16string>{};
}

}  // namespace shell
