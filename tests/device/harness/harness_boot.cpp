// The harness's start-up over shell/core's steps, in the shell's order. Each failure is named
// by the function that failed; the libraries are then released, so no speech thread outlives
// the run.

#include "tests/device/harness/harness_boot.h"

#include <cstdio>

#include "UlmetBinding.h"
#include "platform/base/clock.h"
#include "platform/board/key_source.h"
#include "shell/core/shell_state.h"
#include "shell/core/games_host.h"
#include "shell/core/parameter_files.h"
#include "shell/core/library_binding.h"
#include "shell/core/speaking.h"
#include "shell/core/shutdown.h"
#include "shell/core/speech_start.h"
#include "shell/core/start_up.h"
#include "tests/device/harness/harness_commands.h"

namespace harness {

namespace {

int failed(const char* function, int status = kExitBootFailed) {
    std::fprintf(stderr, "boot: %s failed\n", function);
    releaseShell();
    return status;
}

}  // namespace

int bootShell(TimelineAfterBoot timeline) {
    using namespace shell;
    platform::sim::holdKeyTimeline();
    StartFailure failure;
    const bool started = startShellCore(failure);
    if (!started) {
        platform::sim::restartKeyTimeline();
        return failed(failure.function, failure.exitCode == 2 ? kExitMenusFailed : kExitBootFailed);
    }
    setUpGames();  // when the games library is there
    // The volume keeper re-sends masterVolume to the codec for the rest of the run.
    ShellState& state = shellState();
    state.backgroundThreads.startVolumeKeeper();
    state.backgroundThreads.volumeKeeperEnabled = 1;
    resetRunTimeState();
    startPowerAndClock();
    if (timeline == TimelineAfterBoot::Restart)
        platform::sim::restartKeyTimeline();
    return 0;
}

void waitForSilence() {
    constexpr uint32_t kSilencePollMs = 100;
    platform::sleep(kSilencePollMs);
    while (shell::isSystemSpeaking())
        platform::sleep(kSilencePollMs);
}

void releaseShell() {
    // An open book's playing thread speaks through the callbacks: it ends before the speech
    // goes, as the program's end closes the book first.
    const shell::BookPlayerTable& book = shell::shellState().boundFunctions.bookPlayer;
    if (book.fv_isOpen && book.fv_isOpen() && book.fv_closeDTBook)
        book.fv_closeDTBook(1, u"");
    shell::releaseShell();
}

int saveAndEnd(const char* command, int keys) {
    const bool saved = shell::saveParameters(shell::shellState().parameters);
    releaseShell();
    if (!saved) {
        std::fprintf(stderr, "%s: the parameters could not be saved\n", command);
        return kExitFailure;
    }
    std::printf("%s: %d keys\n", command, keys);
    return kExitSuccess;
}

int lowestEntryOf(uint16_t code) {
    const shell::KeyMap& map = shell::shellState().keyMap;
    for (int k = 0; k < shell::kKeyMapEntries; ++k)
        if (map.entry(k) == code)
            return k;
    return -1;
}

}  // namespace harness
