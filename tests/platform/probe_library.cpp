// A library the loader tests open by device path: it counts its attaches and keeps a static
// counter, so a test can tell one loaded copy from two and a reload from a kept handle.

#include <cstdio>
#include <cstdlib>

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int g_attaches = 0;  // platform_attach calls in this loaded copy
int g_counter = 0;   // bumped by probe_next
}  // namespace

PROBE_EXPORT int platform_attach() {
    ++g_attaches;
    return PROBE_ATTACH_RESULT;
}

// Leaves a line in the file named by PROBE_DETACH_LOG, the one trace that outlives the unload.
PROBE_EXPORT void platform_detach() {
    if (const char* log = std::getenv("PROBE_DETACH_LOG")) {
        if (FILE* file = std::fopen(log, "a")) {
            std::fputs("detached\n", file);
            std::fclose(file);
        }
    }
}

PROBE_EXPORT int probe_attaches() {
    return g_attaches;
}

PROBE_EXPORT int probe_next() {
    return ++g_counter;
}
