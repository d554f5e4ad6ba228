// The key script's "bt" lines: the simulated module's remotes, links, silence and raw output.

#include <cctype>
#include <cstdlib>
#include <set>
#include <sstream>
#include <vector>

#include "platform/board/bluetooth_module_internal.h"
#include "platform/board/serial_port.h"

namespace platform {
namespace internal {
namespace {

// "\r", "\n", "\\" and "\xHH" in a "bt send" text; false for any other escape.
bool unescape(const std::string& text, std::string& bytes) {
    // On failure the output may hold the part decoded so far, so callers use it only when the
    // result is true.
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        // A backslash at the very end is paired with '\0', which matches no escape and is refused.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (next == 'r' || next == 'n' || next == '\\') {
            bytes += next == 'r' ? '\r' : next == 'n' ? '\n' : '\\';
            // The length test comes before the two digits are looked at. "\x41" becomes 'A';
            // adding 3 here and 1 in the loop steps over all four characters.
            ++i;
        } else if (next == 'x' && i + 3 < text.size() &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
            bytes += static_cast<char>(std::strtol(text.substr(i + 2, 2).c_str(), nullptr, 16));
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

// A Bluetooth address: six two-digit hexadecimal groups separated by ':'.
bool isAddress(const std::string& word) {
    // Six groups of two digits and five colons make 17 characters.
    if (word.size() != 17)
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        // The colons stand at positions 2, 5, 8, 11 and 14, each of which leaves 2 when divided by
        // 3.
        const bool colon = i % 3 == 2;
        if (colon ? word[i] != ':' : !std::isxdigit(static_cast<unsigned char>(word[i])))
            return false;
    }
    return true;
}

// What follows the first `words` words of the text, leading blanks dropped.
std::string restAfter(const std::string& text, int words) {
    std::size_t at = 0;
    // Each round skips the blanks and then one word. Two words off "bt send a  b" leave "a  b",
    // with the inner blanks kept, which joining split words again would lose.
    for (int i = 0; i < words; ++i) {
        at = text.find_first_not_of(" \t", at);
        at = at == std::string::npos ? at : text.find_first_of(" \t", at);
        if (at == std::string::npos)
            return {};
    }
    at = text.find_first_not_of(" \t", at);
    if (at == std::string::npos)
        return {};
    // Trailing blanks go too, and with them the carriage return of a line that ended in CR LF.
    const std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(at, end + 1 - at);
}

// One unknown name refuses the whole list, and so does an empty one between commas, as in
// "hid,,spp". The set may then be partly filled.
bool splitProfiles(const std::string& list, std::set<std::string>& profiles) {
    std::istringstream in(list);
    for (std::string profile; std::getline(in, profile, ',');) {
        if (profile != "hid" && profile != "a2dp" && profile != "a2dp1" && profile != "hfp" &&
            profile != "spp")
            return false;
        profiles.insert(profile);
    }
    return !profiles.empty();
}

// The phone's lines: "phonebook ADDR INDEX NUMBER TYPE NAME..." (a UTF-8 name) and "call ADDR
// NUMBER [TYPE]" (type 145 for a number with '+', else 129, when not given).
bool parsePhoneScriptLine(const std::vector<std::string>& w, const std::string& text,
                          std::function<void()>& action) {
    // The limit of nine digits keeps the std::stoi calls below from overflowing.
    const auto number = [](const std::string& word) {
        return !word.empty() && word.size() <= 9 &&
               word.find_first_not_of("0123456789") == std::string::npos;
    };
    const std::string op = w.size() > 1 ? w[1] : "";
    // Seven words are the least, as the name needs one. It is cut from the text after the sixth
    // word, so its blanks survive. The phone number is not checked for digits, which lets a
    // leading '+' through.
    if (op == "phonebook" && w.size() >= 7 && isAddress(w[2]) && number(w[3]) && number(w[5])) {
        const std::string address = w[2], phone = w[4], name = restAfter(text, 6);
        const int index = std::stoi(w[3]), type = std::stoi(w[5]);
        // The values are captured by copy, because the action may run after the words and the text
        // are gone.
        action = [=] { sim::bluetoothPhoneBookEntry(address, index, phone, type, name); };
        return true;
    }
    if (op == "call" && (w.size() == 4 || (w.size() == 5 && number(w[4]))) && isAddress(w[2])) {
        const std::string address = w[2], phone = w[3];
        // Words read from a stream are never empty, so the first character exists. "+48123" gets
        // 145 and "48123" gets 129.
        const int type = w.size() == 5 ? std::stoi(w[4]) : phone[0] == '+' ? 145 : 129;
        action = [=] { sim::bluetoothIncomingCall(address, phone, type); };
        return true;
    }
    return false;
}

}  // namespace

// Only parses: the sim:: call is stored in action for the caller to run. The forms are tried in
// turn, and a line that fits none ends at the common reason at the bottom. The first word is not
// looked at.
bool parseBluetoothScriptLine(const std::string& text, std::function<void()>& action,
                              std::string& reason) {
    std::istringstream in(text);
    std::vector<std::string> w;
    for (std::string word; in >> word;)
        w.push_back(word);
    const std::string op = w.size() > 1 ? w[1] : "";
    std::set<std::string> profiles;
    // The split here only checks the names. The action carries the list as text, since
    // sim::bluetoothDevice splits it again.
    if (op == "device" && w.size() >= 5 && isAddress(w[2]) && splitProfiles(w[3], profiles)) {
        const std::string address = w[2], list = w[3], name = restAfter(text, 4);
        action = [address, list, name] { sim::bluetoothDevice(address, list, name); };
        return true;
    }
    static const std::set<std::string> kLinkProfiles = {"hid", "a2dp", "hfp", "spp",
                                                        "HID", "A2DP", "HFP", "RFCOMM"};
    // The profile must match one of the listed spellings exactly, so "Hid" is refused.
    if (op == "link" && (w.size() == 4 || (w.size() == 5 && w[4] == "in")) && isAddress(w[2]) &&
        kLinkProfiles.count(w[3])) {
        const std::string address = w[2], profile = w[3];
        const bool incoming = w.size() == 5;
        action = [address, profile, incoming] { sim::bluetoothLink(address, profile, incoming); };
        return true;
    }
    if (op == "ring" && (w.size() == 3 || (w.size() == 5 && w[3] == "after")) && isAddress(w[2])) {
        const std::string address = w[2];
        char* end = nullptr;
        const double afterMs = w.size() == 5 ? std::strtod(w[4].c_str(), &end) : 0;
        // The whole word must be a number: an end at its start means there was none, and a
        // remainder such as the "ms" of "50ms" is refused, as is a negative delay. The form was
        // recognised, so this gets a reason of its own.
        if (w.size() == 5 && (end == w[4].c_str() || *end != '\0' || afterMs < 0)) {
            reason = "bt ring takes ADDR [after MS]";
            return false;
        }
        action = [address, afterMs] { sim::bluetoothRing(address, afterMs); };
        return true;
    }
    if (op == "drop" && w.size() == 3 && isAddress(w[2])) {
        const std::string address = w[2];
        action = [address] { sim::bluetoothDrop(address); };
        return true;
    }
    if (op == "silent" && w.size() == 3 && (w[2] == "on" || w[2] == "off")) {
        const bool on = w[2] == "on";
        action = [on] { sim::bluetoothSilent(on); };
        return true;
    }
    if (parsePhoneScriptLine(w, text, action))
        return true;
    std::string bytes;
    // The text "RING\r\n" becomes six bytes. A bad escape falls through to the common reason.
    if (op == "send" && w.size() >= 3 && unescape(restAfter(text, 2), bytes)) {
        action = [bytes] { sim::bluetoothSend(bytes); };
        return true;
    }
    reason =
        "bt needs device ADDR PROFILES NAME, link ADDR PROFILE [in], ring ADDR [after MS], drop "
        "ADDR, silent on|off or send TEXT";
    return false;
}

}  // namespace internal

}  // namespace platform
