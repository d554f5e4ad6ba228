// Benchmark of one power monitor step (Release build): the gauge's five readings, the clock's
// six fields and the checks, through the real keyboard library on the simulated board.

#include <benchmark/benchmark.h>

#include "UlmetBinding.h"
#include "platform/board/board.h"
#include "shell/core/shell_state.h"
#include "shell/core/library_binding.h"
#include "shell/core/power_monitor.h"
#include "tests/device/test_device.h"

namespace {

void PowerMonitorStep(benchmark::State& state) {
    test::TestDevice device;
    shell::ShellState& shell = shell::shellState();
    if (!loadCommonLibrary() || !shell::bindKeyboardLibrary(platform::moduleType())) {
        state.SkipWithError("the keyboard library could not be bound");
        return;
    }
    shell.boundFunctions.keyboard.Open_GPIO();
    shell::PowerMonitor monitor;
    for (auto _ : state)
        monitor.step();
    shell::releaseKeyboardLibrary();
    releaseCommonLibrary();
}
BENCHMARK(PowerMonitorStep)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace
