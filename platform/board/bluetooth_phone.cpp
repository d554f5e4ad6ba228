// The simulated module's phone side: the hands-free commands on an HFP link, the remote phone's
// calls and its phone book, answered as the module passes on the phone's AT replies (the phone's
// own CR LF printed escaped, four characters).

#include <algorithm>
#include <cctype>

#include "platform/board/bluetooth_module_internal.h"

namespace platform {
namespace internal {

namespace {

// Plays the phone at the far end of an HFP link. phoneLine sorts the lines: a SELECT is only
// remembered, "@<id> ..." goes to handsFree, and an "at+" line goes to phoneBook while the
// remembered link is still an HFP link. The calls are shared state by link id: incomingCall enters
// one as ringing, ATA or ATD marks it up, and AT+CHUP removes it. Phone books are kept by address
// instead, so they do not depend on the id a link gets.
std::string lowerText(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Nine digits at most keep std::stoi within an int, and the empty text it would throw on is
// refused.
bool allDigits(const std::string& text) {
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

bool BluetoothModule::isHfpLink(int id) const {
    // The range test must come first, as it guards the array index; the link must then exist
    // before its profile is read.
    return id >= 0 && id < kLinkIds && m_links[static_cast<std::size_t>(id)] &&
           m_links[static_cast<std::size_t>(id)]->profile == "HFP";
}

std::optional<std::string> BluetoothModule::phoneLine(const std::string& text) {
    // Eight characters leave room for one digit, which is enough for ten links. Any other
    // character gives an id that isHfpLink refuses.
    if (text.size() == 8 && text.rfind("SELECT ", 0) == 0) {
        const int id = text[7] - '0';
        if (isHfpLink(id))
            m_phoneBookLink = id;  // the selection itself is the module's usual one
        return std::nullopt;
    }
    if (text.size() > 3 && text[0] == '@' && text[2] == ' ' && text[1] >= '0' && text[1] <= '9')
        return handsFree(text[1] - '0', text.substr(3));
    // The link is checked again because it may have closed since it was selected. phoneBook gets
    // the line in lower case and compares only with lower-case commands.
    if (lowerText(text.substr(0, 3)) == "at+" && m_phoneBookLink && isHfpLink(*m_phoneBookLink))
        return phoneBook(lowerText(text));
    return std::nullopt;
}

std::string BluetoothModule::handsFree(int id, const std::string& command) {
    if (!isHfpLink(id))
        return "SYNTAX ERROR\r\n";
    const std::string head = "HFP " + std::to_string(id) + " ";
    const auto call = m_calls.find(id);
    if (command == "ATA") {
        if (call == m_calls.end())
            return head + "ERROR\r\n";
        call->second = true;
        m_notes.push_back("call " + std::to_string(id) + " answered");
        return head + "OK\r\n";
    }
    if (command == "AT+CHUP") {
        if (call == m_calls.end())
            return head + "ERROR\r\n";
        m_calls.erase(call);
        m_notes.push_back("call " + std::to_string(id) + " ended");
        return head + "STATUS \"call\" 0\r\n";
    }
    // For "ATD123;" the length is 7, so three characters from position 3 give "123". The length
    // test demands at least one character of number.
    if (command.size() > 4 && command.rfind("ATD", 0) == 0 && command.back() == ';') {
        m_notes.push_back("dial " + command.substr(3, command.size() - 4));
        // A dialled call is up at once and replaces whatever call the link had.
        m_calls[id] = true;
        return head + "OK\r\n";
    }
    if (command.rfind("AT+VGS=", 0) == 0 || command.rfind("AT+VGM=", 0) == 0)
        return head + "OK\r\n";
    return head + "ERROR\r\n";
}

// The caller must have checked that m_phoneBookLink is set and names an HFP link, as phoneLine
// does.
std::string BluetoothModule::phoneBook(const std::string& command) {
    const int id = *m_phoneBookLink;
    const std::string head = "HFP " + std::to_string(id) + " ";
    const std::string ok = head + "OK\r\n";
    const std::string lineStart = head + "UNKNOWN (0): \\r\\n+CPBR: ";
    // The index operator makes an empty book for a phone that has none, so the reference is valid
    // either way.
    const std::map<int, PhoneEntry>& book =
        m_phoneBooks[m_links[static_cast<std::size_t>(id)]->address];
    if (command.rfind("at+cscs=", 0) == 0 || command.rfind("at+cpbs=", 0) == 0)
        return ok;
    if (command == "at+cpbr=?") {
        // The map is ordered, so its last key is the highest index: entries 1 and 7 give "(1-7)",
        // an empty book "(1-0)".
        const int last = book.empty() ? 0 : book.rbegin()->first;
        return lineStart + "(1-" + std::to_string(last) + "),40,60\r\n" + ok;
    }
    const std::size_t comma = command.find(',');
    if (command.rfind("at+cpbr=", 0) != 0 || comma == std::string::npos)
        return head + "ERROR\r\n";
    // In "at+cpbr=1,5" the comma is at 9, so one character from position 8 gives "1" and the rest
    // "5".
    const std::string from = command.substr(8, comma - 8), to = command.substr(comma + 1);
    if (!allDigits(from) || !allDigits(to))
        return head + "ERROR\r\n";
    std::string reply;
    // Gaps are skipped: with entries 1, 4 and 9, a request for 2 to 5 lists only 4. A range that
    // holds nothing still gets the OK.
    for (auto at = book.lower_bound(std::stoi(from));
         at != book.end() && at->first <= std::stoi(to); ++at) {
        reply += lineStart + std::to_string(at->first) + ",\"" + at->second.number + "\"," +
                 std::to_string(at->second.type) + ",\"" + at->second.name + "\"\r\n";
    }
    return reply + ok;
}

void BluetoothModule::setPhoneBookEntry(const std::string& address, int index,
                                        const std::string& number, int type,
                                        const std::string& name) {
    m_phoneBooks[lowerText(address)][index] = PhoneEntry{number, type, name};
}

std::string BluetoothModule::incomingCall(const std::string& address, const std::string& number,
                                          int type) {
    const std::string key = lowerText(address);
    for (int id = 0; id < kLinkIds; ++id) {
        if (!isHfpLink(id) || m_links[static_cast<std::size_t>(id)]->address != key)
            continue;
        m_calls[id] = false;
        m_notes.push_back("call " + std::to_string(id) + " ringing");
        // Silence holds back only the output. The call is already recorded, so a later ATA finds
        // it.
        if (m_silent)
            return {};
        const std::string head = "HFP " + std::to_string(id) + " ";
        return head + "RING\r\n" + head + "CALLERID \"" + number + "\" " + std::to_string(type) +
               "\r\n";
    }
    m_notes.push_back("call from " + key + " refused: no HFP link");
    return {};
}

}  // namespace internal

}  // namespace platform
