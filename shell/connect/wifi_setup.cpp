// The WiFi set-up dialogue over the line editor and the bound WiFi library. The stored table
// changes only once the network is joined and the whole entry is known, and goes back to what
// the file holds when the save fails.

#include "shell/connect/wifi_setup.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "shell/connect/wifi_join.h"
#include "shell/connect/wifi_list.h"
#include "shell/connect/wifi_networks.h"
#include "shell/core/app_keys.h"
#include "shell/core/count_words.h"
#include "shell/core/char_classes.h"
#include "shell/core/key_reading.h"
#include "shell/core/line_editor.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"

namespace shell {

namespace {

constexpr int kFoundMessage = 3;  // "found" N ...
constexpr int kChooseNetworkMessage = 645;
constexpr int kAllEntriesUsedMessage = 638;
constexpr int kEnterKeyMessage = 639;
constexpr int kConnectedMessage = 640;
constexpr int kEnterPeerMessage = 641;
constexpr int kFailedMessage = 648;
constexpr int kKeyMask = kAcceptDigits | kAcceptLetters;
constexpr int kPeerMask = kAcceptDigits | kAcceptLetters | kAcceptAllPunctuation;
constexpr int kPeerMaxLength = kWifiPeerBytes - 1;

SpeechStreamInfo* systemStream() {
    return shellState().speech.systemStream;
}

void sayAndWait(int message) {
    speakMessageAndWait(systemStream(), shellState().menuTexts.systemComments.get(), message);
}

// Steps through the texts from the first, each said as it is reached; the index chosen with
// Space or the confirm key, -1 on the back key or a sleep request.
int chooseFrom(const std::vector<std::u16string>& texts) {
    const int count = static_cast<int>(texts.size());
    int at = 0;
    speakText(systemStream(), texts[0].c_str());
    while (shellState().keys.sleepRequested == 0) {
        const int key = offerGlobalKey(getKey(kKeyWaitMs));
        if (key == 0)
            continue;
        if (isEntryKey(key, KeySlot::kmBack))
            return -1;
        if (key == kSpaceKey || isEntryKey(key, KeySlot::kmConfirm))
            return at;
        if (isEntryKey(key, KeySlot::kmNext))
            at = (at + 1) % count;
        else if (isEntryKey(key, KeySlot::kmPrevious))
            at = (at + count - 1) % count;
        else
            continue;
        speakText(systemStream(), texts[static_cast<std::size_t>(at)].c_str());
    }
    return -1;
}

// The entry for the network: its own, else the first free one, else the one the user gives up.
int entryFor(const std::u16string& name) {
    const auto& networks = wifiState().networks;
    for (int i = 0; i < kWifiNetworkCount; ++i)
        if (name == networks[static_cast<std::size_t>(i)].name)
            return i;
    for (int i = 0; i < kWifiNetworkCount; ++i)
        if (networks[static_cast<std::size_t>(i)].name[0] == 0)
            return i;
    sayAndWait(kAllEntriesUsedMessage);
    std::vector<std::u16string> names;
    for (const WifiNetwork& network : networks)
        names.emplace_back(network.name);
    return chooseFrom(names);
}

// The line editor's text, or nothing when the user left it.
bool editEntry(std::array<char16_t, kEntryUnits>& text, int mask, int& length) {
    text.fill(0);
    length = editTextLine(text.data(), mask, 0);
    return length >= 0 && shellState().keys.sleepRequested == 0;
}

template <std::size_t N>
void copyField(char16_t (&field)[N], const std::u16string& text) {
    std::fill(std::begin(field), std::end(field), u'\0');
    std::copy(text.begin(), text.begin() + static_cast<long>(std::min(text.size(), N - 1)), field);
}

bool fitsField(const std::u16string& text) {
    return text.size() < static_cast<std::size_t>(kWifiFieldUnits);
}

// Joins with WPA2PSK, else PSK: the security that worked, or empty.
std::u16string join(const std::u16string& name, const std::u16string& key) {
    const auto connect = shellState().boundFunctions.wifi.WiFi_Connect;
    for (const char16_t* security : {u"WPA2PSK", u"PSK"})
        if (connect(name.c_str(), key.c_str(), security) == 0)
            return security;
    return u"";
}

// The peer as 8-bit text: only ASCII of 1 to 15 characters is taken.
bool takePeer(const char16_t* text, int length, char (&peer)[kWifiPeerBytes]) {
    if (length < 1 || length > kPeerMaxLength)
        return false;
    std::fill(std::begin(peer), std::end(peer), '\0');
    for (int i = 0; i < length; ++i) {
        if (text[i] > 0x7E || text[i] <= u' ')
            return false;
        peer[i] = static_cast<char>(text[i]);
    }
    return true;
}

void announceFound(int count) {
    clearSpeechBuffer();
    appendMessage(kFoundMessage);
    appendToSpeechBuffer(countWords(count, kNetworksFoundUnit).c_str());
    speakText(systemStream(), shellState().spokenTexts.speechBuffer.text.data());
    waitForSystemSilence();
}

}  // namespace

int runWifiSetup() {
    ShellState& state = shellState();
    if (state.boundFunctions.wifi.wifiAvailable == 0 ||
        state.boundFunctions.wifi.WiFi_Connect == nullptr)
        return 0;
    const std::vector<std::u16string> visible = visibleWifiNetworks();
    if (visible.empty()) {
        // The caller's failure alone would not tell the user why.
        announceFound(0);
        return 0;
    }
    announceFound(static_cast<int>(visible.size()));
    sayAndWait(kChooseNetworkMessage);
    const int chosen = chooseFrom(visible);
    if (chosen < 0)
        return 0;
    const std::u16string& name = visible[static_cast<std::size_t>(chosen)];
    loadWifiNetworks();
    const int entry = entryFor(name);
    if (entry < 0)
        return 0;

    speakMessage(systemStream(), state.menuTexts.systemComments.get(), kEnterKeyMessage);
    std::array<char16_t, kEntryUnits> text{};
    int length = 0;
    if (!editEntry(text, kKeyMask, length))
        return 0;
    const std::u16string key(text.data(), static_cast<std::size_t>(length));
    // A longer name or key would not fit its field: refused, never cut.
    const std::u16string security = fitsField(name) && fitsField(key) ? join(name, key) : u"";
    if (security.empty()) {
        sayAndWait(kFailedMessage);
        return 0;
    }
    sayAndWait(kConnectedMessage);
    WifiNetwork network;
    copyField(network.name, name);
    copyField(network.key, key);
    copyField(network.security, security);

    speakMessage(systemStream(), state.menuTexts.systemComments.get(), kEnterPeerMessage);
    if (!editEntry(text, kPeerMask, length) || !takePeer(text.data(), length, network.peer))
        return 0;
    network.port = kWifiPeerPort;
    WifiState& wifi = wifiState();
    const WifiNetwork kept = wifi.networks[static_cast<std::size_t>(entry)];
    wifi.networks[static_cast<std::size_t>(entry)] = network;
    if (!saveWifiNetworks()) {
        wifi.networks[static_cast<std::size_t>(entry)] = kept;
        sayAndWait(kFailedMessage);
        return 0;
    }
    state.neighbours.flags.wifiConnected = 1;
    wifi.current = entry;
    return 1;
}

}  // namespace shell
