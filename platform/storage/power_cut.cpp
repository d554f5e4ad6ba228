// The power-cut counter: one process-wide budget of bytes, taken atomically by every write so
// writes from several threads cross the limit exactly once.

#include "platform/storage/power_cut.h"

#include <unistd.h>

#include <atomic>

#include "platform/storage/power_cut_internal.h"

namespace platform {
namespace {

constexpr uint64_t kNoLimit = UINT64_MAX;
std::atomic<uint64_t> g_bytesLeft{kNoLimit};  // written by the setter and every charged write

}  // namespace

namespace internal {

void chargeWrite(uint64_t bytes) {
    if (bytes == 0)
        return;
    uint64_t left = g_bytesLeft.load(std::memory_order_relaxed);
    for (;;) {
        if (left == kNoLimit)
            return;
        if (bytes > left)
            ::_exit(kPowerCutExitStatus);  // no flush, no destructors: the power is gone
        if (g_bytesLeft.compare_exchange_weak(left, left - bytes, std::memory_order_relaxed))
            return;
    }
}

}  // namespace internal

namespace sim {

void setPowerCutAfter(uint64_t bytes) {
    g_bytesLeft.store(bytes == kNoLimit ? kNoLimit - 1 : bytes, std::memory_order_relaxed);
}

void clearPowerCut() {
    g_bytesLeft.store(kNoLimit, std::memory_order_relaxed);
}

}  // namespace sim

}  // namespace platform
