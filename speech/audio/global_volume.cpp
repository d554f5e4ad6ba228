// One word, written by the shell's thread and read by every stream's thread.

#include "speech/audio/global_volume.h"

#include <atomic>

namespace speech {
namespace {
std::atomic<int32_t> g_globalVolume{0};
}  // namespace

void setGlobalVolume(int32_t volume) {
    g_globalVolume.store(volume, std::memory_order_relaxed);
}

int32_t globalVolume() {
    return g_globalVolume.load(std::memory_order_relaxed);
}

}  // namespace speech
