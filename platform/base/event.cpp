// Events over a mutex and a condition variable.

#include "platform/base/event.h"

namespace platform {

Event::Event(Reset reset, bool initiallySet) : m_reset(reset), m_set(initiallySet) {}

void Event::set() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Sets do not add up: two calls before any wait on an Auto event let one wait through, not
        // two.
        m_set = true;
    }
    // One waiter takes an Auto event's set, so waking the others would only send them back to
    // sleep.
    if (m_reset == Reset::Manual)
        m_changed.notify_all();
    else
        m_changed.notify_one();
}

void Event::reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set = false;
}

bool Event::isSet() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_set;
}

uint32_t Event::wait(uint32_t ms) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!waitForDevice(m_changed, lock, ms, [this] { return m_set; }))
        return kWaitTimeout;
    // Cleared under the same lock that saw it set, so no two waits take one set.
    if (m_reset == Reset::Auto)
        m_set = false;
    return kWaitObject0;
}

}  // namespace platform
