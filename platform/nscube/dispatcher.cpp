// Pumping: every channel gets one turn per round; with nothing delivered the round waits for a
// producer's wake-up or the timeout, in device time so scaled-time tests run fast.

#include "platform/nscube/dispatcher.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/device_wait.h"
#include "platform/nscube/channel.h"

void NscDispatcher::attach(const std::shared_ptr<NscChannel>& channel) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_channels.push_back(channel);
}

void NscDispatcher::detach(const NscChannel* channel) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_channels.erase(std::remove_if(m_channels.begin(), m_channels.end(),
                                    [&](const std::weak_ptr<NscChannel>& entry) {
                                        // Expired entries are swept out as well, since a channel
                                        // already gone can no longer be matched by address.
                                        auto live = entry.lock();
                                        return !live || live.get() == channel;
                                    }),
                     m_channels.end());
}

bool NscDispatcher::hasChannels() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& entry : m_channels) {
        // Expired entries stay listed until some detach, so a non-empty list alone does not prove
        // a live channel.
        if (!entry.expired())
            return true;
    }
    return false;
}

void NscDispatcher::wake() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counted under the mutex so that a waiter cannot miss it between checking its condition
        // and going to sleep.
        ++m_wakes;
    }
    m_changed.notify_all();
}

int32_t NscDispatcher::process(int32_t timeoutMs) {
    // A zero or negative timeout still gives each live channel one turn before returning.
    const double deadline = platform::deviceElapsedMs() + std::max(timeoutMs, 0);
    for (;;) {
        std::vector<std::shared_ptr<NscChannel>> channels;
        uint64_t wakes;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Read before pumping: a wake that arrives during the round makes the count differ, so
            // the wait below ends at once instead of sleeping through it.
            wakes = m_wakes;
            for (const auto& entry : m_channels) {
                // The shared pointers keep channels alive for the round while pump runs without
                // m_mutex, so a wake or attach meanwhile does not block on it. A channel detached
                // after this copy may still get its turn.
                if (auto channel = entry.lock())
                    channels.push_back(std::move(channel));
            }
        }
        bool delivered = false;
        bool paused = false;
        for (const auto& channel : channels) {
            NscChannel::PumpResult result = channel->pump();
            delivered |= result == NscChannel::PumpResult::Delivered;
            paused |= result == NscChannel::PumpResult::Paused;
        }
        if (delivered)
            return NSC_OK;
        double left = deadline - platform::deviceElapsedMs();
        std::unique_lock<std::mutex> lock(m_mutex);
        // Rounds a fraction up, so 0.4 ms left waits 1 ms instead of spinning on 0. A changed
        // count starts another round against the same deadline; otherwise the last round decides
        // between paused and timeout.
        if (left <= 0 || !platform::waitForDevice(m_changed, lock, static_cast<uint32_t>(left + 0.999),
                                                  [&] { return m_wakes != wakes; }))
            return paused ? NSC_W_PAUSED : NSC_W_TIMEOUT;
    }
}
