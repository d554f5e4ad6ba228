// The games' own work, without their cues: a 10 x 10 board's fill over an empty region, a
// new Sudoku's renaming and emptying (the die's pauses left out), and Battleship's placement
// and the device's shots.

#include <benchmark/benchmark.h>

#include "platform/base/clock.h"
#include "platform/base/random.h"
#include "shell/games/battleship_sea.h"
#include "shell/games/ludo_board.h"
#include "shell/games/ludo_moves.h"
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

// One Battleship fleet per repetition, each from its own seed 1..1000: the median is over seeds.
void BM_PlaceFleet(benchmark::State& state) {
    static uint32_t seed = 0;
    platform::seedRandom(++seed);
    for (auto _ : state) {
        shell::Sea sea;
        benchmark::DoNotOptimize(shell::placeFleet(sea));
    }
}
BENCHMARK(BM_PlaceFleet)->Iterations(1)->Repetitions(1000)->ReportAggregatesOnly(true);

// The device's side of a whole game on a placed fleet: each shot's target and its effect.
void BM_BattleshipDeviceShots(benchmark::State& state) {
    platform::seedRandom(12345);
    shell::Sea fleet;
    shell::placeFleet(fleet);
    int shots = 0;
    for (auto _ : state) {
        shell::Sea sea = fleet;
        shell::SeaCursor cursor;
        while (shell::hasIntactPart(sea)) {
            shell::stepToDeviceTarget(cursor, sea);
            shell::fireAt(cursor.first, cursor.second, sea, false);
            ++shots;
        }
        benchmark::DoNotOptimize(sea);
    }
    state.counters["shots"] = benchmark::Counter(shots, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BattleshipDeviceShots);
// The device's use of a throw in a one-player game, its die and its speech aside (no speech
// manager is bound, and the waits for silence are scaled down): a board where the last pawn is
// refused and the one before it moves or finishes, and a 1 or a 6 that may enter a pawn.
void BM_LudoDeviceTurn(benchmark::State& state) {
    platform::sim::setTimeScale(100000);
    int value = 0;
    for (auto _ : state) {
        shell::LudoState& game = shell::ludoState();
        game = shell::LudoState{};
        shell::setLudoStartSquares(1);
        game.currentPlayer = 2;
        game.devicePlays = true;
        game.players[0].pawns = {16, 3, 0, 0};
        game.players[1].pawns = {27, 12, 14, 0};
        game.players[1].finished = {0, 0, 0, 0};
        value = value % 6 + 1;
        shell::playLudoThrow(value);
        benchmark::DoNotOptimize(game.players[1].pawns);
    }
    platform::sim::setTimeScale(1);
}
BENCHMARK(BM_LudoDeviceTurn);

}  // namespace

BENCHMARK_MAIN();
