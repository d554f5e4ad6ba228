// Pumping: every channel gets one turn per round; with nothing delivered the round waits for a
// producer's wake-up or the timeout, in device time so scaled-time tests run fast.

#include "platform/standins/nscube/dispatcher.h"

#include <algorithm>

#include "platform/base/clock.h"
#include "platform/base/device_wait.h"
#include "platform/standins/nscube/channel.h"

void NscDispatcher::attach(const std::shared_ptr<NscChannel>& channel) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_channels.push_back(channel);
}

void NscDispatcher::detach(const NscChannel* channel) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_channels.erase(std::remove_if(m_channels.begin(), m_channels.end(),
                                    [&](const std::weak_ptr<NscChannel>& entry) {
                                        auto live = entry.lock();
                                        return !live || live.get() == channel;
                                    }),
                     m_channels.end());
}

bool NscDispatcher::hasChannels() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& entry : m_channels) {
        if (!entry.expired())
            return true;
    }
    return false;
}

void NscDispatcher::wake() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_wakes;
    }
    m_changed.notify_all();
}

namespace {

// The channels of one round, kept by the pumping thread so that pumping allocates nothing once
// warm. A call from inside a callback (re-entry) gets a list of its own.
struct RoundList {
    explicit RoundList(std::vector<std::shared_ptr<NscChannel>>& reused, bool& inUse)
        : m_inUse(inUse), m_mine(!inUse), channels(m_mine ? reused : m_own) {
        m_inUse = true;
    }
    ~RoundList() {
        channels.clear();  // the channels are not kept alive between rounds
        if (m_mine)
            m_inUse = false;
    }
    RoundList(const RoundList&) = delete;
    RoundList& operator=(const RoundList&) = delete;

private:
    bool& m_inUse;
    const bool m_mine;
    std::vector<std::shared_ptr<NscChannel>> m_own;

public:
    std::vector<std::shared_ptr<NscChannel>>& channels;
};

thread_local std::vector<std::shared_ptr<NscChannel>> t_round;
thread_local bool t_roundInUse = false;

}  // namespace

int32_t NscDispatcher::process(int32_t timeoutMs) {
    const double deadline = platform::deviceElapsedMs() + std::max(timeoutMs, 0);
    RoundList round(t_round, t_roundInUse);
    std::vector<std::shared_ptr<NscChannel>>& channels = round.channels;
    for (;;) {
        channels.clear();
        uint64_t wakes;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            wakes = m_wakes;
            for (const auto& entry : m_channels) {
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
        if (left <= 0 ||
            !platform::waitForDevice(m_changed, lock, static_cast<uint32_t>(left + 0.999),
                                     [&] { return m_wakes != wakes; }))
            return paused ? NSC_W_PAUSED : NSC_W_TIMEOUT;
    }
}
