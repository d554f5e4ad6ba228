// Where the binders' failures are written: the logs of this binary's common services when they
// are bound, stderr before that. Which failures count is each binder's business.

#include "common/binding/bound_slot.h"

#include <cstdio>
#include <string>

#include "UlmetBinding.h"
#include "VStrings"

namespace binding {

void logBindingFailure(const char16_t* libraryPath, const char* exportName, unsigned code,
                       Need need) {
    std::string path = utf16ToUtf8(libraryPath);
    char line[512];
    if (exportName)
        std::snprintf(line, sizeof line, "Export '%s' not found in '%s' (%u)", exportName,
                      path.c_str(), code);
    else
        std::snprintf(line, sizeof line, "Cannot load library '%s' (%u)", path.c_str(), code);
    if (need == Need::Required && g_ulmet.ul_error_printf)
        g_ulmet.ul_error_printf("%s", line);
    else if (need == Need::Optional && g_ulmet.ul_log1_printf)
        g_ulmet.ul_log1_printf("%s", line);
    else if (need == Need::Required)
        std::fprintf(stderr, "%s\n", line);
}

}  // namespace binding
