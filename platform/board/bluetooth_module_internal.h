// The simulated Bluetooth module behind COM1:. It takes command lines while its supply is on:
// "SET RESET" and "RESET" reboot it (the echoed line, then a banner whose 'W' is the reply's
// twelfth byte for "SET RESET"), "SET" lists its settings as "SET ..." lines, other "SET ..."
// lines are stored silently; the rest is ignored. Powered up, it sends the banner. Internal to
// libplatform.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace platform::internal {

class BluetoothModule {
public:
    // Bytes from the port; returns what the module sends back. Without supply, nothing.
    std::string receive(const std::string& bytes, bool powered);
    std::vector<std::string> settings() const;
    // The supply switched: a module coming up says its banner; going down it forgets the
    // half-received line (its settings are kept, as in its own flash).
    std::string powerChanged(bool on);
    void shortenNextReset() { m_shortReset = true; }

private:
    std::string line(const std::string& text);

    std::string m_pending;
    std::map<std::string, std::string> m_settings;  // by the words naming the setting
    bool m_shortReset = false;
};

}  // namespace platform::internal
