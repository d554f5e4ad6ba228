// The module's name dialog over the radio-link exports, the keyboard's supply switch and the
// line editor. A reply is read after a second's wait, as the module answers in one burst.

#include "shell/system/module_name.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/base/clock.h"
#include "shell/core/shell_state.h"
#include "shell/core/app_keys.h"
#include "shell/core/line_editor.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"

namespace shell {

namespace {

// Reads the module's name over the radio-link functions, offers it on the line editor and sends
// back what was accepted. The work runs one way: renameBluetoothModule powers the module and asks
// for its settings, moduleNameFromReply cuts the name out, and editAndSend edits it, reduces it
// with moduleNameBytes and sends it. Replies come from one shared receive call, so unwanted
// answers have to be read and dropped before the next question. A missing receive function gives
// an empty reply, hence an empty name and no editing.
constexpr uint32_t kModuleAnswerMs = 1000;
constexpr int kNameMask = 3;  // letters and digits
constexpr int kNameSentMessage = 553;
constexpr std::string_view kNameTag = "BT NAME ";
constexpr std::size_t kNameMaxLength = 259;

// Polish letters in lower and upper case, and their base letters.
constexpr std::u16string_view kPolishLetters = u"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ";
// Runs parallel to kPolishLetters: a letter's index there picks its base letter here, so both
// strings need the same length and order. For example ś is at index 6 and gives 's', Ś at 15 and
// gives 'S'.
constexpr std::string_view kBaseLetters = "acelnoszzACELNOSZZ";

std::string receiveReply() {
    const auto receive = shellState().boundFunctions.bluetooth.WT32i_receive_data;
    std::array<char, kModuleReplyBytes> buffer{};
    if (receive == nullptr)
        return {};
    const int got = receive(buffer.data(), kModuleReplyBytes - 1);
    // The length comes from the count received, so zero bytes inside the reply are kept; a zero or
    // negative count gives an empty string.
    return got > 0 ? std::string(buffer.data(), static_cast<std::size_t>(got)) : std::string();
}

void send(const std::string& text) {
    const auto sendData = shellState().boundFunctions.bluetooth.WT32i_send_data;
    if (sendData != nullptr)
        sendData(text.c_str());
}

std::string askSettings() {
    send("SET\n");
    platform::sleep(kModuleAnswerMs);
    return receiveReply();
}

bool linkUp() {
    ShellState& state = shellState();
    const auto anyLink = state.neighbours.connect.anyLinkOpen;
    const BluetoothSession& session = state.globalKeys.bluetooth;
    return (anyLink != nullptr && anyLink() != 0) || session.hfpLink != 0 || session.hidLink != 0;
}

void editAndSend(const std::u16string& name) {
    ShellState& state = shellState();
    speakText(state.speech.systemStream, name.c_str());
    std::array<char16_t, kEntryUnits> entry{};
    // The array starts zeroed, so a name shorter than kEntryMaxLength is already followed by its
    // terminator.
    name.copy(entry.data(), kEntryMaxLength);
    if (editTextLine(entry.data(), kNameMask, 0) <= 0)
        return;  // escaped: the module keeps its name
    // Checked after the reduction, not before: a name made up wholly of dropped characters comes
    // out empty and must not be sent.
    const std::string bytes = moduleNameBytes(entry.data());
    if (bytes.empty())
        return;
    // "Żółw" goes out as "SET BT NAME Zolw"; the reset follows the name.
    send("SET BT NAME " + bytes + "\r\n");
    send("RESET\n");
    stopSpeaking(state.speech.systemStream);
    clearSpeechBuffer();
    appendMessage(kNameSentMessage);
    // Says the bytes sent rather than the text typed, so the user hears the reduced name.
    const std::u16string sent(bytes.begin(), bytes.end());
    appendToSpeechBuffer(sent.c_str());
    speakComposed();
    static_cast<void>(receiveReply());
}

}  // namespace

std::u16string moduleNameFromReply(const std::string& reply) {
    const std::size_t tag = reply.find(kNameTag);
    if (tag == std::string::npos)
        return {};
    std::u16string name;
    // Given "SET BT NAME Box\r\n", reading starts right after the tag and stops at the carriage
    // return, leaving "Box".
    for (std::size_t i = tag + kNameTag.size(); i < reply.size() && name.size() < kNameMaxLength;
         ++i) {
        const char c = reply[i];
        if (c == '\r' || c == '\n' || c == '\0')
            break;
        // Going through unsigned char keeps a byte such as 0xB1 at 0x00B1; where char is signed, a
        // direct cast would give 0xFFB1.
        name += static_cast<char16_t>(static_cast<unsigned char>(c));
    }
    return name;
}

std::string moduleNameBytes(const std::u16string& name) {
    std::string bytes;
    for (const char16_t c : name) {
        const std::size_t polish = kPolishLetters.find(c);
        if (polish != std::u16string_view::npos)
            bytes += kBaseLetters[polish];
        else if (c >= 0x20 && c < 0x7F)
            bytes += static_cast<char>(c);
    }
    return bytes;
}

void renameBluetoothModule() {
    if (linkUp())
        return;
    const KeyboardTable& keyboard = shellState().boundFunctions.keyboard;
    if (keyboard.BLUETOOTH_POWER_ON != nullptr)
        keyboard.BLUETOOTH_POWER_ON();
    platform::sleep(kModuleAnswerMs);
    // Without this read the wake-up text would still be waiting and could be taken for the answer
    // to "SET".
    static_cast<void>(receiveReply());  // what the module says when it wakes
    const std::u16string name = moduleNameFromReply(askSettings());
    if (!name.empty())
        editAndSend(name);
    // Sent whether or not a name was changed; its built-in wait also gives the module a second
    // before the supply is cut.
    static_cast<void>(askSettings());
    if (keyboard.BLUETOOTH_POWER_OFF != nullptr)
        keyboard.BLUETOOTH_POWER_OFF();
}

}  // namespace shell
