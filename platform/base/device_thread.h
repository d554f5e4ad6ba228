// The one owner of a device's thread (wave-out, wave-in, key reader, pty link, speech producer):
// stopping sets the stop flag under the device's lock, wakes the thread and joins it.
// What the thread does, and when it looks at the flag, is the device's.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/base/export.h"

namespace platform {

class PLATFORM_API DeviceThread {
public:
    // How long stop() waits by default before it logs that the thread has not ended (it joins
    // still).
    static constexpr uint32_t kStopDeadlineMs = 2000;

    // The stop flag is set under `mutex` and `wake` notified after it, so a thread that looks
    // at the flag under that lock before it waits on `wake` cannot miss the stop. Both must
    // outlive the owner: declare the owner after them.
    DeviceThread(std::string name, std::mutex& mutex, std::condition_variable& wake);
    // With a lock and condition of its own, for threads whose device has none.
    explicit DeviceThread(std::string name);
    ~DeviceThread();  // stop(); never called on the thread itself
    DeviceThread(const DeviceThread&) = delete;
    DeviceThread& operator=(const DeviceThread&) = delete;

    // Runs `body` on the thread; the body returns once it sees stopRequested(). Once only.
    void start(std::function<void()> body);
    // Sets the flag and wakes the thread; returns at once. From any thread, its own included.
    void requestStop();
    // requestStop, then joins: a thread still running after the deadline (host time, so a
    // scaled clock cannot make it spurious) is logged and waited for, never detached. On the
    // thread itself only the request is made (a thread cannot join itself). Two threads may
    // stop it at once: both return once it has ended.
    void stop();

    void setStopDeadline(uint32_t ms) { m_deadlineMs = ms; }  // before stop() is called

    bool stopRequested() const { return m_stop.load(); }
    bool onThread() const;
    // A descriptor that turns readable once a stop is requested, for threads that wait in
    // poll() on a descriptor of their own rather than on the condition.
    int stopDescriptor();

    std::mutex& mutex() { return m_mutex; }
    std::condition_variable& wake() { return m_wake; }
    const std::string& name() const { return m_name; }

private:
    void run(const std::function<void()>& body);

    const std::string m_name;
    std::mutex m_ownMutex;  // used when the device brings none
    std::condition_variable m_ownWake;
    std::mutex& m_mutex;  // the device's lock: the flag is set under it
    std::condition_variable& m_wake;
    std::atomic<bool> m_stop{false};  // written under m_mutex, read anywhere
    uint32_t m_deadlineMs = kStopDeadlineMs;

    std::atomic<std::thread::id> m_id{};  // set by the thread itself before its body runs

    std::mutex m_joinMutex;             // one stop() joins; another waits until it has
    std::mutex m_endMutex;              // guards m_ended and m_stopFd
    std::condition_variable m_endWake;  // the body returned; waited on by stop()
    bool m_ended = false;
    int m_stopFd = -1;  // eventfd, made by stopDescriptor() on first use

    std::thread m_thread;  // last: the rest is built before it starts
};

}  // namespace platform
