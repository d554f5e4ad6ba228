// The key reads over the bound keyboard library: counting idle and sleep-timer steps while
// waiting, the pending key, the letter modes. The prompts they speak are speaking.cpp's.

#include "shell/core/key_reading.h"

#include <climits>

#include "platform/base/clock.h"
#include "platform/base/stop_signals.h"
#include "shell/core/shell_state.h"
#include "shell/core/output_loss_report.h"
#include "shell/core/power_off.h"
#include "shell/core/global_keys.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {

constexpr int kWaitFlagStepMs = 10;
constexpr int kCaseModeOnMessage = 490;
constexpr int kCaseModeOffMessage = 489;
constexpr int kDigitModeOnMessage = 492;
constexpr int kDigitModeOffMessage = 491;
constexpr int kKeyHoldOnMessage = 692;
constexpr int kKeyHoldOffMessage = 693;
constexpr int kPowerOffHoldMs = 3200;  // the power key held this long inside an application
// How long an application may take to leave for a power-off request: one still reading keys
// after it is switched off from its key wait.
constexpr uint32_t kLeaveMs = 1000;

int asKeyCode(int value) {
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

bool sameKey(int key, uint16_t code) {
    return static_cast<uint16_t>(key) == code;
}

bool bookIsProgressing() {
    const auto progressing = shellState().boundFunctions.bookPlayer.fv_isProgressing;
    return progressing != nullptr && progressing() != 0;
}

// One keyboard read; without a keyboard library the step passes without a key.
int readChord(int (*read)(int, int), int timeoutMs) {
    if (read == nullptr) {
        platform::sleep(static_cast<uint32_t>(timeoutMs > 0 ? timeoutMs : 0));
        return 0;
    }
    return asKeyCode(read(timeoutMs, shellState().parameters.keyboardMode));
}

// Held as an int: a hold of 33 s is a long press, not a wrapped negative one.
int pressTime() {
    const auto press = shellState().boundFunctions.keyboard.getc_klaw_press_time;
    return press != nullptr ? press() : 0;
}

// KEY_PAUSE held longer than a second is the long-press key.
int longPressKey(int key, int heldMs) {
    const KeyMap& keys = shellState().keyMap;
    if (sameKey(key, keys.slot(KeySlot::KEY_PAUSE)) && heldMs > kLongPressMs)
        return asKeyCode(keys.slot(KeySlot::kmLongPress));
    return key;
}

bool sleepAllowed() {
    return shellState().neighbours.flags.autoSleepInhibit.load() == 0;
}

// getKey's wait: counts in ShellState, an inhibited idle count, and the inhibit on both limits.
int waitCountingKeys(int timeoutMs) {
    ShellState& state = shellState();
    KeyState& keys = state.keys;
    const Parameters& p = state.parameters;
    keys.idleCounter = 0;
    keys.sleepCounter = 0;
    int key = 0;
    while (key == 0 && !powerRequestPending() && keys.sleepRequested == 0) {
        reportLostSoundOutput();
        key = readChord(state.boundFunctions.keyboard.getc_klaw, timeoutMs);
        const bool playing = bookIsProgressing();
        const bool inhibited =
            keys.idleCountInhibit != 0 || (keys.idleInhibitor && keys.idleInhibitor() != 0);
        if (!playing && state.neighbours.flags.countdownAlarmActive.load() == 0 && !inhibited)
            ++keys.idleCounter;
        if (keys.idleCounter >= p.idleLimit && keys.idleCounter < kIdleNeverBelow && sleepAllowed())
            keys.sleepRequested = 1;
        if (playing)
            ++keys.sleepCounter;
        if (keys.sleepCounter >= p.sleepLimit && p.sleepLimit < kSleepLimitNever && sleepAllowed())
            keys.sleepRequested = 1;
    }
    return key;
}

// getRawKey's wait: its own counters, and the idle trigger ignores both inhibits.
int waitCountingRawKeys(int timeoutMs) {
    ShellState& state = shellState();
    KeyState& keys = state.keys;
    const Parameters& p = state.parameters;
    int idle = 0;
    int sleep = 0;
    int key = 0;
    while (key == 0 && !powerRequestPending() && keys.sleepRequested == 0) {
        reportLostSoundOutput();
        key = readChord(state.boundFunctions.keyboard.getb_klaw, timeoutMs);
        const bool playing = bookIsProgressing();
        if (!playing && state.neighbours.flags.countdownAlarmActive.load() == 0)
            ++idle;
        if (idle >= p.idleLimit && idle < kIdleNeverBelow)
            keys.sleepRequested = 1;
        if (playing)
            ++sleep;
        if (sleep >= p.sleepLimit && p.sleepLimit < kSleepLimitNever && sleepAllowed())
            keys.sleepRequested = 1;
    }
    return key;
}

// A power-off request is never lowered to a suspend.
void raisePowerRequest(PowerRequest request) {
    KeyState& keys = shellState().keys;
    if (keys.powerRequest == PowerRequest::PowerOff)
        return;
    keys.powerRequest = request;
    keys.powerRequestAtMs = platform::tickCount();
    keys.sleepRequested = 1;
}

// The power key held inside an application becomes a request for the main loop, which the
// application meets as the sleep request: true when it did. The main loop's own read keeps it.
bool raisedPowerKeyRequest(int key) {
    KeyState& keys = shellState().keys;
    if (!sameKey(key, kPowerSlot) || keys.mainLoopReading)
        return false;
    const int held = pressTime();
    if (held < kLongPressMs)
        return false;
    raisePowerRequest(held >= kPowerOffHoldMs ? PowerRequest::PowerOff : PowerRequest::Suspend);
    return true;
}

int backKey() {
    return asKeyCode(shellState().keyMap.slot(KeySlot::kmBack));
}

SpeechStreamInfo* systemStream() {
    return shellState().speech.systemStream;
}

void speakSystemMessage(int message) {
    speakMessage(systemStream(), shellState().menuTexts.systemComments.get(), message);
}

// A mode key flips its mode and says which way; true when the key was one.
bool toggledMode(int key) {
    ShellState& state = shellState();
    KeyState& keys = state.keys;
    if (sameKey(key, state.keyMap.slot(KeySlot::kmCaseMode))) {
        keys.caseMode = keys.caseMode ? 0 : 1;
        speakSystemMessage(keys.caseMode ? kCaseModeOnMessage : kCaseModeOffMessage);
        return true;
    }
    if (sameKey(key, state.keyMap.slot(KeySlot::kmDigitMode))) {
        keys.digitMode = keys.digitMode ? 0 : 1;
        speakSystemMessage(keys.digitMode ? kDigitModeOnMessage : kDigitModeOffMessage);
        return true;
    }
    return false;
}

// The letter modes are for Polish: while reading, both voices must speak it.
bool lettersArePolish() {
    ShellState& state = shellState();
    if (state.spokenTexts.readingMode == 0)
        return true;
    const auto language = state.boundFunctions.speech.rh_getVoiceLanguage;
    return language != nullptr && language(state.parameters.readingVoiceIndex) == kPolishLanguage &&
           language(state.parameters.systemVoiceIndex) == kPolishLanguage;
}

// Each letter followed by its partner in the other case; the first match decides.
constexpr char16_t kCasePairs[] =
    u"aAąĄbBcCćĆdDeEęĘfFgGhHiIjJkKlLłŁmMnNńŃoOóÓpPqQrRsSśŚtTuUwWxXyYzZźŹżŻ"
    u"AaĄąBbCcĆćDdEeĘęFfGgHhIiJjKkLlŁłMmNnŃńOoÓóPpQqRrSsŚśTtUuWwXxYyZzŹźŻż";

}  // namespace

bool powerRequestPending() {
    KeyState& keys = shellState().keys;
    if (platform::stopRequested() && keys.powerRequest != PowerRequest::PowerOff)
        raisePowerRequest(PowerRequest::PowerOff);
    if (keys.powerRequest == PowerRequest::None)
        return false;
    keys.sleepRequested = 1;
    if (keys.powerRequest == PowerRequest::PowerOff &&
        platform::tickCount() - keys.powerRequestAtMs >= kLeaveMs)
        powerOffFromKeyWait();  // an application that did not leave
    return true;
}

int getKey(int timeoutMs) {
    ShellState& state = shellState();
    if (state.parameters.rawKeyMode == 1)
        return getRawKey(timeoutMs);
    if (powerRequestPending())
        return 0;
    if (const int pending = takePendingKey()) {
        stopSpeechAndWait();
        return pending;
    }
    KeyState& keys = state.keys;
    const bool hidKeyboard = state.neighbours.flags.hidKeyboardActive.load() != 0;
    for (;;) {
        int key = waitCountingKeys(timeoutMs);
        if (raisedPowerKeyRequest(key))
            key = 0;
        if (sameKey(key, state.keyMap.slot(KeySlot::KEY_PAUSE))) {
            const int held = pressTime();
            keys.idleCounter = held;
            key = longPressKey(key, held);
        }
        stopSpeechAndWait();
        if (key == 0)
            return 0;
        if (hidKeyboard) {
            if (sameKey(key, state.keyMap.slot(KeySlot::kmKeyHold))) {
                std::atomic<uint8_t>& hold = state.neighbours.flags.hidKeyHold;
                hold = hold.load() ? 0 : 1;
                state.parameters.hidKeyHold = hold.load();  // kept over a power-off
                speakMessageAndWait(systemStream(), state.menuTexts.systemComments.get(),
                                    hold.load() ? kKeyHoldOnMessage : kKeyHoldOffMessage);
            }
            return key;
        }
        if (toggledMode(key))
            continue;
        if (keys.caseMode)
            key = translateCaseMode(key);
        if (keys.digitMode)
            key = translateDigitMode(key);
        return key;
    }
}

int getUnhandledKey(int timeoutMs) {
    for (;;) {
        const int key = getKey(timeoutMs);
        // The answer is a byte on the device: only its low 8 bits count.
        if ((handleGlobalKey(key) & 0xFF) == 0)
            return key;
    }
}

int getRawKey(int timeoutMs) {
    if (powerRequestPending())
        return 0;
    if (const int pending = takePendingKey()) {
        stopSpeechAndWait();
        return pending;
    }
    int key = waitCountingRawKeys(timeoutMs);
    if (raisedPowerKeyRequest(key))
        key = 0;
    if (sameKey(key, shellState().keyMap.slot(KeySlot::KEY_PAUSE)))
        key = longPressKey(key, pressTime());
    stopSpeechAndWait();
    return key;
}

int readKeyNow(int timeoutMs) {
    if (powerRequestPending())
        return backKey();
    const auto read = shellState().boundFunctions.keyboard.getc_klaw;
    const int key =
        read != nullptr ? asKeyCode(read(timeoutMs, shellState().parameters.keyboardMode)) : 0;
    return keyOrBackOnPowerRequest(key);
}

int keyOrBackOnPowerRequest(int key) {
    return raisedPowerKeyRequest(key) || powerRequestPending() ? backKey() : key;
}

int translateDigitMode(int key) {
    if (key < 'a' || key > 'j' || !lettersArePolish())
        return key;
    return key == 'j' ? '0' : '1' + (key - 'a');
}

int translateCaseMode(int key) {
    if (key <= 0 || key > 0xFFFF || !lettersArePolish())
        return key;
    for (const char16_t* c = kCasePairs; *c != 0; c += 2)
        if (*c == key)
            return c[1];
    return key;
}

int32_t numberFromEntry(const char16_t* text, int length) {
    if (text == nullptr || length <= 0)
        return 0;
    const char16_t* c = text;
    while (*c == u' ' || (*c >= u'\t' && *c <= u'\r'))
        ++c;
    const bool negative = *c == u'-';
    if (*c == u'-' || *c == u'+')
        ++c;
    // Counted below the limit on the far side, so INT32_MIN is reached without overflow.
    int64_t value = 0;
    const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    for (; *c >= u'0' && *c <= u'9'; ++c) {
        value = value * 10 + (*c - u'0');
        if (value >= limit) {
            value = limit;
            break;
        }
    }
    return static_cast<int32_t>(negative ? -value : value);
}

int isOrdinaryKey(int key) {
    switch (static_cast<uint16_t>(key)) {
        case 0x1000:
        case 0x4000:
        case 0x8000:
        case 0x9000:
        case 0xC000:
        case 0xD000:
            return 0;
        default:
            return 1;
    }
}

int hasPendingKey() {
    return shellState().prompts.pendingKey != 0 ? 1 : 0;
}

void setPendingKey(int key) {
    shellState().prompts.pendingKey = static_cast<uint16_t>(key);
}

int isPendingKey(int key) {
    return shellState().prompts.pendingKey == static_cast<uint16_t>(key) ? 1 : 0;
}

int takePendingKey() {
    PromptState& prompts = shellState().prompts;
    const int key = asKeyCode(prompts.pendingKey);
    prompts.pendingKey = 0;
    return key;
}

int waitFlagOrKey(const std::atomic<int32_t>& flag) {
    ShellState& state = shellState();
    PromptState& prompts = state.prompts;
    const auto read = state.boundFunctions.keyboard.getc_klaw;
    int last = 0;
    while (flag.load() == 0 && prompts.pendingKey == 0 && !powerRequestPending()) {
        last = readChord(read, kWaitFlagStepMs);
        prompts.pendingKey = static_cast<uint16_t>(last);
    }
    if (prompts.pendingKey != 0)
        prompts.speechInterrupted = 1;
    return last;
}

void stopSpeechAndWait() {
    PromptState& prompts = shellState().prompts;
    prompts.speechInterrupted = 1;
    stopSpeaking(systemStream());
    for (uint32_t waited = 0; waited < kSpeechStopWaitMs && isSystemSpeaking();
         waited += kSpeechStopStepMs)
        platform::sleep(kSpeechStopStepMs);
    prompts.speechInterrupted = 0;
    prompts.pendingKey = 0;
}

}  // namespace shell
