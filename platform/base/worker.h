// A thread with one owner and a queue of work: it sleeps when idle, wakes on new work and stops
// on a flag, never killed. Used where the device suspended, resumed or terminated threads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/base/export.h"

namespace platform {

class PLATFORM_API Worker {
public:
    explicit Worker(std::string name);
    ~Worker();  // stops and joins, however long the current item takes
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Queues work; items run one at a time in posting order. False once stopping.
    bool post(std::function<void()> work);
    // Asks the thread to end after the current item (queued items are dropped) and waits up to
    // `deadlineMs` device milliseconds. False when it is still running then: the caller logs
    // it, and the destructor joins later.
    bool stop(uint32_t deadlineMs);
    // For long items: true once stop() was called.
    bool stopRequested() const;
    bool isWorkerThread() const;

    // Recorded only: the host scheduler decides.
    void setPriority(int priority);
    int priority() const;
    const std::string& name() const { return m_name; }

private:
    void run();

    const std::string m_name;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;             // new work or stop; waited on by the worker
    std::condition_variable m_finished;         // the worker left its loop; waited on by stop()
    std::deque<std::function<void()>> m_queue;  // written by posters, read by the worker
    bool m_stop = false;
    bool m_finishedFlag = false;
    int m_priority = 0;
    std::thread m_thread;  // last: starts once the rest is built
};

}  // namespace platform
