// What runs when the library is loaded and unloaded (dlopen or the platform's loader): the
// allocation-failure handler goes in at load, the ring and the timers are freed at unload.

#include <new>

#include "Ulmet.h"
#include "common/ulmet_internal.h"

namespace {

// operator new's failure handler: one critical entry, then the failure itself. Returning would
// make operator new try again for ever; the nothrow forms turn the throw into a null result.
void allocationFailureHandler() {
    // Not from inside a log write: that thread holds the log's lock.
    if (!ulmet::writingLog())
        ulmet::writeCriticalEntry("Allocation failed; coalescing heap!", __FILE_NAME__, __LINE__);
    throw std::bad_alloc();
}

__attribute__((constructor)) void attachUlmet() {
    if (!std::get_new_handler())
        std::set_new_handler(allocationFailureHandler);
}

__attribute__((destructor)) void detachUlmet() {
    if (std::get_new_handler() == allocationFailureHandler)
        std::set_new_handler(nullptr);  // its code leaves with the library
    ul_closeReporting();
    ulmet::freeTimers();
    ulmet::freeAsciiRing();
    ulmet::freeLogs();
}

}  // namespace
