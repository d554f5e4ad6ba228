// releaseShell over the thread owners, the speech start and the binders. The order keeps every
// caller of a library ahead of its release: threads, then what speaks, then what is spoken with.

#include "shell/core/shutdown.h"

#include <cstdio>

#include "UlmetBinding.h"
#include "shell/core/shell_state.h"
#include "shell/core/library_binding.h"
#include "shell/core/power_off.h"
#include "shell/core/speech_start.h"

namespace shell {

void releaseShell() {
    ShellState& state = shellState();
    BoundFunctionTable& table = state.boundFunctions;
    stopShellThreads();  // each reads the board or speaks: ended before either goes
    freeMenuFiles();
    releaseSpeechStreams();
    // startSystemLanguage names the folder when it opens the board.
    if (!state.speech.languageFolder.empty() && table.keyboard.Close_GPIO)
        table.keyboard.Close_GPIO();
    state.speech.languageFolder.clear();
    releaseLibraries(u"");
    if (!g_ulmet.module)
        return;
    if (g_ulmet.ul_closeReporting)
        g_ulmet.ul_closeReporting();
    // Released once: a loader that refuses would refuse again, and the process ends anyway.
    if (!releaseCommonLibrary())
        std::fprintf(stderr, "the common services could not be released\n");
}

}  // namespace shell
