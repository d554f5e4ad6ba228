// The run limit's thread waits on the device clock, so a scaled run reaches its limit as soon in
// device time as a real one; at the limit, or once a finished key script has left the device
// quiet, it says why on stderr and ends the process.

#include "platform/board/run_limit.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/audio/audio_sink_internal.h"
#include "platform/base/clock.h"
#include "platform/base/device_thread.h"
#include "platform/base/device_wait.h"
#include "platform/board/board_internal.h"

namespace platform::sim {

struct RunLimit::Watch {
    std::mutex mutex;
    std::condition_variable wake;
    DeviceThread thread{"run limit", mutex, wake};  // declared after what it waits on
};

namespace {

// How often a quiet end looks at the key script and the sound, in device ms.
constexpr uint32_t kQuietLookMs = 100;

// True when the key script is done, a reader waits for a key and nothing has been played or
// said for `quietMs`: what the run was for has happened.
bool quietAfterScript(uint32_t quietMs) {
    double doneAt = 0;
    if (!internal::keyScriptDone(doneAt))
        return false;
    const double now = deviceElapsedMs();
    return now - doneAt >= quietMs && now - internal::lastAudioEventMs() >= quietMs;
}

[[noreturn]] void endRun(const char* why) {
    std::fprintf(stderr, "run-for: %s\n", why);
    internal::addBoardLogLine(std::string("run-for: ") + why);
    internal::finishAudioCaptures();
    std::fflush(nullptr);
    ::_exit(kExitRunLimit);
}

}  // namespace

RunLimit::RunLimit(uint32_t deviceMs, uint32_t quietMs) : m_watch(std::make_unique<Watch>()) {
    Watch& watch = *m_watch;
    watch.thread.start([&watch, deviceMs, quietMs] {
        std::unique_lock<std::mutex> lock(watch.mutex);
        const double deadline = deviceElapsedMs() + deviceMs;
        for (;;) {
            const double left = deadline - deviceElapsedMs();
            if (deviceMs && left <= 0)
                endRun("device time limit reached");
            const uint32_t slice = deviceMs ? static_cast<uint32_t>(std::ceil(left)) : kInfinite;
            if (waitForDevice(watch.wake, lock, quietMs ? std::min(slice, kQuietLookMs) : slice,
                              [&] { return watch.thread.stopRequested(); }))
                return;
            if (quietMs && quietAfterScript(quietMs))
                endRun("the key script is done and the device quiet");
        }
    });
}

RunLimit::~RunLimit() {
    stop();
}

void RunLimit::stop() {
    m_watch->thread.stop();
}

}  // namespace platform::sim
