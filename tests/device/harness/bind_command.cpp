// shell-harness bind: runs the shell's binders in start-up order on the device root, prints
// "<binder> <result> <found>/<total>" for each, then releases everything in power-off order.

#include <cstdio>

#include "UlmetBinding.h"
#include "platform/board/board.h"
#include "shell/core/shell_state.h"
#include "shell/core/library_binding.h"
#include "tests/device/harness/harness_boot.h"
#include "tests/device/harness/harness_commands.h"

namespace harness {

namespace {

// Prints the binder's line; false when start-up could not go on after it.
bool report(const char* binder, int result, int found, int total, bool required = true) {
    std::printf("%s %d %d/%d\n", binder, result, found, total);
    return result != 0 || !required;
}

}  // namespace

int runBind(const CommandArguments& arguments) {
    if (!arguments.empty()) {
        std::fprintf(stderr, "shell-harness: bind takes no arguments\n");
        return kExitUsage;
    }
    using namespace shell;
    BoundFunctionTable& table = shellState().boundFunctions;
    bool bound = true;

    int result = loadCommonLibrary();
    bound &=
        report("loadCommonLibrary", result, boundExportCount(table.common()), kCommonExportCount);
    // The binders' failures reach the error log from here on, as at start-up.
    if (result)
        g_ulmet.ul_initReporting(0, kReportLog, kErrorLog);
    result = loadBookPlayerLibrary();
    bound &= report("loadBookPlayerLibrary", result, boundExportCount(table.bookPlayer),
                    kBookPlayerExportCount);
    result = loadMp3Engine(kMp3EnginePath, kMp3EngineLog);
    bound &= report("loadMp3Engine", result, boundMp3EngineExports(), kTambloExportCount);
    result = loadBluetoothLibrary();
    bound &= report("loadBluetoothLibrary", result, boundExportCount(table.bluetooth),
                    kBluetoothExportCount);
    result = loadCalculatorLibrary();
    bound &= report("loadCalculatorLibrary", result, boundExportCount(table.calculator),
                    kCalculatorExportCount);
    result = bindKeyboardLibrary(platform::moduleType());
    bound &= report("bindKeyboardLibrary", result, boundExportCount(table.keyboard),
                    kKeyboardExportCount);
    result = bindGamesLibrary();
    report("bindGamesLibrary", result, boundExportCount(table.games), kGamesExportCount);
    result = bindWifiLibrary();
    report("bindWifiLibrary", result, boundExportCount(table.wifi), kWifiExportCount);
    result = loadSpeechLibraries();
    bound &=
        report("loadSpeechLibraries", result, boundExportCount(table.speech), kSpeechExportCount);

    releaseShell();
    std::printf("released\n");
    return bound ? kExitSuccess : kExitFailure;
}

}  // namespace harness
