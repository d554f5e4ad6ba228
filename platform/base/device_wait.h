// Timed waits in device time: a wait of N device milliseconds takes N / scale on the host, under
// the manual clock ends only when the clock has been moved past it, and under the stepped clock
// when the stepper has moved the clock to its end.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/base/clock.h"
#include "platform/base/clock_stepper.h"

namespace platform {

constexpr uint32_t kInfinite = 0xFFFFFFFF;

// Waits on `cv` (with `lock` held) until `ready()` or `ms` device milliseconds have passed;
// returns ready(). kInfinite waits for ready() alone.
template <typename Ready>
bool waitForDevice(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, uint32_t ms,
                   Ready ready) {
    if (ms == kInfinite) {
        cv.wait(lock, ready);
        return true;
    }
    const double deadline = deviceElapsedMs() + ms;
    if (steppedClock()) {
        if (ms == 0)
            return ready();
        internal::StepDeadline registered(deadline, &cv);
        while (!ready()) {
            if (registered.ended())
                return false;
            cv.wait_for(lock, std::chrono::milliseconds(internal::stepRecheckHostMs()));
        }
        return true;
    }
    if (manualClock())
        internal::noteManualWait();
    while (!ready()) {
        double remaining = deadline - deviceElapsedMs();
        if (remaining <= 0)
            return false;
        // The manual clock moves from other threads without notifying us: look again often.
        auto step =
            manualClock()
                ? std::chrono::nanoseconds(std::chrono::milliseconds(1))
                : std::chrono::nanoseconds(
                      static_cast<int64_t>(remaining * hostDuration(1000).count() / 1000) + 20000);
        cv.wait_for(lock, step);
    }
    return true;
}

}  // namespace platform
