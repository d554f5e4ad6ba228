// The eight exports of the WiFi library over the visible networks' file and the LAN link; every
// call is noted in the board log.

#include <VStrings>

#include <cstring>
#include <string>

#include "Wifi.h"
#include "platform/board/board.h"
#include "platform/standins/wifi/lan_link.h"
#include "platform/standins/wifi/visible_networks.h"

namespace {

void note(const std::string& line) {
    platform::sim::logBoardLine(line);
}

// A null pointer becomes an empty string, because building std::u16string from null is undefined
// behaviour.
std::u16string text(const char16_t* units) {
    return units != nullptr ? std::u16string(units) : std::u16string();
}

}  // namespace

extern "C" {

WIFI_API int WiFi_Open(char* list) {
    int listed = 0;
    const std::string names =
        wifi::networkList(wifi::readVisibleNetworks(), kWifiListBytes, listed);
    // The copy takes names.size() + 1 bytes, the text and its terminator, so the caller's buffer
    // needs room for both.
    if (list != nullptr)
        std::memcpy(list, names.c_str(), names.size() + 1);
    note("wifi open " + std::to_string(listed));
    // A null list still gets its count noted, but the caller is told 0 because nothing was handed
    // over.
    return list != nullptr ? listed : 0;
}

WIFI_API int WiFi_Close(void) {
    note("wifi close");
    return 0;
}

WIFI_API int WiFi_Connect(const char16_t* name, const char16_t* key, const char16_t* security) {
    // The networks are asked for here again instead of reusing what WiFi_Open listed, so this code
    // needs no earlier WiFi_Open.
    const int result =
        wifi::joinResult(wifi::readVisibleNetworks(), text(name), text(key), text(security));
    // The note carries the name, the security and the result; the key is left out of the log.
    note("wifi connect " + utf16ToUtf8(text(name)) + " " + utf16ToUtf8(text(security)) + " " +
         std::to_string(result));
    return result;
}

WIFI_API int WiFi_Disconnect(void) {
    note("wifi disconnect");
    return 0;
}

WIFI_API int Lan_Connect(const char* address, int32_t port) {
    const bool connected = wifi::openLink(address, port);
    // A null address is noted as empty text, since it can't be appended to a string, while
    // openLink gets the pointer as it came.
    note(std::string("lan connect ") + (address ? address : "") + ":" + std::to_string(port) + " " +
         (connected ? "1" : "0"));
    return connected ? 1 : 0;
}

WIFI_API int Lan_Disconnect(void) {
    const bool closed = wifi::closeLink();
    note("lan close");
    return closed ? 1 : 0;
}

WIFI_API int Lan_Receive_Data(char* buffer, int32_t size) {
    return wifi::receiveOnLink(buffer, size);
}

WIFI_API int Lan_Send_Data(const char* bytes, int32_t length) {
    const int sent = wifi::sendOnLink(bytes, length);
    note("lan send " + std::to_string(sent));
    return sent;
}

}  // extern "C"
