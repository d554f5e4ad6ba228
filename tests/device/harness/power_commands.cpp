// shell-harness suspend, poweroff, bspupdate and registry: the shell core's suspend and
// power-off sequences after a boot (poweroff with the scheduler's alarm running, as from
// start-up), the settings update, and the registry values they touch.

#include <cstdio>
#include <string>

#include "VStrings"
#include "platform/board/key_source.h"
#include "platform/storage/registry.h"
#include "shell/core/shell_state.h"
#include "shell/core/power_off.h"
#include "shell/neighbour_registration.h"
#include "tests/device/harness/harness_boot.h"
#include "tests/device/harness/harness_commands.h"

namespace harness {

namespace {

// The values the power-off's registry preparation and the settings update write, in order.
const char16_t* const kRegistryValues[][2] = {
    {u"HKLM\\Drivers\\USB\\FunctionDrivers", u"DefaultClientDriver"},
    {u"HKLM\\Drivers\\USB\\FunctionDrivers\\Mass_Storage_Class", u"DeviceName"},
    {u"HKLM\\SYSTEM\\PM\\Suspend", u"WakeupSources"},
    {u"HKLM\\Comm\\ENET", u"ImagePath"},
    {u"HKCU\\ControlPanel\\Volume", u"Mute"},
};

bool onlyOption(const CommandArguments& arguments, const char* option, bool& given) {
    given = arguments.size() == 1 && arguments[0] == option;
    return arguments.empty() || given;
}

// The text of a string value without its terminating null; "(absent)" when not there.
std::string registryText(const char16_t* key, const char16_t* name) {
    const auto value = platform::registryValue(key, name);
    if (!value)
        return "(absent)";
    std::u16string text;
    for (std::size_t i = 0; i + 1 < value->data.size(); i += 2) {
        const char16_t unit = static_cast<char16_t>(value->data[i] | (value->data[i + 1] << 8));
        if (unit == 0)
            break;
        text += unit;
    }
    return utf16ToUtf8(text);
}

// "KEY\NAME=DATA": the value's name is the last component of the path.
bool setFromArgument(const std::string& argument) {
    const std::size_t equals = argument.find('=');
    const std::size_t slash = argument.rfind('\\', equals);
    if (equals == std::string::npos || slash == std::string::npos || slash == 0)
        return false;
    return platform::setRegistryString(utf8ToUtf16(argument.substr(0, slash)),
                                       utf8ToUtf16(argument.substr(slash + 1, equals - slash - 1)),
                                       utf8ToUtf16(argument.substr(equals + 1)));
}

// How many of the shell's threads still run: 0 once a power-off has joined them.
int threadsRunning() {
    shell::ShellState& state = shell::shellState();
    const shell::BackgroundThreads& threads = state.backgroundThreads;
    return state.powerMonitor.running() + threads.volumeKeeperRunning() + threads.keyPollRunning() +
           threads.busyTickRunning() + threads.schedulerAlarmRunning();
}

}  // namespace

int runSuspend(const CommandArguments& arguments) {
    bool powerKey = false;
    if (!onlyOption(arguments, "--power-key", powerKey)) {
        std::fprintf(stderr, "shell-harness: suspend takes only --power-key\n");
        return kExitUsage;
    }
    if (const int status = bootShell())
        return status;
    platform::sim::restartKeyTimeline();
    shell::shellState().power.powerKeySuspend = powerKey ? 1 : 0;
    shell::suspendDevice();
    shell::shellState().power.powerKeySuspend = 0;
    return runKeyLoop("suspend");
}

int runPowerOff(const CommandArguments& arguments) {
    bool low = false;
    if (!onlyOption(arguments, "--low", low)) {
        std::fprintf(stderr, "shell-harness: poweroff takes only --low\n");
        return kExitUsage;
    }
    shell::registerShellNeighbours();
    if (const int status = bootShell())
        return status;
    // The scheduler's alarm runs from start-up as on the device: the power-off must join it.
    const shell::ToolServices& tools = shell::shellState().neighbours.tools;
    if (!shell::shellState().backgroundThreads.startSchedulerAlarm(tools.schedulerAlarmThread,
                                                                   tools.stopSchedulerAlarm))
        std::fprintf(stderr, "shell-harness: the scheduler's alarm did not start\n");
    platform::sim::restartKeyTimeline();
    if (low)
        shell::prepareLowBatteryPowerOff();
    else
        shell::prepareOrderlyPowerOff(shell::shellState().parameters.mainMenuActive);
    std::printf("threads running: %d\n", threadsRunning());
    std::fflush(stdout);
    shell::switchOff();
}

int runBspUpdate(const CommandArguments& arguments) {
    if (!arguments.empty()) {
        std::fprintf(stderr, "shell-harness: bspupdate takes no arguments\n");
        return kExitUsage;
    }
    std::printf("bspupdate %d\n", shell::applyBspSettingsUpdate());
    return kExitSuccess;
}

int runRegistry(const CommandArguments& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != "--set" || i + 1 == arguments.size()) {
            std::fprintf(stderr, "shell-harness: registry takes --set KEY\\NAME=DATA\n");
            return kExitUsage;
        }
        if (!setFromArgument(arguments[++i])) {
            std::fprintf(stderr, "shell-harness: registry: '%s' was not set\n",
                         arguments[i].c_str());
            return kExitFailure;
        }
    }
    for (const auto& value : kRegistryValues)
        std::printf("%s\\%s=%s\n", utf16ToUtf8(value[0]).c_str(), utf16ToUtf8(value[1]).c_str(),
                    registryText(value[0], value[1]).c_str());
    return kExitSuccess;
}

}  // namespace harness
