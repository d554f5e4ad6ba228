// The stepped clock's stepper: device time stands still while any thread of the process can run,
// and jumps to the earliest timed wait once every thread sleeps. The same key script and seed then
// give the same device events however busy the host is.
// Timed waits in headers (waitForDevice) register through it; the stepper itself is the clock's.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>

#include "platform/base/export.h"

namespace platform::internal {

// A timed wait under the stepped clock, registered while it lasts: the stepper moves the clock
// to the earliest registered end and ends the waits there one at a time, in the order they
// began, each once the process is idle again: waits that end at one instant never race.
// `wake` must outlive the registration.
class PLATFORM_API StepDeadline {
public:
    StepDeadline(double deviceMs, std::condition_variable* wake);
    ~StepDeadline();
    StepDeadline(const StepDeadline&) = delete;
    StepDeadline& operator=(const StepDeadline&) = delete;

    // The stepper has ended this wait (the clock stands at its end).
    bool ended() const { return m_ended.load(); }

private:
    friend class Stepper;
    double m_deviceMs;
    uint64_t m_order;
    std::condition_variable* m_wake;
    std::atomic<bool> m_ended{false};
};

// How long (host milliseconds) a waiter under the stepped clock sleeps before it looks at the
// clock again on its own: a guard only, the stepper wakes it. 200 unless a test shortens it to
// make the rare wake-ups between the stepper's readings and its step common.
PLATFORM_API int stepRecheckHostMs();
PLATFORM_API void setStepRecheckHostMs(int ms);

// Something outside the device (a test's peer on a socket or a pseudo-terminal, a real sound
// server) was written to or heard from: the clock stands still for a short host time after it,
// so the peer's answer comes in the same device instant rather than after a jump.
PLATFORM_API void noteOutsideActivity();

// A bounded wait on something outside the device (a connect to a peer): the clock stands still
// while it lasts. Only for waits that end by themselves; an open-ended wait on a peer notes
// activity instead.
class PLATFORM_API OutsideWait {
public:
    OutsideWait();
    ~OutsideWait();
    OutsideWait(const OutsideWait&) = delete;
    OutsideWait& operator=(const OutsideWait&) = delete;
};

// Started by the stepped mode, stopped when it ends or the process exits.
void startClockStepper();
void stopClockStepper();
// Called by the stepper once every thread sleeps: moves device time to `deviceMs` (never back).
void stepClockTo(double deviceMs);

}  // namespace platform::internal
