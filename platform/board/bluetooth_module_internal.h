// The simulated Bluetooth module behind COM1:, a scriptable peer. It takes command lines while
// its supply is on (lines end at LF or CR):
//   "AT" -> "OK"; "LIST" -> "LIST n" and one line per link in id order; "CALL ADDR TARGET
//   PROFILE" -> "CALL id", then 50 ms later "CONNECT id PROFILE TARGET" or "NO CARRIER id ERROR
//   406"; "CLOSE id" -> "NO CARRIER id ERROR 0"; "KILL ADDR" ends every link to ADDR; "SELECT id"
//   enters data mode on that link until the command-back line rises; "SET RESET" and "RESET"
//   reboot it (the echoed line, then a banner whose 'W' is the reply's twelfth byte for "SET
//   RESET"; "SET RESET" forgets the settings); "SET" lists its settings as "SET ..." lines, other
//   "SET ..." and "HID SET ..." lines are stored silently; "VOLUME n" is stored; anything else
//   gets "SYNTAX ERROR". Powered up, it sends the banner.
// In data mode on an HID link the bytes are "9F len payload" frames: a keyboard report
// "A1 01 mod 00 k1 k2 00 00 00 00" is noted "hid <id> <mod> <k1> <k2>" (hex bytes) and each newly
// pressed key that makes a character on the host's Polish layout "typed <char>"; a consumer
// report "A1 02 b" is noted "consumer <id> <b>"; anything else "bad frame" (the rest of that
// write is dropped). On an RFCOMM link each write is noted "spp <id> "<text>""; on other links
// the bytes are only counted.
// The remotes in range, links already up, silence and raw output are the test's (sim::
// controls). Settings and pairings survive power cycles; links and data mode do not. What
// happens to links and modes is told as notes for the serial log. Internal to libplatform.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform::internal {

class BluetoothModule {
public:
    static constexpr int kLinkIds = 10;
    static constexpr double kConnectMs = 50;

    // Bytes from the port at device ms `now`; returns what the module sends back at once.
    // Without supply (or silent), nothing.
    std::string receive(const std::string& bytes, bool powered, double now = 0);
    // What falls due by `now` (a CONNECT after a CALL); the time of the next, or -1 for none.
    std::string due(double now);
    double nextDue() const;
    std::vector<std::string> settings() const;
    // The supply switched: a module coming up says its banner; going down it forgets the
    // half-received line, its links and data mode (its settings are kept, as in its own flash).
    std::string powerChanged(bool on);
    // The command-back line rose: back to command mode.
    void commandBack(bool powered);
    void shortenNextReset() { m_shortReset = true; }

    // The test's controls. A remote in range accepting calls for its profiles ("hid", "a2dp",
    // "hfp", "spp"); false for an unknown profile.
    bool addDevice(const std::string& address, const std::set<std::string>& profiles,
                   const std::string& name);
    // A link already up ("HID", "A2DP", "HFP", "RFCOMM" or the lower-case profile names); what
    // the module says about it. Refused (a note) without supply or without free ids.
    std::string addLink(const std::string& address, const std::string& profile, bool incoming,
                        bool powered);
    // A computer opens a serial link to the module, now or `afterMs` later: "RING <id> ADDR 1
    // RFCOMM" and an incoming RFCOMM link (a note when no id is free or there is no supply).
    std::string ring(const std::string& address, bool powered, double now, double afterMs);
    // The remote leaves: NO CARRIER for each of its links; it no longer answers calls.
    std::string dropDevice(const std::string& address);
    void setSilent(bool silent) { m_silent = silent; }
    // Raw output, as the module would send it (nothing without supply or when silent).
    std::string send(const std::string& bytes, bool powered) const;

    // Notes since the last call ("link 0 HID 00:07:80:aa:bb:01 up", "command mode",
    // "data 0 3 bytes"), oldest first.
    std::vector<std::string> takeNotes();

    // The phone side of a remote with an HFP link (bluetooth_phone.cpp): its phone book, read
    // with "at+cpbr" once its HFP link was selected, and its calls, answered and ended with
    // "@<id> ATA", "@<id> ATD<number>;" and "@<id> AT+CHUP".
    void setPhoneBookEntry(const std::string& address, int index, const std::string& number,
                           int type, const std::string& name);
    // "HFP <id> RING" and "HFP <id> CALLERID ..." on the remote's HFP link.
    std::string incomingCall(const std::string& address, const std::string& number, int type);
    bool dataMode() const { return m_dataLink.has_value(); }
    int volume() const { return m_volume; }

private:
    struct Link {
        std::string address;
        std::string profile;  // "HID", "A2DP", "HFP", "RFCOMM"
        std::string channel;
        bool incoming = false;
    };
    struct Remote {
        std::set<std::string> profiles;
        std::string name;
        bool oneA2dpLink = false;  // "a2dp1": its A2DP comes up with one link, not two
    };
    struct Later {
        double at;
        std::function<std::string()> action;
    };

    std::string line(const std::string& text, double now);
    void dataBytes(const std::string& bytes);
    void hidFrame(const std::string& payload);
    std::string reboot(const std::string& text);
    std::string list() const;
    std::string call(const std::string& arguments, double now);
    std::string closeLink(int id, const char* error);
    std::string kill(const std::string& address);
    // Links for a profile at the lowest free ids: HID and A2DP make two, HFP and RFCOMM one.
    // The first id, or -1 when too few are free.
    // `links` 1 makes one link whatever the profile.
    int openLinks(const std::string& address, const std::string& profile,
                  const std::string& channel, bool incoming, int links = 0);
    int lowestFreeId(int from = 0) const;
    bool hasLink(const std::string& address, const std::string& profile) const;
    void dropAllLinks();

    // The phone side: a reply for a hands-free or phone-book line, nothing for any other.
    std::optional<std::string> phoneLine(const std::string& text);
    std::string handsFree(int id, const std::string& command);
    std::string phoneBook(const std::string& command);
    bool isHfpLink(int id) const;
    struct PhoneEntry {
        std::string number;
        int type = 129;
        std::string name;
    };
    std::map<std::string, std::map<int, PhoneEntry>> m_phoneBooks;  // by lower-case address
    std::map<int, bool> m_calls;         // by HFP link: false ringing, true up
    std::optional<int> m_phoneBookLink;  // the HFP link last selected

    std::string m_pending;
    std::map<std::string, std::string> m_settings;  // by the words naming the setting
    std::array<std::optional<Link>, kLinkIds> m_links;
    std::optional<int> m_dataLink;            // data mode's link
    std::map<std::string, Remote> m_devices;  // by lower-case address
    std::vector<Later> m_later;
    std::vector<std::string> m_notes;
    std::array<uint8_t, 2> m_hidKeys{};  // the keys of the last keyboard report
    int m_volume = 15;
    bool m_silent = false;
    bool m_shortReset = false;
};

// The simulated host's Polish layout: the character a key report's usage and modifiers type,
// 0 for none (Enter types '\n', Tab '\t').
char16_t hostTypedCharacter(uint8_t modifiers, uint8_t usage);

// Runs `act` on the module behind COM1: under the port's lock; what it returns reaches an open
// port's input and its notes the serial log (serial_port.cpp).
void withBluetoothModule(const std::function<std::string(BluetoothModule&, bool powered)>& act);

// Parses a key script's "bt" line (without the verb's comment): the action it applies, or
// false with a reason.
bool parseBluetoothScriptLine(const std::string& text, std::function<void()>& action,
                              std::string& reason);

}  // namespace platform::internal
