// Whether a Speak runs on an engine, and the wait for it to return that ShutUp, Terminate and the
// process end make. When and why a Speak stops is the engine's (its stop flag).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace nvl {

class SpeakGate {
public:
    SpeakGate() = default;
    SpeakGate(const SpeakGate&) = delete;
    SpeakGate& operator=(const SpeakGate&) = delete;

    // Speak's way in: false while another Speak runs on the engine.
    bool enter();
    // Speak's way out: the engine is idle again and every waiter wakes.
    void leave();
    // Returns once the Speak running now, if any, has returned; a Speak begun after it is not
    // waited for.
    void waitForReturn();
    // The same within `limit` of host time; false when the Speak still runs then.
    bool waitForReturn(std::chrono::milliseconds limit);

private:
    std::mutex m_mutex;                  // guards both below
    std::condition_variable m_returned;  // a Speak left
    bool m_busy = false;
    uint64_t m_returns = 0;  // Speaks that have left so far
};

}  // namespace nvl
