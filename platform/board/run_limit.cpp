// The run limit's thread waits on the device clock, so a scaled run reaches its limit as soon in
// device time as a real one; at the limit it says why on stderr and ends the process.

#include "platform/board/run_limit.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "platform/base/device_thread.h"
#include "platform/base/device_wait.h"
#include "platform/board/board_internal.h"

namespace platform::sim {

struct RunLimit::Watch {
    std::mutex mutex;
    std::condition_variable wake;
    DeviceThread thread{"run limit", mutex, wake};  // declared after what it waits on
};

RunLimit::RunLimit(uint32_t deviceMs) : m_watch(std::make_unique<Watch>()) {
    Watch& watch = *m_watch;
    watch.thread.start([&watch, deviceMs] {
        std::unique_lock<std::mutex> lock(watch.mutex);
        if (waitForDevice(watch.wake, lock, deviceMs, [&] { return watch.thread.stopRequested(); }))
            return;
        std::fprintf(stderr, "run-for: device time limit reached\n");
        internal::addBoardLogLine("run-for: device time limit reached");
        internal::finishAudioCaptures();
        std::fflush(nullptr);
        ::_exit(kExitRunLimit);
    });
}

RunLimit::~RunLimit() {
    stop();
}

void RunLimit::stop() {
    m_watch->thread.stop();
}

}  // namespace platform::sim
