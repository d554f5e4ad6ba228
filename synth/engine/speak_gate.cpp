// The busy flag as a lock-guarded state with a condition, so waiters sleep until Speak leaves.
// What a Speak does meanwhile is the driver's.
#include "synth/engine/speak_gate.h"

namespace nvl {

bool SpeakGate::enter() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_busy)
        return false;
    m_busy = true;
    return true;
}

void SpeakGate::leave() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_busy = false;
        ++m_returns;
    }
    m_returned.notify_all();
}

void SpeakGate::waitForReturn() {
    std::unique_lock<std::mutex> lock(m_mutex);
    const uint64_t returns = m_returns;
    m_returned.wait(lock, [&] { return !m_busy || m_returns != returns; });
}

bool SpeakGate::waitForReturn(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const uint64_t returns = m_returns;
    return m_returned.wait_for(lock, limit, [&] { return !m_busy || m_returns != returns; });
}

}  // namespace nvl
