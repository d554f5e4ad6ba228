// The simulated module's pairing side: a remote asking for its PIN, the PIN answered, pairings
// forgotten, the inquiry and the remote names.

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/board/bluetooth_module_internal.h"

namespace platform::internal {
namespace {

// Handles the command lines about pairing, inquiry and remote names, and queues what the module
// says later. A pairing request and an inquiry each put an action in m_later, and the text it
// returns when it falls due is the module's output. An AUTH answer is accepted only once the
// queued request has run, because the request enters the address in m_authAsked and the answer
// takes it out. Addresses are lower-cased before a lookup to match the keys of the maps and sets.
constexpr double kInquiryMs = 1500;  // the module reports what it found after this
constexpr char kClassOfDevice[] = "240404";

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

}  // namespace

void BluetoothModule::requestPairing(const std::string& address, double at) {
    const std::string key = lowerCase(address);
    // The key is copied into the action, since the caller's string may be gone when it runs. The
    // address counts as asked only from that moment.
    m_later.push_back({at, [this, key] {
                           m_authAsked.insert(key);
                           m_notes.push_back("pair " + key + " asks");
                           return "AUTH " + key + "?\r\n";
                       }});
}

// True means the line was handled and reply is set, perhaps to nothing; false leaves reply
// untouched.
bool BluetoothModule::pairingLine(const std::string& text, double now, std::string& reply) {
    const std::vector<std::string> w = words(text);
    if (w.empty())
        return false;
    // Such a line is taken even when it forgets nothing, as with an unknown address; then there is
    // no note.
    if (w.size() >= 3 && w[0] == "SET" && w[1] == "BT" && w[2] == "PAIR") {
        // "SET BT PAIR *" forgets every pairing, "SET BT PAIR ADDR" that one; the module stores
        // no line for it.
        if (w.size() == 4 && w[3] == "*" && !m_pairings.empty()) {
            m_pairings.clear();
            m_notes.push_back("pairings forgotten");
        } else if (w.size() == 4 && m_pairings.erase(lowerCase(w[3])) > 0) {
            m_notes.push_back("pairing " + lowerCase(w[3]) + " forgotten");
        }
        reply.clear();
        return true;
    }
    if (w[0] == "AUTH" && w.size() == 3) {
        const std::string key = lowerCase(w[1]);
        // One request allows one answer: the erase uses it up, so a repeated AUTH gets a syntax
        // error.
        if (m_authAsked.erase(key) == 0) {
            reply = "SYNTAX ERROR\r\n";
            return true;
        }
        m_pairings.insert(key);
        m_notes.push_back("pair " + key + " pin " + w[2]);
        reply = "PAIR " + key + " OK\r\n";
        return true;
    }
    // The number may have one or two digits; it does not change the delay.
    if (w[0] == "INQUIRY" && w.size() == 3 && w[2] == "NAME" &&
        w[1].find_first_not_of("0123456789") == std::string::npos && w[1].size() <= 2) {
        m_later.push_back({now + kInquiryMs, [this] { return inquiryReply(); }});
        m_notes.push_back("inquiry");
        reply.clear();
        return true;
    }
    if (w[0] == "NAME" && w.size() == 2) {
        const auto remote = m_devices.find(lowerCase(w[1]));
        reply = remote == m_devices.end()
                    ? "NAME ERROR " + w[1] + "\r\n"
                    : "NAME " + remote->first + " \"" + remote->second.name + "\"\r\n";
        return true;
    }
    return false;
}

// Runs when the inquiry falls due, so remotes added during the wait are included. Two remotes give
// two partial lines, "INQUIRY 2", then two NAME lines.
std::string BluetoothModule::inquiryReply() const {
    std::string partial, names;
    for (const auto& remote : m_devices) {
        partial += "INQUIRY_PARTIAL " + remote.first + " " + kClassOfDevice + "\r\n";
        names += "NAME " + remote.first + " \"" + remote.second.name + "\"\r\n";
    }
    return partial + "INQUIRY " + std::to_string(m_devices.size()) + "\r\n" + names;
}

}  // namespace platform::internal
