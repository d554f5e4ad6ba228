// The status pages over the speech buffer, the power readings and the file manager's free-space
// announcement. Keys are the key map's next, previous and back.

#include "shell/system/status_info.h"

#include <cstring>

#include "platform/base/clock.h"
#include "shell/core/shell_state.h"
#include "shell/core/app_keys.h"
#include "shell/core/count_words.h"
#include "shell/core/device_clock.h"
#include "shell/core/key_reading.h"
#include "shell/core/message_lines.h"
#include "shell/core/speaking.h"
#include "shell/core/version_text.h"
#include "shell/core/speech_buffer.h"

namespace shell {

namespace {

// Speaks three status pages and lets the keys move between them. runStatusInfo keeps the page
// number: the version and free-space pages hand back the key that ended them and the loop turns it
// into a move, while batteryPage reads its own keys and hands back the next page number. The
// version and battery texts are composed in the shared speech buffer, so each is cleared first,
// filled in spoken order and said last. A sleep request ends the loop before another page begins.
constexpr int kKeyPollMs = 10;
constexpr char kBuiltInSpeaker[] = "NVL";

// Compares the name of the system stream's voice with the built-in one. An unbound function or a
// null name counts as the built-in engine, so message 422 is what remains when nothing can be
// asked.
bool outsideEngineSpeaks() {
    ShellState& state = shellState();
    const SpeechTable& speech = state.boundFunctions.speech;
    if (speech.rh_getVoiceNum == nullptr || speech.rh_getVoiceSpeakerName == nullptr)
        return false;
    const char* speaker =
        speech.rh_getVoiceSpeakerName(speech.rh_getVoiceNum(state.speech.systemStream));
    return speaker != nullptr && std::strcmp(speaker, kBuiltInSpeaker) != 0;
}

// Page 2; the key after it.
int freeSpacePage() {
    ShellState& state = shellState();
    const auto speak = state.neighbours.editor.speakFreeSpace;
    if (speak != nullptr)
        speak(state.parameters.currentFolder.data());
    return getKey(kKeyWaitMs);
}

// Page 3: message 254 with keys polled while it is said, then the battery. Returns the page
// to go to, 0 to leave.
int batteryPage() {
    ShellState& state = shellState();
    saySystemMessage(254);
    // Keys are polled here so that the message can be cut short: previous goes to page 2 and
    // another key leaves, in both cases before the battery is read out.
    while (isSystemSpeaking() != 0) {
        const int key = readKeyNow(kKeyPollMs);
        if (key != 0) {
            stopSpeaking(state.speech.systemStream);
            return isEntryKey(key, KeySlot::kmPrevious) ? 2 : 0;
        }
    }
    speakBatteryStatus();
    const int key = offerGlobalKey(getKey(kKeyWaitMs));
    if (isEntryKey(key, KeySlot::kmBack) || (key == 0 && state.keys.sleepRequested != 0))
        return 0;
    if (isEntryKey(key, KeySlot::kmPrevious))
        return 2;
    // Next, or a wait that ended without a key, stays on page 3, so the battery is announced again
    // with fresh readings. A key with no meaning here goes to page 1.
    return isEntryKey(key, KeySlot::kmNext) || key == 0 ? 3 : 1;
}

}  // namespace

uint32_t speakVersionInfo() {
    ShellState& state = shellState();
    stopSpeaking(state.speech.systemStream);
    clearSpeechBuffer();
    appendMessage(outsideEngineSpeaks() ? 881 : 422);
    appendToSpeechBuffer(kVersionText);
    speakComposed();
    return static_cast<uint32_t>(getKey(kKeyWaitMs));
}

void speakBatteryStatus() {
    ShellState& state = shellState();
    stopSpeaking(state.speech.systemStream);
    waitClockRefresh();
    PowerState& power = state.power;
    // A negative percentage is stored as 0, so it is not only spoken that way: other readers of
    // the power state see 0 too.
    if (power.batteryPercent.load() < 0)
        power.batteryPercent = 0;
    clearSpeechBuffer();
    appendNumber(power.batteryPercent.load());
    if (getMessageText(124) == 1) {
        std::u16string unit(state.spokenTexts.messageLineBuffer.data());
        // The unit is copied out of the message buffer before its last character changes. A
        // closing full stop becomes a space, so the voltage follows on in the same sentence.
        if (!unit.empty() && unit.back() == u'.')
            unit.back() = u' ';
        appendToSpeechBuffer(unit.c_str());
    }
    appendToSpeechBuffer(countWords(power.batteryVoltage.load(), kMillivoltsUnit).c_str());
    if (power.batteryCurrent.load() > 0)
        appendMessage(160);
    speakComposed();
}

void runStatusInfo() {
    ShellState& state = shellState();
    int page = 1;
    while (page != 0 && state.keys.sleepRequested == 0) {
        if (page == 3) {
            page = batteryPage();
            continue;
        }
        const int key =
            offerGlobalKey(page == 1 ? static_cast<int>(speakVersionInfo()) : freeSpacePage());
        if (isEntryKey(key, KeySlot::kmBack))
            return;
        // Page 3 never gets this far, so the step goes from 1 to 2 or from 2 to 3. With another
        // key the page number stays and the same page is said again.
        if (isEntryKey(key, KeySlot::kmNext))
            page += 1;
        else if (page == 2 && isEntryKey(key, KeySlot::kmPrevious))
            page = 1;
    }
}

}  // namespace shell
