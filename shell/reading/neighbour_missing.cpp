// The missing neighbour's log line and cue, worded as the main loop words them.

#include "shell/reading/neighbour_missing.h"

#include "UlmetBinding.h"
#include "shell/core/sound_cues.h"

namespace shell {

void neighbourNotBuilt(const char* name) {
    if (g_ulmet.ul_error_printf)
        g_ulmet.ul_error_printf("application '%s' not built yet\n", name);
    playWarningSound();
}

}  // namespace shell
