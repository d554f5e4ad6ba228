// Exports of the WiFi library tolu-wifi-dll (libtolu-wifi-dll.so), bound by name at start-up
// when it is present; the shell tests each pointer before use.
#pragma once

#include <stdint.h>

#if defined(WIFI_BUILDING)
#define WIFI_API __attribute__((visibility("default")))
#else
#define WIFI_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum { kWifiListBytes = 2000 };  // the network list WiFi_Open fills

// Fills list (kWifiListBytes) with the visible networks' 8-bit names, CR LF between them;
// returns how many.
WIFI_API int WiFi_Open(char* list);
WIFI_API int WiFi_Close(void);
// Joins a network; security is "WPA2PSK" or "PSK". 0 on success.
WIFI_API int WiFi_Connect(const char16_t* name, const char16_t* key, const char16_t* security);
WIFI_API int WiFi_Disconnect(void);
// A TCP link to a peer (8-bit address); non-zero when connected.
WIFI_API int Lan_Connect(const char* address, int32_t port);
WIFI_API int Lan_Disconnect(void);  // non-zero on success
// Bytes received into buffer (at most size); bytes sent of length.
WIFI_API int Lan_Receive_Data(char* buffer, int32_t size);
WIFI_API int Lan_Send_Data(const char* bytes, int32_t length);

#ifdef __cplusplus
}  // extern "C"
#endif

// The 8 exports in the binding order. X(name) is applied to each.
#define WIFI_BOUND_EXPORTS(X) \
    X(WiFi_Open)              \
    X(WiFi_Close)             \
    X(WiFi_Connect)           \
    X(WiFi_Disconnect)        \
    X(Lan_Connect)            \
    X(Lan_Disconnect)         \
    X(Lan_Receive_Data)       \
    X(Lan_Send_Data)
