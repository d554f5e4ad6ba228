// The synthesiser binding. Set once by the shell's main thread before initialisation and read by
// the processing threads afterwards; the handle is atomic so a late detach is seen whole.

#include "speech/manager/synthesiser.h"

#include <atomic>

namespace speech {

namespace {

std::atomic<void*> g_module{nullptr};
Synthesiser g_synthesiser;

}  // namespace

int bindSynthesiser(void* module) {
    forgetSynthesiser();
    if (!module)
        return 0;
    Synthesiser found;
    if (!nvl::bindNivla(module, &found))
        return 0;
    g_synthesiser = found;
    g_module.store(module);
    return 1;
}

void forgetSynthesiser() {
    g_module.store(nullptr);
    g_synthesiser = Synthesiser{};
}

bool synthesiserBound() {
    return g_module.load() != nullptr;
}

const Synthesiser& synthesiser() {
    return g_synthesiser;
}

int synthesiserGlobalVolume(int volume) {
    if (!synthesiserBound() || !g_synthesiser.setGlobalVolume)
        return 0;
    return g_synthesiser.setGlobalVolume(static_cast<int16_t>(volume & 0xFFFF));
}

}  // namespace speech
