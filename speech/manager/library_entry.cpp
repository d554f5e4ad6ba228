// What runs when libRhodal.so is loaded and unloaded: the common services are bound into this
// library's own table. The platform loader asks platform_attach, so a device without Ulmet
// refuses the library; a program that dlopens it directly gets the same binding, and every
// export then checks commonServicesBound(). Ulmet is never freed here: unloading only forgets
// the synthesiser.

#include "speech/manager/library_entry.h"

#include <atomic>

#include "UlmetBinding.h"
#include "speech/manager/synthesiser.h"

namespace {

std::atomic<int> g_bound{0};

__attribute__((constructor)) void attachRhodal() {
    g_bound.store(loadCommonLibrary());
}

__attribute__((destructor)) void detachRhodal() {
    speech::forgetSynthesiser();
}

}  // namespace

namespace speech {

bool commonServicesBound() {
    return g_bound.load() != 0;
}

}  // namespace speech

extern "C" __attribute__((visibility("default"))) int platform_attach(void) {
    return g_bound.load();
}
