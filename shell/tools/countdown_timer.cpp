// The countdown's state is the main thread's; the alarm thread reads only its end time, fixed
// before it starts, and its own stop flag. Stopping joins it, so a new countdown never finds an
// old thread still ringing.

#include "shell/tools/countdown_timer.h"

#include <memory>
#include <mutex>

#include "platform/audio/sound_cue.h"
#include "platform/base/device_thread.h"
#include "platform/base/device_wait.h"
#include "shell/core/app_keys.h"
#include "shell/core/audio_codec.h"
#include "shell/core/background_threads.h"
#include "shell/core/device_clock.h"
#include "shell/core/key_reading.h"
#include "shell/core/line_editor.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/tools/clock_speech.h"

namespace shell {

namespace {

constexpr int kMinutesPrompt = 116;
constexpr int kSetMessage = 130;
// "Pozostała jedna minuta", "Pozostały 2 minuty", "Pozostało 5 minut": the verb agrees with
// the minutes said after it.
constexpr CountUnit kTimeLeftLead{911, 912, 131};
constexpr int kStoppedMessage = 132;
constexpr int kStopQuestion = 137;
constexpr uint32_t kRingPauseMs = 500;
constexpr int kDigitsWanted = 2;
const char16_t kAlarmSound[] = u"\\Flashdisk\\Vondrel\\Sounds\\minutnik.wav";

struct CountdownState {
    int64_t end = 0;  // the clock when the alarm rings
    std::unique_ptr<platform::DeviceThread> alarm;
};

CountdownState& countdown() {
    static CountdownState state;
    return state;
}

// Waits on the thread's own wake for the stop or `ms`; true when a stop was asked.
bool waitStop(platform::DeviceThread& thread, uint32_t ms) {
    std::unique_lock<std::mutex> lock(thread.mutex());
    return platform::waitForDevice(thread.wake(), lock, ms,
                                   [&thread] { return thread.stopRequested(); });
}

void countdownAlarmThread(platform::DeviceThread& thread, int64_t end) {
    for (int64_t left = end - clockNowMs(); left > 0; left = end - clockNowMs()) {
        if (waitStop(thread, static_cast<uint32_t>(left)))
            return;
    }
    std::atomic<uint8_t>& active = shellState().neighbours.flags.countdownAlarmActive;
    active = 1;  // the idle limit must not suspend the device over a ringing alarm
    while (!thread.stopRequested()) {
        writeCodecVolume(sharedMasterVolume());
        // A missing sound fails silently; the ring goes on at its pace.
        static_cast<void>(platform::playSound(kAlarmSound, platform::kSoundFileName));
        if (waitStop(thread, kRingPauseMs))
            break;
    }
    active = 0;
}

int64_t secondsLeft() {
    const int64_t left = (countdown().end - clockNowMs()) / 1000;
    return left < 0 ? 0 : left;
}

void sayMessage(int message) {
    ShellState& state = shellState();
    speakMessage(state.speech.systemStream, state.menuTexts.systemComments.get(), message);
}

// Two digits of minutes; 0 when the user left or gave 00.
int askMinutes() {
    ShellState& state = shellState();
    int value = 0;
    int digits = 0;
    sayMessage(kMinutesPrompt);
    while (digits < kDigitsWanted) {
        const int key = getKey(kKeyWaitMs);
        if (state.keys.sleepRequested != 0 || isEntryKey(key, KeySlot::kmBack))
            return 0;
        if (key == 0)
            continue;
        if (echoDigitKey(state.speech.systemStream, key)) {
            value = value * 10 + (key - u'0');
            ++digits;
        } else {
            value = 0;
            digits = 0;
            waitForSystemSilence();
            sayMessage(kMinutesPrompt);
        }
    }
    return value;
}

}  // namespace

bool countdownRunning() {
    return countdown().alarm != nullptr;
}

void stopCountdownAlarm() {
    CountdownState& s = countdown();
    if (s.alarm)
        s.alarm->stop();
    s.alarm.reset();
    s.end = 0;
    shellState().neighbours.flags.countdownAlarmActive = 0;
}

void stopCountdown() {
    if (!countdownRunning())
        return;
    stopCountdownAlarm();
    sayMessage(kStoppedMessage);
    // Heard to its end: the menu's announcement after the timer would cut it off at once.
    waitSpeechOrKey();
}

int speakTimeLeft() {
    if (!countdownRunning())
        return 0;
    const int64_t left = secondsLeft();
    std::u16string text;
    if (!appendAnnouncementPiece(text, unitMessage(left / 60, kTimeLeftLead)))
        appendAnnouncementPiece(text, kTimeLeftLead.many);
    appendClockCount(text, left / 60, kMinutesUnit);
    appendClockCount(text, left % 60, kSecondsUnit);
    sayClockText(text);
    return 1;
}

void setCountdown() {
    stopCountdown();
    const int minutes = askMinutes();
    if (minutes <= 0)
        return;
    CountdownState& s = countdown();
    s.end = clockNowMs() + int64_t{minutes} * 60'000;
    s.alarm = std::make_unique<platform::DeviceThread>("countdown alarm");
    platform::DeviceThread& thread = *s.alarm;
    const int64_t end = s.end;
    thread.start([&thread, end] { countdownAlarmThread(thread, end); });
    std::u16string text;
    appendAnnouncementPiece(text, kSetMessage);
    text += u' ';
    text += countdownTimeText(minutes * 60);
    waitForSystemSilence();
    sayClockText(text);
    waitForSystemSilence();
}

void runCountdownTimer() {
    if (!countdownRunning()) {
        setCountdown();
        return;
    }
    if (secondsLeft() < 1) {
        stopCountdown();
        return;
    }
    speakTimeLeft();
    waitSpeechOrKey();
    takePendingKey();  // the key only cut the time short
    waitForSystemSilence();
    sayMessage(kStopQuestion);
    const int key = getKey(kKeyWaitMs);
    if (isEntryKey(key, KeySlot::kmYes))
        stopCountdown();
}

}  // namespace shell
