// The worker's loop: take an item under the lock, run it unlocked, sleep when the queue is empty.

#include "platform/base/worker.h"

#include "platform/base/device_wait.h"

namespace platform {

Worker::Worker(std::string name) : m_name(std::move(name)), m_thread([this] { run(); }) {}

Worker::~Worker() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool Worker::post(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop)
            return false;
        m_queue.push_back(std::move(work));
    }
    m_wake.notify_one();
    return true;
}

bool Worker::stop(uint32_t deadlineMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_stop = true;
    m_queue.clear();
    m_wake.notify_all();
    if (isWorkerThread())
        return false;  // a worker cannot wait for itself; the destructor joins
    if (!waitForDevice(m_finished, lock, deadlineMs, [this] { return m_finishedFlag; }))
        return false;
    lock.unlock();
    if (m_thread.joinable())
        m_thread.join();
    return true;
}

bool Worker::stopRequested() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stop;
}

bool Worker::isWorkerThread() const {
    return std::this_thread::get_id() == m_thread.get_id();
}

void Worker::setPriority(int priority) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_priority = priority;
}

int Worker::priority() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_priority;
}

void Worker::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            break;
        std::function<void()> work = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        work();
        lock.lock();
    }
    m_finishedFlag = true;
    m_finished.notify_all();
}

}  // namespace platform
