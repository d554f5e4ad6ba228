// One outage, one report: the sinks note losses and reopenings from any device thread, the
// error log's keeper takes the report from its own.

#include "platform/audio/sound_output_loss.h"

#include <mutex>

#include "platform/audio/audio_sink_internal.h"

namespace platform {
namespace {

struct LossState {
    std::mutex mutex;
    bool outage = false;  // lost and not opened since
    bool untold = false;  // the outage's report not yet taken
    std::string reason;
};

LossState& lossState() {
    static LossState* const state = new LossState;  // never destroyed: device threads may note late
    return *state;
}

}  // namespace

namespace internal {

void noteSoundOutputLost(const std::string& reason) {
    LossState& s = lossState();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.outage)
            return;
        s.outage = true;
        s.untold = true;
        s.reason = reason;
    }
    logAudioEvent("sound output lost: " + reason);
}

void noteSoundOutputOpened() {
    LossState& s = lossState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.outage = false;
}

}  // namespace internal

bool takeSoundOutputLoss(std::string& reason) {
    LossState& s = lossState();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.untold)
        return false;
    s.untold = false;
    reason = s.reason;
    return true;
}

}  // namespace platform
