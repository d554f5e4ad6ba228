// A dispatcher: the channels whose callbacks one thread runs through nscGetandProcess, and the
// wake-up that producers signal when a channel has something new.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "nscube.h"

struct NscDispatcher {
    void attach(const std::shared_ptr<NscChannel>& channel);
    void detach(const NscChannel* channel);
    bool hasChannels();
    void wake();
    // One round over the channels, waiting up to timeoutMs of device time for work.
    int32_t process(int32_t timeoutMs);

private:
    std::mutex m_mutex;  // guards the two below
    std::condition_variable m_changed;
    std::vector<std::weak_ptr<NscChannel>> m_channels;
    uint64_t m_wakes = 0;  // counts wake() calls, so none is missed between rounds
};
