// Takes one export by name into a typed table slot, counting what was found and logging what
// was not. Shared by every binder; the lists of names live in the export headers.
#pragma once

#include "platform/base/last_error.h"
#include "platform/base/library_loader.h"

namespace binding {

// Whether the run can go on without the library or export: a required one that is missing goes
// to the error log, an optional one only to the report log.
enum class Need { Required, Optional };

// Logs a library that did not load, or an export it lacks (name null for the library itself),
// with the loader's code. Before the common services are bound, required misses go to stderr
// and optional ones nowhere.
void logBindingFailure(const char16_t* libraryPath, const char* exportName, unsigned code,
                       Need need = Need::Required);

// The export of that name into `slot` (null when absent, which is logged); `found` counts hits.
template <typename Fn>
void bindSlot(platform::LibraryHandle module, const char16_t* libraryPath, const char* name,
              Fn& slot, int& found, Need need = Need::Required) {
    slot = reinterpret_cast<Fn>(platform::librarySymbol(module, name));
    if (slot)
        ++found;
    else
        logBindingFailure(libraryPath, name, platform::lastError(), need);
}

}  // namespace binding
