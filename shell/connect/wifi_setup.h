// The device settings' WiFi item: pick a visible network, give its key and the peer that takes
// the editor's text, join it and keep it among the known networks.
#pragma once

namespace shell {

// 1 when a network was joined and stored; 0 without the library, with nothing in sight, when
// the user left, the join failed (message 648), a text was too long or the save failed.
int runWifiSetup();

}  // namespace shell
