// A limit on a scripted run's device time: when it passes, the program ends with status 3 as
// the power latch ends it (logs, transcript and captures flushed), so no run can hang a test.
// What the program does meanwhile is its own. With a quiet time the run also ends, the same way,
// once the key script has applied its last step and a reader waits for a key with nothing played
// or said for that long: a test's run ends when what it scripted is done, not at a margin.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/export.h"

namespace platform::sim {

constexpr int kExitRunLimit = 3;

// One owner of the watching thread: it starts with the object and is stopped and joined by
// stop() or the destructor, whichever comes first.
class PLATFORM_API RunLimit {
public:
    // deviceMs 0: no limit of time (a quiet end alone).
    explicit RunLimit(uint32_t deviceMs, uint32_t quietMs = 0);
    ~RunLimit();
    RunLimit(const RunLimit&) = delete;
    RunLimit& operator=(const RunLimit&) = delete;

    void stop();

private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};

}  // namespace platform::sim
