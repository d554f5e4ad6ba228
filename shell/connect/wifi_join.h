// Joining a known network: one entry, or the first known one in sight, and the peer of the
// network in use for the editor's send.
#pragma once

namespace shell {

// 1 when WiFi_Connect took the entry's name, key and security (anything but "WPA2PSK" or "PSK"
// is tried as WPA2PSK); 0 without the library or for an entry out of range or not in use.
int connectKnownNetwork(int entry);
// The first visible name that is a known entry's is joined; the result becomes the joined flag
// and, joined, that entry the current one, said with message 640. Returns the joined flag; 0
// without the library, networks in sight or a known one among them.
int reconnectWifi();
// The current entry's peer address into address (size bytes, terminated): its port; 0 with no
// current entry.
int currentWifiPeer(char* address, int size);

}  // namespace shell
