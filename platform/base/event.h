// Events for threads that signal each other: auto-reset (one waiter released, then clear) or
// manual-reset (stays set until reset). Waits count device time.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/base/device_wait.h"
#include "platform/base/export.h"

namespace platform {

constexpr uint32_t kWaitObject0 = 0;
constexpr uint32_t kWaitTimeout = 258;

class PLATFORM_API Event {
public:
    enum class Reset { Auto, Manual };

    explicit Event(Reset reset, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set();
    void reset();
    bool isSet() const;
    // kWaitObject0 when set within `ms` device milliseconds (kInfinite: no limit), else
    // kWaitTimeout. An auto-reset event is cleared by the wait that takes it.
    uint32_t wait(uint32_t ms);

private:
    const Reset m_reset;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set;  // guarded by m_mutex
};

}  // namespace platform
