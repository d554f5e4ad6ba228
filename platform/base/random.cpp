// One generator for the process, behind a lock: the games draw on the main thread, but nothing
// stops another thread from drawing too.

#include "platform/base/random.h"

#include <mutex>
#include <optional>

#include "platform/base/settings.h"

namespace platform {
namespace {

std::mutex g_mutex;
uint32_t g_state = 1;                 // guarded by g_mutex; the C runtime starts at seed 1
std::optional<uint32_t> g_fixedSeed;  // guarded by g_mutex

}  // namespace

void seedRandom(uint32_t seed) {
    ensureConfigured();  // VONDREL_SEED before the first seeding
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state = g_fixedSeed.value_or(seed);
}

int randomValue() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFFu);
}

namespace sim {
void setFixedSeed(uint32_t seed) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_fixedSeed = seed;
    g_state = seed;
}

void clearFixedSeed() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_fixedSeed.reset();
}
}  // namespace sim

}  // namespace platform
