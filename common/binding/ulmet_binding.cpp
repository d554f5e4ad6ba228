// The binder of the common services: one table per linking binary, filled by export name
// through the platform's loader.

#include "UlmetBinding.h"

#include "platform/base/library_loader.h"

UlmetTable g_ulmet;

namespace {
constexpr char16_t kUlmetPath[] = u"\\FlashDisk\\Vondrel\\Ulmet.dll";
}  // namespace

int loadCommonLibrary() {
    g_ulmet.module = platform::loadLibrary(kUlmetPath);
    if (!g_ulmet.module)
        return 0;
    bool complete = true;
    // Every export is looked up, even after a miss, so the table holds all that were found.
#define ULMET_BIND_SLOT(name)                                                                \
    g_ulmet.name =                                                                           \
        reinterpret_cast<decltype(&::name)>(platform::librarySymbol(g_ulmet.module, #name)); \
    complete = complete && g_ulmet.name != nullptr;
    ULMET_BOUND_EXPORTS(ULMET_BIND_SLOT)
#undef ULMET_BIND_SLOT
    return complete ? 1 : 0;
}

int releaseCommonLibrary() {
    void* module = g_ulmet.module;
    g_ulmet = UlmetTable{};
    return module && platform::freeLibrary(module) ? 1 : 0;
}
