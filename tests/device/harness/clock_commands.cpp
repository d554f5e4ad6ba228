// shell-harness clock and datetime: boot (the clock fields read and the device clock set from
// them), datetime runs the dialog; both print the chip ("rtc" and RTC_odczyt fields 1-7) and the
// device clock ("clock YYYY-MM-DD HH:MM:SS").

#include <cstdio>

#include "platform/base/clock.h"
#include "platform/board/key_source.h"
#include "shell/core/shell_state.h"
#include "shell/core/device_clock.h"
#include "tests/device/harness/harness_boot.h"
#include "tests/device/harness/harness_commands.h"

namespace harness {

namespace {

int printClockAndEnd() {
    const auto read = shell::shellState().boundFunctions.keyboard.RTC_odczyt;
    std::printf("rtc");
    for (int field = 1; field <= 7; ++field)
        std::printf(" %d", read ? read(field) : 0);
    const platform::SystemTime now = platform::localTime();
    std::printf("\nclock %04u-%02u-%02u %02u:%02u:%02u\n", now.year, now.month, now.day, now.hour,
                now.minute, now.second);
    waitForSilence();
    releaseShell();
    return kExitSuccess;
}

}  // namespace

int runClock(const CommandArguments& arguments) {
    if (!arguments.empty()) {
        std::fprintf(stderr, "shell-harness: clock takes no arguments\n");
        return kExitUsage;
    }
    if (const int status = bootShell())
        return status;
    return printClockAndEnd();
}

int runDateTime(const CommandArguments& arguments) {
    if (!arguments.empty()) {
        std::fprintf(stderr, "shell-harness: datetime takes no arguments\n");
        return kExitUsage;
    }
    if (const int status = bootShell())
        return status;
    shell::runDateTimeSettings();
    return printClockAndEnd();
}

}  // namespace harness
