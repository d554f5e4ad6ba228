// The module's command interpreter.

#include "platform/board/bluetooth_module_internal.h"

#include <sstream>

namespace platform::internal {
namespace {

const char kBanner[] = "WT32i READY\r\n";

// The words that name a setting: "BT NAME", "PROFILE HID", "CONTROL GAIN".
std::string settingKey(const std::string& rest) {
    std::istringstream in(rest);
    std::string first, second;
    in >> first >> second;
    return second.empty() ? first : first + " " + second;
}

}  // namespace

std::string BluetoothModule::receive(const std::string& bytes, bool powered) {
    if (!powered) {
        m_pending.clear();  // a module without supply hears nothing
        return {};
    }
    std::string reply;
    for (char c : bytes) {
        if (c == '\n' || c == '\r') {
            if (!m_pending.empty())
                reply += line(m_pending);
            m_pending.clear();
        } else if (m_pending.size() < 4096) {
            m_pending += c;
        }
    }
    return reply;
}

std::string BluetoothModule::line(const std::string& text) {
    if (text == "SET RESET" || text == "RESET") {
        if (text == "SET RESET")
            m_settings.clear();
        std::string reply = text + "\r\n" + kBanner;
        if (m_shortReset) {
            m_shortReset = false;
            reply.resize(text.size() + 2);
        }
        return reply;
    }
    if (text == "SET") {
        std::string reply;
        for (const std::string& setting : settings())
            reply += setting + "\r\n";
        return reply;
    }
    if (text.rfind("SET ", 0) == 0)
        m_settings[settingKey(text.substr(4))] = text;
    else if (text.rfind("HID SET ", 0) == 0)
        m_settings["HID SET"] = text;
    return {};
}

std::string BluetoothModule::powerChanged(bool on) {
    m_pending.clear();
    return on ? kBanner : "";
}

std::vector<std::string> BluetoothModule::settings() const {
    std::vector<std::string> out;
    for (const auto& entry : m_settings)
        out.push_back(entry.second);
    return out;
}

}  // namespace platform::internal
