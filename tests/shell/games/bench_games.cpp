// The games' own work, without their cues: a 10 x 10 board's fill over an empty region, and a
// new Sudoku's renaming and emptying (the die's pauses left out).

#include <benchmark/benchmark.h>

#include "platform/base/random.h"
#include "shell/games/minesweeper_board.h"
#include "shell/games/sudoku_grid.h"

namespace {

int draw(int sides) {
    return platform::randomValue() % sides + 1;
}

// One mine in a corner: the fill opens the other 99 cells.
void FillTenByTen(benchmark::State& state) {
    int opened = 0;
    for (auto _ : state) {
        shell::MineBoard board;
        board.at(9, 9) = shell::kCoveredMine;
        shell::uncoverArea(0, 0, 10, board, [&] { ++opened; });
        benchmark::DoNotOptimize(board);
    }
    state.counters["opened"] = benchmark::Counter(opened, benchmark::Counter::kAvgIterations);
}
BENCHMARK(FillTenByTen);

void NewSudokuAtLevelSix(benchmark::State& state) {
    platform::seedRandom(1);
    for (auto _ : state) {
        shell::SudokuGrid grid = shell::solvedGrid(draw(4));
        shell::shuffleSudokuDigits(grid.cells, draw);
        benchmark::DoNotOptimize(shell::emptySudokuCells(grid, 6, draw));
    }
}
BENCHMARK(NewSudokuAtLevelSix);

}  // namespace

BENCHMARK_MAIN();
