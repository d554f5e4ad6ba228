/*
 * Keeps a bookmark tick running for an object's lifetime, stopping it only if that object started
 * it.
 */
#include "shell/reading/busy_tick.h"

#include "shell/core/shell_state.h"

namespace shell {

BusyTick::BusyTick()
    : m_own(shellState().backgroundThreads.startBusyTick(BusyTickSound::Bookmark)) {}

BusyTick::~BusyTick() {
    if (m_own)
        shellState().backgroundThreads.stopBusyTick();
}

}  // namespace shell
