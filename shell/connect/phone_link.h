// The phone's hands-free link: its "@<id>" commands, bringing it up for the phone-book import
// and closing it after, and the active HID link selected again after a phone dialogue.
#pragma once

#include <string>

namespace shell {

// One read of what the module has sent, through the session's reply buffer.
std::string readModuleOnce();
// "@<id> " + command on the session's HFP link (nothing without one).
void sendHandsFree(const char* command);
// The slot's HFP link up and made the session's: the one the module already reports, else a new
// connection (an A2DP link of the phone closed and the HFP link made again). False (logged, the
// warning played) when there is none.
bool bringUpPhoneLink(int slot);
// Every link of the slot closed; the session forgets an HFP link that is gone.
void closePhoneLinks(int slot);
// In command mode again when an HID link is active, and that link selected: keys typed after a
// phone dialogue go to the computer again.
void reselectHidLink();

}  // namespace shell
