// The stand-in's LAN link: one TCP connection to a peer at a time.
#pragma once

#include <cstdint>

namespace wifi {

// Connects to address:port (IPv4 dotted text), the attempt limited to one second of device
// time; any link before is closed. True when connected.
bool openLink(const char* address, int32_t port);
// Closes the link; false when there was none.
bool closeLink();
// Bytes sent of length (all of them unless the peer failed), without a signal when it has gone.
int sendOnLink(const char* bytes, int32_t length);
// Bytes waiting now (at most size); 0 when none, the link is closed, or there is no link.
int receiveOnLink(char* buffer, int32_t size);

}  // namespace wifi
