// What runs when libZeffan.so is loaded and unloaded (dlopen or the platform's loader): the
// common services are bound into this library's own table and its log lines routed to them.

#include "UlmetBinding.h"
#include "calculator/reporting.h"

namespace {

const char* currentTime() {
    auto describe = g_ulmet.ul_getDescOfCurrentTime;
    return describe ? describe() : nullptr;
}

__attribute__((constructor)) void attachZeffan() {
    // A library with only some of the exports still gives the few calls used here, each of
    // which is tested for null before use; the assertion falls back to the warning sound.
    loadCommonLibrary();
    zeffan::CommonServices services;
    services.verbosityLevel = g_ulmet.ul_getVerbosityLevel;
    services.reportPrintf = g_ulmet.ul_report_printf;
    services.reportError = g_ulmet.ul_reportError;
    services.currentTime = &currentTime;
    zeffan::useCommonServices(services);
}

__attribute__((destructor)) void detachZeffan() {
    zeffan::useCommonServices({});
    releaseCommonLibrary();
}

}  // namespace
