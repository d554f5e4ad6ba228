// shellMain over the start-up steps and the main loop. An early stop writes the registry value
// the device needs to be found over USB, except where the library binders asserted and ended.

#include "shell/core/shell_main.h"

#include <string>

#include "platform/base/clock.h"
#include "platform/base/random.h"
#include "shell/core/shell_state.h"
#include "shell/core/main_loop.h"
#include "shell/core/power_off.h"
#include "shell/core/shutdown.h"
#include "shell/core/start_up.h"

namespace shell {

void (*g_beforeMainLoop)() = nullptr;

namespace {

// The asserting binders end the process at once, as the device does.
bool assertedLibrary(const StartFailure& failure) {
    return failure.exitCode == 1 && std::string(failure.function) != "loadCommonLibrary";
}

}  // namespace

int shellMain() {
    StartFailure failure;
    if (!startShellCore(failure)) {
        reportStartFailure(failure);
        if (!assertedLibrary(failure))
            applyShutdownRegistry();
        // The speech streams' threads end before the process does.
        releaseShell();
        return failure.exitCode;
    }
    startShellServices();
    speakGreeting();
    platform::seedRandom(platform::systemTime().milliseconds);
    if (g_beforeMainLoop)
        g_beforeMainLoop();
    return runMainLoop(shellState().keyMap.slot(KeySlot::kmBluetooth));
}

}  // namespace shell
