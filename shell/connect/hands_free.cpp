// Answering, rejecting, dialling and ending calls.

#include "shell/connect/hands_free.h"

#include <string>
#include <string_view>

#include "platform/base/clock.h"
#include "shell/connect/address_book.h"
#include "shell/connect/bluetooth_commands.h"
#include "shell/connect/bluetooth_devices.h"
#include "shell/connect/phone_link.h"
#include "shell/core/app_keys.h"
#include "shell/core/char_classes.h"
#include "shell/core/error_log.h"
#include "shell/core/key_reading.h"
#include "shell/core/line_editor.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"

namespace shell {

namespace {

// Drives calls by sending text commands to the Bluetooth module and searching its replies for the
// hands-free link's id. The phone key starts in runPhone, which passes to dialNumber when nothing
// rings; otherwise it names the caller, waits for a key, and answers or rejects. A dialled call
// stays in dialNumber until the next key or the end of the wait, then goes through hangUpCall. The
// link ids and the call flag live in the shared Bluetooth session, so they outlast each function.
constexpr int kIncomingCallMessage = 540;
constexpr int kIncomingCallFromMessage = 541;
constexpr int kCallEndedMessage = 542;
constexpr int kDialPromptMessage = 547;
constexpr int kNoNumberMessage = 548;
constexpr int kSaveCallerMessage = 550;
constexpr uint32_t kHangUpWaitMs = 500;
constexpr std::size_t kCallerIdSkip = 12;  // "0 CALLERID \""
constexpr std::size_t kCallerIdMax = 38;

BluetoothSession& session() {
    return shellState().globalKeys.bluetooth;
}

// The stored link id is itself the character that names the link in module replies, so it can be
// pasted straight into search strings; 0 means no link.
char hfpId() {
    return static_cast<char>(session().hfpLink);
}

bool phoneModel() {
    return shellState().speech.accessoryDetected != 1;
}

// In command mode for a hands-free command; a module that does not answer is an error the user
// hears.
bool commandMode() {
    if (enterCommandMode())
        return true;
    logError(__FILE_NAME__, __LINE__, "phone: the module does not answer");
    playWarningSound();
    return false;
}

void sayAndWait(int message) {
    speakMessageAndWait(shellState().speech.systemStream,
                        shellState().menuTexts.systemComments.get(), message);
}

void announceCaller(const std::string& number) {
    if (number.empty()) {
        saySystemMessage(kIncomingCallMessage);
        return;
    }
    std::u16string caller;
    contactNameOrDigits(caller, number);
    clearSpeechBuffer();
    appendMessage(kIncomingCallFromMessage);
    appendToSpeechBuffer(caller.c_str());
    speakComposed();
}

void answerCall(const std::string& number) {
    if (!commandMode())
        return;
    sendHandsFree("ATA\n");
    platform::sleep(kHangUpWaitMs);
    // These set speaker and microphone gain; 15 is the top of the Hands-Free Profile's range.
    sendHandsFree("AT+VGS=15\n");
    sendHandsFree("AT+VGM=15\n");
    session().callActive = 1;
    std::u16string name;
    // An empty number counts as known, because there would be nothing to look up or save.
    const bool known = number.empty() || lookupContactName(name, number);
    const int key = getKey(kKeyWaitMs);
    // The phone key offers to save the number only when the caller is unknown; otherwise it goes
    // to the global keys with the rest.
    if (!known && static_cast<uint16_t>(key) == kPhoneSlot) {
        sayAndWait(kSaveCallerMessage);
        if (isEntryKey(getKey(kKeyWaitMs), KeySlot::kmYes))
            static_cast<void>(saveAddressBook(number));
    } else if (key != 0) {
        static_cast<void>(offerGlobalKey(key));  // the phone key there ends the call
    }
}

void rejectCall() {
    if (!commandMode())
        return;
    sendHandsFree("AT+CHUP\n");
    platform::sleep(kHangUpWaitMs);
}

std::string typedNumber(int key) {
    char16_t text[kEntryUnits] = {};
    const int length = editTextLine(text, kAcceptDigits, key);
    std::string number;
    // Each unit gives exactly one char, so a non-ASCII one becomes '?' instead of being cut to
    // some other character.
    for (int i = 0; i < length; ++i)
        number += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    return number;
}

bool isNumberKey(int key) {
    return key == '+' || (key >= '0' && key <= '9');
}

}  // namespace

std::string callerNumber(std::string_view text, char hfpId) {
    // For id '1' and the text 1 CALLERID "5551234" the match is at 0, the number starts at 12 and
    // the closing quote is at 19, giving 7 characters.
    const std::size_t match = text.find(std::string(1, hfpId) + " CALLERID");
    if (match == std::string_view::npos || match + kCallerIdSkip > text.size())
        return {};
    const std::size_t start = match + kCallerIdSkip;
    const std::size_t quote = text.find('"', start);
    if (quote == std::string_view::npos)
        return {};
    return std::string(text.substr(start, std::min(quote - start, kCallerIdMax)));
}

void runPhone() {
    if (!phoneModel() || !moduleReachable() || hfpId() == 0)
        return;
    // The reply is kept because both the ring test and the caller's number come from this one
    // read.
    const std::string text = readModuleOnce();
    if (text.find(std::string("HFP ") + hfpId() + " RING") == std::string::npos) {
        dialNumber();
        return;
    }
    const std::string number = callerNumber(text, hfpId());
    announceCaller(number);
    int key = 0;
    while (key == 0 && shellState().keys.sleepRequested == 0)
        key = readPhoneDialogKey();
    // Only the yes key answers; any other key rejects the call.
    if (isEntryKey(key, KeySlot::kmYes))
        answerCall(number);
    else
        rejectCall();
    reselectHidLink();
}

void dialNumber() {
    if (!phoneModel() || !moduleReachable() || hfpId() == 0)
        return;
    bluetoothState().command.fill('\0');
    if (session().hidLink != 0 && !commandMode())
        return;
    saySystemMessage(kDialPromptMessage);
    int key = 0;
    while (key == 0 && shellState().keys.sleepRequested == 0)
        key = readPhoneDialogKey();
    std::string number;
    if (isNumberKey(key))
        number = typedNumber(key);
    else if (isLetterKey(key))
        static_cast<void>(chooseContact(number, key));
    if (!isPhoneNumber(number)) {
        if (session().moduleOn)
            sayAndWait(kNoNumberMessage);
        return;
    }
    // Command mode is requested again because the prompt and the number entry ran since the first
    // request.
    if (session().hidLink != 0 && !commandMode())
        return;
    sendHandsFree("AT+VGS=15\n");
    sendHandsFree("AT+VGM=15\n");
    static_cast<void>(readModuleOnce());
    // The closing semicolon makes this a voice call: 5551234 is sent as ATD5551234; and a newline.
    sendHandsFree(("ATD" + number + ";\n").c_str());
    static_cast<void>(getKey(kKeyWaitMs));  // any key ends the call
    hangUpCall();
}

void hangUpCall() {
    if (!phoneModel())
        return;
    if (moduleReachable() && hfpId() != 0) {
        if (commandMode()) {
            sendHandsFree("AT+CHUP\n");
            platform::sleep(kHangUpWaitMs);
        }
        const std::string text = readModuleOnce();
        const std::string head = std::string("HFP ") + hfpId();
        // An error reply counts as ended too, as there was then no call to hang up.
        if (text.find(head + " STATUS \"call\" 0") != std::string::npos ||
            text.find(head + " ERROR") != std::string::npos)
            sayAndWait(kCallEndedMessage);
        reselectHidLink();
    }
    // Cleared outside the block, so the flag drops even when the module or the link is gone.
    session().callActive = 0;
}

}  // namespace shell
