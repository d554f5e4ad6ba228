// The owner's stop: flag under the device's lock, condition and descriptor woken, then a join
// that logs a thread slow to end.

#include "platform/base/device_thread.h"

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace platform {

DeviceThread::DeviceThread(std::string name, std::mutex& mutex, std::condition_variable& wake)
    : m_name(std::move(name)), m_mutex(mutex), m_wake(wake) {}

DeviceThread::DeviceThread(std::string name)
    : m_name(std::move(name)), m_mutex(m_ownMutex), m_wake(m_ownWake) {}

DeviceThread::~DeviceThread() {
    stop();
    if (m_stopFd >= 0)
        ::close(m_stopFd);
}

void DeviceThread::start(std::function<void()> body) {
    m_thread = std::thread([this, work = std::move(body)] { run(work); });
}

void DeviceThread::run(const std::function<void()>& body) {
    m_id = std::this_thread::get_id();  // the body's own calls may ask onThread() at once
    // Named for ps, debuggers and the idle measurement (the system keeps 15 characters).
    pthread_setname_np(pthread_self(), m_name.substr(0, 15).c_str());
    body();
    std::lock_guard<std::mutex> lock(m_endMutex);
    m_ended = true;
    m_endWake.notify_all();
}

void DeviceThread::requestStop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    std::lock_guard<std::mutex> lock(m_endMutex);
    if (m_stopFd >= 0) {
        uint64_t one = 1;
        // An eventfd only refuses a write at its maximum count: readable either way.
        [[maybe_unused]] ssize_t written = ::write(m_stopFd, &one, sizeof one);
    }
}

void DeviceThread::stop() {
    requestStop();
    if (onThread())
        return;
    std::lock_guard<std::mutex> joining(m_joinMutex);
    if (!m_thread.joinable())
        return;
    {
        std::unique_lock<std::mutex> lock(m_endMutex);
        if (!m_endWake.wait_for(lock, std::chrono::milliseconds(m_deadlineMs),
                                [this] { return m_ended; }))
            std::fprintf(stderr, "platform: the %s thread has not stopped within %u ms; waiting\n",
                         m_name.c_str(), static_cast<unsigned>(m_deadlineMs));
    }
    m_thread.join();
}

bool DeviceThread::onThread() const {
    return std::this_thread::get_id() == m_id.load();
}

int DeviceThread::stopDescriptor() {
    std::lock_guard<std::mutex> lock(m_endMutex);
    if (m_stopFd < 0) {
        m_stopFd = ::eventfd(m_stop ? 1 : 0, EFD_CLOEXEC);
        // Without one the caller's poll never sees the stop: say so rather than hang silently.
        if (m_stopFd < 0)
            std::fprintf(stderr, "platform: the %s thread has no stop descriptor\n",
                         m_name.c_str());
    }
    return m_stopFd;
}

}  // namespace platform
