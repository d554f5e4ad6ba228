// Renaming the Bluetooth module from the settings: its name read with "SET", edited on the line
// editor and sent back. The serial link is the radio-link library's, the supply the keyboard's.
#pragma once

#include <string>

namespace shell {

constexpr int kModuleReplyBytes = 4000;

// Powers the module, asks its settings, says the name and offers it for editing; an accepted,
// non-empty name is sent and the module reset (message 553 and the name said). Always switches
// the module back to its settings and off. Does nothing while a Bluetooth link is up.
void renameBluetoothModule();

// The name after "BT NAME " up to the line's end, at most 259 characters; empty when the reply
// holds no "BT NAME".
std::u16string moduleNameFromReply(const std::string& reply);
// The name as the module takes it: Polish letters as their base letters, other characters
// outside printable ASCII dropped.
std::string moduleNameBytes(const std::u16string& name);

}  // namespace shell
