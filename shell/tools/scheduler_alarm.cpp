// The alarm thread: a scan of a copy of today's list at each device-clock minute, each due
// record said under schedulerLock once the system stream is silent, then the reminder cue.
// Every wait is on the device clock and ends at once on a stop.

#include "shell/tools/scheduler_alarm.h"

#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/audio/sound_cue.h"
#include "platform/base/clock.h"
#include "platform/base/device_wait.h"
#include "shell/core/audio_codec.h"
#include "shell/core/background_threads.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/tools/scheduler_speech.h"
#include "shell/tools/scheduler_today.h"

namespace shell {

namespace {

constexpr uint32_t kSpeechPollMs = 100;
constexpr uint32_t kPastMinuteMs = 20;  // wakes just after the minute turns

std::mutex g_waitMutex;
std::condition_variable g_wake;
bool g_stop = false;  // guarded by g_waitMutex

// False when a stop came first.
bool waitDevice(uint32_t ms) {
    std::unique_lock<std::mutex> lock(g_waitMutex);
    return !platform::waitForDevice(g_wake, lock, ms, [] { return g_stop; });
}

bool waitSilence() {
    while (isSystemSpeaking())
        if (!waitDevice(kSpeechPollMs))
            return false;
    return true;
}

// False when a stop came meanwhile.
bool announce(const EventRecord& record) {
    if (!waitSilence())
        return false;
    if (remindersMuted().load())
        return true;
    {
        std::lock_guard<std::mutex> lock(schedulerLock());
        speakText(shellState().speech.systemStream, eventLine(record, false).c_str());
        if (!waitDevice(kSpeechPollMs) || !waitSilence())
            return false;
    }
    writeCodecVolume(sharedMasterVolume());
    static_cast<void>(
        platform::playSound(kSchedulerCue, platform::kSoundAsync | platform::kSoundFileName));
    return true;
}

uint32_t msToNextMinute() {
    const platform::SystemTime now = platform::localTime();
    return (59 - now.second) * 1000u + (1000u - now.milliseconds) + kPastMinuteMs;
}

}  // namespace

bool isEventDue(const EventRecord& record, int minuteOfDay) {
    if (record.hour >= kWholeDayHour || !isSpeakableEvent(record))
        return false;
    const int ahead = eventMinuteOfDay(record) - minuteOfDay;
    return ahead >= 1 && ahead < record.lead;
}

void schedulerAlarmThread() {
    // Each minute is scanned once, also when the scan before ran into it (a long announcement).
    int scannedMinute = -1;
    EventDate scannedDate;
    for (bool running = true; running;) {
        int minute = 0;
        const EventDate today = deviceEventDate(&minute);
        if (minute == scannedMinute && today == scannedDate) {
            running = waitDevice(msToNextMinute());
            continue;
        }
        scannedMinute = minute;
        scannedDate = today;
        TodayEvents list = todayEventsCopy();
        if (!list.loaded || list.date != today) {
            loadTodayEvents(today);
            list = todayEventsCopy();
        }
        for (const EventRecord& record : list.events.records)
            if (isEventDue(record, minute) && !announce(record)) {
                running = false;
                break;
            }
    }
    std::lock_guard<std::mutex> lock(g_waitMutex);
    g_stop = false;  // the next body starts afresh
}

void stopSchedulerAlarm() {
    {
        std::lock_guard<std::mutex> lock(g_waitMutex);
        g_stop = true;
    }
    g_wake.notify_all();
}

}  // namespace shell
