// The Minesweeper board: N x N cells (N 4..10) of codes, the mines placed from the process's
// generator, the neighbour counts and the flood fill. Keys and speech are minesweeper_app's.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace shell {

constexpr int kMinBoardSize = 4;
constexpr int kMaxBoardSize = 10;

// Cell codes.
constexpr uint16_t kCoveredCell = 0;
constexpr uint16_t kCoveredMine = '9';
constexpr uint16_t kFlaggedMine = 'o';
constexpr uint16_t kFlaggedCell = '8';    // flagged, no mine under it
constexpr uint16_t kUncoveredZero = '0';  // '0'..'7': uncovered, that many mines around
// Uncovered with eight mines around: '8' is taken by the flagged cell.
constexpr uint16_t kUncoveredEight = 'E';

struct MineBoard {
    std::array<uint16_t, kMaxBoardSize * kMaxBoardSize> cells{};  // row by row, stride 10

    uint16_t& at(int row, int column) {
        return cells[static_cast<std::size_t>(row * kMaxBoardSize + column)];
    }
    uint16_t at(int row, int column) const {
        return cells[static_cast<std::size_t>(row * kMaxBoardSize + column)];
    }
};

inline bool isMine(uint16_t code) {
    return code == kCoveredMine || code == kFlaggedMine;
}
inline bool isFlagged(uint16_t code) {
    return code == kFlaggedMine || code == kFlaggedCell;
}
// '0'..'7' or the eight code.
inline bool isUncovered(uint16_t code) {
    return (code >= kUncoveredZero && code <= '7') || code == kUncoveredEight;
}

// M = N x N x 0.2 in single precision, truncated.
int mineCount(int size);
// Clears the N x N board and places M mines where the generator's draws fall on free cells.
void placeMines(int size, int mines, MineBoard& board);
// A mine keeps its code; any other cell gives its uncovered code.
uint16_t countNeighbourMines(int row, int column, int size, const MineBoard& board);
// Uncovers the cell, then its right, left, upper and lower neighbours: each whose code changes
// calls `opened` (its cue); a covered one with no mine around is uncovered from in turn.
// Flagged cells are never uncovered: the fill passes over them.
void uncoverArea(int row, int column, int size, MineBoard& board,
                 const std::function<void()>& opened);

}  // namespace shell
