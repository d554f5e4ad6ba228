// The module's command interpreter and its links.

#include "platform/board/bluetooth_module_internal.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace platform::internal {
namespace {

const char kBanner[] = "WT32i READY\r\n";
const char kSyntaxError[] = "SYNTAX ERROR\r\n";

struct ProfileKind {
    const char* name;        // as the module says it
    const char* deviceName;  // as a remote's profile list names it
    int links;               // HID and A2DP: a control and a data channel
    const char* secondChannel;
    int mtu;
};

const ProfileKind kProfiles[] = {{"HID", "hid", 2, "13", 672},
                                 {"A2DP", "a2dp", 2, "19", 672},
                                 {"HFP", "hfp", 1, "", 667},
                                 {"RFCOMM", "spp", 1, "", 667}};

const ProfileKind* profileNamed(const std::string& word) {
    for (const ProfileKind& kind : kProfiles) {
        if (word == kind.name || word == kind.deviceName)
            return &kind;
    }
    return nullptr;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The words that name a setting: "BT NAME", "PROFILE HID", "CONTROL GAIN".
std::string settingKey(const std::string& rest) {
    std::istringstream in(rest);
    std::string first, second;
    in >> first >> second;
    return second.empty() ? first : first + " " + second;
}

// A link id as the module prints it: one digit.
std::optional<int> linkId(const std::string& word) {
    if (word.size() != 1 || word[0] < '0' || word[0] > '9')
        return std::nullopt;
    return word[0] - '0';
}

std::string noCarrier(int id, const char* error) {
    return "NO CARRIER " + std::to_string(id) + " ERROR " + error + "\r\n";
}

std::string hexByte(uint8_t b) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", b);
    return text;
}

// A typed character as UTF-8 for a one-line note; Enter and Tab written as \n and \t.
std::string noteText(char16_t c) {
    if (c == u'\n')
        return "\\n";
    if (c == u'\t')
        return "\\t";
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Serial-link bytes for a one-line note: CR, LF, '"', '\\' and other bytes outside printable
// ASCII escaped.
std::string sppText(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\r' || c == '\n')
            out += c == '\r' ? "\\r" : "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (b < 0x20 || b >= 0x7F)
            out += "\\x" + hexByte(b);
        else
            out += c;
    }
    return out;
}

}  // namespace

std::string BluetoothModule::receive(const std::string& bytes, bool powered, double now) {
    if (!powered || m_silent) {
        m_pending.clear();  // a module without supply hears nothing
        return {};
    }
    if (m_dataLink) {
        dataBytes(bytes);
        return {};
    }
    std::string reply;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r') {
            if (!m_pending.empty())
                reply += line(m_pending, now);
            m_pending.clear();
            if (m_dataLink) {  // a SELECT: the rest of the bytes go to the link
                dataBytes(bytes.substr(i + 1));
                break;
            }
        } else if (m_pending.size() < 4096) {
            m_pending += c;
        }
    }
    return reply;
}

void BluetoothModule::dataBytes(const std::string& bytes) {
    if (bytes.empty())
        return;
    const std::optional<Link>& link = m_links[static_cast<std::size_t>(*m_dataLink)];
    if (link && link->profile == "RFCOMM") {
        m_notes.push_back("spp " + std::to_string(*m_dataLink) + " \"" + sppText(bytes) + "\"");
        return;
    }
    if (!link || link->profile != "HID") {
        m_notes.push_back("data " + std::to_string(*m_dataLink) + " " +
                          std::to_string(bytes.size()) + " bytes");
        return;
    }
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length =
            at + 1 < bytes.size() ? static_cast<unsigned char>(bytes[at + 1]) : 0;
        if (static_cast<unsigned char>(bytes[at]) != 0x9F || length == 0 ||
            at + 2 + length > bytes.size()) {
            m_notes.push_back("bad frame");
            return;
        }
        hidFrame(bytes.substr(at + 2, length));
        at += 2 + length;
    }
}

void BluetoothModule::hidFrame(const std::string& payload) {
    const auto byte = [&payload](std::size_t i) { return static_cast<uint8_t>(payload[i]); };
    const std::string id = std::to_string(*m_dataLink);
    if (payload.size() == 10 && byte(0) == 0xA1 && byte(1) == 0x01 && byte(3) == 0 &&
        payload.find_first_not_of('\0', 6) == std::string::npos) {
        m_notes.push_back("hid " + id + " " + hexByte(byte(2)) + " " + hexByte(byte(4)) + " " +
                          hexByte(byte(5)));
        for (std::size_t k = 4; k <= 5; ++k) {
            const uint8_t usage = byte(k);
            const bool held = usage == m_hidKeys[0] || usage == m_hidKeys[1];
            const char16_t typed = held ? 0 : hostTypedCharacter(byte(2), usage);
            if (usage != 0 && typed != 0)
                m_notes.push_back("typed " + noteText(typed));
        }
        m_hidKeys = {byte(4), byte(5)};
    } else if (payload.size() == 3 && byte(0) == 0xA1 && byte(1) == 0x02) {
        m_notes.push_back("consumer " + id + " " + hexByte(byte(2)));
    } else {
        m_notes.push_back("bad frame");
    }
}

std::string BluetoothModule::line(const std::string& text, double now) {
    std::istringstream in(text);
    std::string verb, rest;
    in >> verb;
    std::getline(in >> std::ws, rest);
    if (const std::optional<std::string> phone = phoneLine(text))
        return *phone;
    if (text == "SET RESET" || text == "RESET")
        return reboot(text);
    if (text == "SET") {
        std::string reply;
        for (const std::string& setting : settings())
            reply += setting + "\r\n";
        return reply;
    }
    if (text.rfind("SET ", 0) == 0) {
        m_settings[settingKey(text.substr(4))] = text;
        return {};
    }
    if (text.rfind("HID SET ", 0) == 0) {
        m_settings["HID SET"] = text;
        return {};
    }
    if (text == "AT")
        return "OK\r\n";
    if (text == "LIST")
        return list();
    if (verb == "CALL")
        return call(rest, now);
    if (verb == "CLOSE" && linkId(rest))
        return closeLink(*linkId(rest), "0");
    if (verb == "KILL" && !rest.empty() && rest.find(' ') == std::string::npos)
        return kill(rest);
    if (verb == "SELECT" && linkId(rest)) {
        if (m_links[static_cast<std::size_t>(*linkId(rest))])
            m_dataLink = linkId(rest);
        return {};
    }
    if (verb == "VOLUME" && !rest.empty() &&
        rest.find_first_not_of("0123456789") == std::string::npos && rest.size() <= 2) {
        m_volume = std::min(std::stoi(rest), 15);
        return {};
    }
    return kSyntaxError;
}

std::string BluetoothModule::reboot(const std::string& text) {
    if (text == "SET RESET")
        m_settings.clear();
    dropAllLinks();
    std::string reply = text + "\r\n" + kBanner;
    if (m_shortReset) {
        m_shortReset = false;
        reply.resize(text.size() + 2);
    }
    return reply;
}

std::string BluetoothModule::list() const {
    std::string reply;
    int count = 0;
    for (int id = 0; id < kLinkIds; ++id) {
        const std::optional<Link>& link = m_links[static_cast<std::size_t>(id)];
        if (!link)
            continue;
        ++count;
        const ProfileKind* kind = profileNamed(link->profile);
        reply += "LIST " + std::to_string(id) + " CONNECTED " + link->profile + " " +
                 std::to_string(kind ? kind->mtu : 672) + " 0 0 3 8d 8d " + link->address + " " +
                 link->channel + (link->incoming ? " INCOMING" : " OUTGOING") +
                 " ACTIVE MASTER PLAIN 0\r\n";
    }
    return "LIST " + std::to_string(count) + "\r\n" + reply;
}

std::string BluetoothModule::call(const std::string& arguments, double now) {
    std::istringstream in(arguments);
    std::string address, target, profile, extra;
    in >> address >> target >> profile >> extra;
    const ProfileKind* kind = profileNamed(profile);
    if (address.empty() || target.empty() || kind == nullptr || profile != kind->name ||
        !extra.empty())
        return kSyntaxError;
    const int id = lowestFreeId();
    if (id < 0)
        return noCarrier(9, "406");
    const std::string key = lower(address);
    m_later.push_back(
        {now + kConnectMs, [this, key, target, kind, id] {
             const auto remote = m_devices.find(key);
             const bool accepts =
                 remote != m_devices.end() && remote->second.profiles.count(kind->deviceName);
             const bool oneLink = accepts && remote->second.oneA2dpLink && kind == &kProfiles[1];
             // Such a remote takes one A2DP link at a time.
             if (oneLink && hasLink(key, kind->name))
                 return noCarrier(id, "406");
             const int links = oneLink ? 1 : 0;
             if (!accepts || openLinks(key, kind->name, target, false, links) != id)
                 return noCarrier(id, "406");
             return "CONNECT " + std::to_string(id) + " " + kind->name + " " + target + "\r\n";
         }});
    return "CALL " + std::to_string(id) + "\r\n";
}

int BluetoothModule::openLinks(const std::string& address, const std::string& profile,
                               const std::string& channel, bool incoming, int links) {
    const ProfileKind* kind = profileNamed(profile);
    const int first = lowestFreeId();
    const bool two = kind && (links == 0 ? kind->links : links) == 2;
    const int second = two && first >= 0 ? lowestFreeId(first + 1) : first;
    if (kind == nullptr || first < 0 || second < 0)
        return -1;
    m_links[static_cast<std::size_t>(first)] = Link{address, kind->name, channel, incoming};
    m_notes.push_back("link " + std::to_string(first) + " " + kind->name + " " + address + " up");
    if (second != first) {
        m_links[static_cast<std::size_t>(second)] =
            Link{address, kind->name, kind->secondChannel, incoming};
        m_notes.push_back("link " + std::to_string(second) + " " + kind->name + " " + address +
                          " up");
    }
    return first;
}

bool BluetoothModule::hasLink(const std::string& address, const std::string& profile) const {
    for (const std::optional<Link>& link : m_links) {
        if (link && link->address == address && link->profile == profile)
            return true;
    }
    return false;
}

int BluetoothModule::lowestFreeId(int from) const {
    for (int id = from; id < kLinkIds; ++id) {
        if (!m_links[static_cast<std::size_t>(id)])
            return id;
    }
    return -1;
}

std::string BluetoothModule::closeLink(int id, const char* error) {
    std::optional<Link>& link = m_links[static_cast<std::size_t>(id)];
    if (!link)
        return {};
    m_notes.push_back("link " + std::to_string(id) + " " + link->profile + " " + link->address +
                      " down");
    link.reset();
    if (m_dataLink == id)
        m_dataLink.reset();
    return noCarrier(id, error);
}

std::string BluetoothModule::kill(const std::string& address) {
    std::string reply;
    const std::string key = lower(address);
    for (int id = 0; id < kLinkIds; ++id) {
        const std::optional<Link>& link = m_links[static_cast<std::size_t>(id)];
        if (link && link->address == key)
            reply += closeLink(id, "0");
    }
    return reply;
}

void BluetoothModule::dropAllLinks() {
    for (int id = 0; id < kLinkIds; ++id)
        static_cast<void>(closeLink(id, "0"));
    m_dataLink.reset();
    m_later.clear();
}

std::string BluetoothModule::due(double now) {
    std::string said;
    // Actions may add none of their own, but take them in time order all the same.
    std::stable_sort(m_later.begin(), m_later.end(),
                     [](const Later& a, const Later& b) { return a.at < b.at; });
    std::size_t done = 0;
    while (done < m_later.size() && m_later[done].at <= now)
        said += m_later[done++].action();
    m_later.erase(m_later.begin(), m_later.begin() + static_cast<std::ptrdiff_t>(done));
    return m_silent ? std::string() : said;
}

double BluetoothModule::nextDue() const {
    double next = -1;
    for (const Later& later : m_later) {
        if (next < 0 || later.at < next)
            next = later.at;
    }
    return next;
}

std::string BluetoothModule::powerChanged(bool on) {
    m_pending.clear();
    dropAllLinks();
    return on && !m_silent ? kBanner : "";
}

void BluetoothModule::commandBack(bool powered) {
    if (!powered || m_silent)
        return;
    m_dataLink.reset();
    m_notes.push_back("command mode");
}

std::vector<std::string> BluetoothModule::settings() const {
    std::vector<std::string> out;
    for (const auto& entry : m_settings)
        out.push_back(entry.second);
    return out;
}

bool BluetoothModule::addDevice(const std::string& address, const std::set<std::string>& profiles,
                                const std::string& name) {
    Remote remote{{}, name};
    for (const std::string& profile : profiles) {
        const bool oneLink = profile == "a2dp1";
        const ProfileKind* kind = profileNamed(oneLink ? "a2dp" : profile);
        if (kind == nullptr || (!oneLink && profile != kind->deviceName))
            return false;
        remote.profiles.insert(kind->deviceName);
        remote.oneA2dpLink = remote.oneA2dpLink || oneLink;
    }
    m_devices[lower(address)] = remote;
    return true;
}

std::string BluetoothModule::ring(const std::string& address, bool powered, double now,
                                  double afterMs) {
    const std::string key = lower(address);
    const auto open = [this, key] {
        const int id = openLinks(key, "RFCOMM", "1", true);
        if (id < 0) {
            m_notes.push_back("ring " + key + " refused: no free link id");
            return std::string();
        }
        return "RING " + std::to_string(id) + " " + key + " 1 RFCOMM\r\n";
    };
    if (!powered) {
        m_notes.push_back("ring " + key + " refused: no supply");
        return {};
    }
    if (afterMs > 0) {
        m_later.push_back({now + afterMs, open});
        return {};
    }
    const std::string said = open();
    return m_silent ? std::string() : said;
}

std::string BluetoothModule::addLink(const std::string& address, const std::string& profile,
                                     bool incoming, bool powered) {
    const ProfileKind* kind = profileNamed(profile);
    const std::string key = lower(address);
    if (!powered || kind == nullptr) {
        m_notes.push_back("link " + key + " " + profile +
                          " refused: " + (powered ? "unknown profile" : "no supply"));
        return {};
    }
    const int first = openLinks(key, kind->name, kind->links == 2 ? "11" : "1", incoming);
    if (first < 0) {
        m_notes.push_back("link " + key + " " + profile + " refused: no free link id");
        return {};
    }
    if (kind == &kProfiles[1])
        m_links[static_cast<std::size_t>(first)]->channel = "19";
    return m_silent ? std::string()
                    : "CONNECT " + std::to_string(first) + " " + kind->name + " " +
                          m_links[static_cast<std::size_t>(first)]->channel + "\r\n";
}

std::string BluetoothModule::dropDevice(const std::string& address) {
    const std::string key = lower(address);
    m_devices.erase(key);
    const std::string said = kill(key);
    return m_silent ? std::string() : said;
}

std::string BluetoothModule::send(const std::string& bytes, bool powered) const {
    return powered && !m_silent ? bytes : std::string();
}

std::vector<std::string> BluetoothModule::takeNotes() {
    std::vector<std::string> notes;
    notes.swap(m_notes);
    return notes;
}

}  // namespace platform::internal
