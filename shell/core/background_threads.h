// Application kit: the shell's applications may include this header.
// The shell's small background threads: the volume keeper (whole run), and the key poller and
// busy tick that applications start around long actions. What the application does meanwhile,
// and when start-up and power-off start and stop them, is the caller's.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/base/device_thread.h"
#include "platform/base/event.h"

namespace shell {

// Which sound the busy tick plays: zegar1 and zegar2 to their end, bookmark started and left.
enum class BusyTickSound { Bookmark, Zegar1, Zegar2 };

// Every flag and the key slot are atomic: the threads and the main thread share them without a
// lock. Each thread has one owner here; a stop sets its flag, wakes it and joins it, so a
// restart never finds the old thread still running. Start and stop come from the main thread.
class BackgroundThreads {
public:
    static constexpr int kKeyPollLimit = 25;        // getc_klaw cycles: a stop is seen in ~60 ms
    static constexpr uint32_t kKeyPollSleepMs = 5;  // while the slot holds a key
    static constexpr uint32_t kVolumeKeeperPeriodMs = 50;
    static constexpr uint32_t kBusyTickPeriodMs = 1000;
    // Recorded only: the host scheduler decides.
    static constexpr int kVolumeKeeperPriority = 3;
    static constexpr int kKeyPollPriority = 0;  // time-critical on the device
    static constexpr int kBusyTickPriority = 3;

    BackgroundThreads() = default;
    ~BackgroundThreads();  // stops and joins whatever still runs
    BackgroundThreads(const BackgroundThreads&) = delete;
    BackgroundThreads& operator=(const BackgroundThreads&) = delete;

    // The volume keeper: re-sends masterVolume to codec register 4 every 50 ms while
    // volumeKeeperEnabled is set. Once per run; false when it runs already.
    bool startVolumeKeeper();
    void stopVolumeKeeper();  // program end

    // The key poller reads keys with the bound getc_klaw into KeyPollSlot. Only when none runs:
    // clears the stop flag and the slot; keyboardMode is taken now. False (logged) when one runs
    // or getc_klaw is not bound.
    bool startKeyPoll();
    // Returns once the poller has ended: a read in progress finishes first (a key it took is
    // left in the slot for the application).
    void stopKeyPoll();
    // The key in KeyPollSlot, emptying it; 0 when none is there. Main thread: while a power
    // request stands it is the back key (keyOrBackOnPowerRequest), so a polling loop leaves.
    int16_t takeKeyPollKey();

    // The busy tick: a codec volume write and one sound each second while busyTickEnabled is
    // set. Only when none runs: clears its stop flag, sets busyTickEnabled. False when one runs.
    bool startBusyTick(BusyTickSound sound);
    // Wakes the tick from its wait and joins it; a zegar sound playing is heard to its end.
    void stopBusyTick();

    // The scheduler's alarm thread (start-up, once per run): `body` runs until `stop` is called,
    // which must make it return. False when one runs or either is null.
    bool startSchedulerAlarm(void (*body)(), void (*stop)());
    // Calls the stop given at the start and joins the thread (power-off, program end).
    void stopSchedulerAlarm();

    bool volumeKeeperRunning() const { return m_volumeKeeper != nullptr; }
    bool schedulerAlarmRunning() const { return m_schedulerAlarm != nullptr; }
    bool keyPollRunning() const { return m_keyPoll != nullptr; }
    bool busyTickRunning() const { return m_busyTick != nullptr; }

    // The device's names for the shared words.
    std::atomic<uint8_t> volumeKeeperEnabled{0};  // set by start-up once the keeper runs
    std::atomic<uint8_t> volumeKeeperStop{0};
    std::atomic<int16_t> keyPollSlot{0};  // KeyPollSlot: filled only when 0, by the poller
    std::atomic<uint8_t> keyPollStop{0};
    std::atomic<uint8_t> busyTickEnabled{0};  // clear: the tick is silent but runs on
    std::atomic<uint8_t> busyTickStop{0};
    std::atomic<uint8_t> busyTickZegar1{0};  // the two tick sound selectors
    std::atomic<uint8_t> busyTickZegar2{0};

private:
    void volumeKeeperThread();
    void keyPollThread(int (*getcKlaw)(int, int), int keyboardMode);
    void busyTickThread();

    // Set by stop: ends the waits of the keeper's and the tick's periods at once.
    platform::Event m_volumeKeeperWake{platform::Event::Reset::Manual};
    platform::Event m_busyTickWake{platform::Event::Reset::Manual};
    // The owners, null while no thread runs; touched by the main thread only.
    std::unique_ptr<platform::DeviceThread> m_volumeKeeper;
    std::unique_ptr<platform::DeviceThread> m_keyPoll;
    std::unique_ptr<platform::DeviceThread> m_busyTick;
    std::unique_ptr<platform::DeviceThread> m_schedulerAlarm;
    void (*m_schedulerAlarmStop)() = nullptr;
};

// The key poller for an application's loop: started unless one runs, stopped and joined by
// stop() or at the end of the scope only when started here. A key the poller read as it
// stopped is kept for takeLeftKey.
class KeyPollScope {
public:
    explicit KeyPollScope(BackgroundThreads& threads);
    ~KeyPollScope() { stop(); }
    KeyPollScope(const KeyPollScope&) = delete;
    KeyPollScope& operator=(const KeyPollScope&) = delete;

    bool running() const { return m_threads.keyPollRunning(); }
    void stop();
    // Starts it again after stop() (the slot starts empty).
    void restart();
    int takeLeftKey();

private:
    BackgroundThreads& m_threads;
    bool m_owned = false;
    int m_leftKey = 0;
};

// masterVolume as the threads read it, and the write that is safe while they run: the one
// parameter word, accessed atomically.
int16_t sharedMasterVolume();
void setSharedMasterVolume(int16_t volume);

}  // namespace shell
