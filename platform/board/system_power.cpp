// Suspend and process start over the simulated board: the key source wakes the device, and the
// two known system programs are taken as run. The board log records both.

#include "platform/board/system_power.h"

#include <cstdint>
#include <string>

#include "VStrings"
#include "platform/base/last_error.h"
#include "platform/base/stop_signals.h"
#include "platform/board/board_internal.h"
#include "platform/board/key_source.h"

namespace platform {

namespace {

constexpr uint32_t kWakeLookMs = 60000;  // a key is waited for in rounds of this
constexpr const char16_t* kKnownPrograms[] = {u"\\Windows\\update.exe", u"\\Windows\\RegEdit.exe"};

}  // namespace

void suspendSystem() {
    internal::addBoardLogLine("power suspend");
    while (!waitForKeyDown(kWakeLookMs) && !stopRequested()) {
    }
    internal::addBoardLogLine("power wake");
}

bool runProcess(const char16_t* path, const char16_t* arguments) {
    const std::u16string program = path ? path : u"";
    const std::u16string args = arguments ? arguments : u"";
    internal::addBoardLogLine("process " + utf16ToUtf8(program) + (args.empty() ? "" : " ") +
                              utf16ToUtf8(args));
    for (const char16_t* known : kKnownPrograms)
        if (compareNoCase(program.c_str(), known) == 0)
            return true;
    setLastError(kErrorFileNotFound);
    return false;
}

}  // namespace platform
