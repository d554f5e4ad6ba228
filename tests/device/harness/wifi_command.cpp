// shell-harness wifi reconnect: boots the shell, rejoins a known network in sight and prints the
// joined flag, then the current entry when joined ("0", or "1 <entry>").

#include <cstdio>

#include "shell/connect/wifi_join.h"
#include "shell/connect/wifi_networks.h"
#include "tests/device/harness/harness_boot.h"
#include "tests/device/harness/harness_commands.h"

namespace harness {

int runWifi(const CommandArguments& arguments) {
    if (arguments.size() != 1 || arguments[0] != "reconnect") {
        std::fprintf(stderr, "shell-harness: wifi takes reconnect\n");
        return kExitUsage;
    }
    if (const int status = bootShell())
        return status;
    const int joined = shell::reconnectWifi();
    if (joined != 0)
        std::printf("%d %d\n", joined, shell::wifiState().current);
    else
        std::printf("0\n");
    std::fflush(stdout);
    waitForSilence();
    releaseShell();
    return kExitSuccess;
}

}  // namespace harness
