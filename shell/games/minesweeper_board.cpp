// The board rules over a plain array.

#include "shell/games/minesweeper_board.h"

#include "platform/base/random.h"

namespace shell {

// Works out the number of mines, scatters them and uncovers cells, all on the codes in a
// MineBoard. countNeighbourMines turns a cell into its uncovered code, and uncoverArea stores that
// code and spreads from there.
int mineCount(int size) {
    return static_cast<int>(static_cast<float>(size * size) * 0.2f);
}

void placeMines(int size, int mines, MineBoard& board) {
    board.cells.fill(kCoveredCell);
    const int cells = size * size;
    // Capped at the number of cells, as the loop could never finish with more mines than places.
    for (int left = mines < cells ? mines : cells; left > 0;) {
        const int r = platform::randomValue() % cells;
        // One draw gives both parts: with size 4, 13 is row 3, column 1. A taken cell leaves left
        // unchanged and is drawn again.
        uint16_t& cell = board.at(r / size, r % size);
        if (cell == kCoveredCell) {
            cell = kCoveredMine;
            --left;
        }
    }
}

uint16_t countNeighbourMines(int row, int column, int size, const MineBoard& board) {
    const uint16_t code = board.at(row, column);
    if (isMine(code))
        return code;
    int count = 0;
    for (int r = row - 1; r <= row + 1; ++r) {
        for (int c = column - 1; c <= column + 1; ++c) {
            if ((r != row || c != column) && r >= 0 && r < size && c >= 0 && c < size)
                count += isMine(board.at(r, c)) ? 1 : 0;
        }
    }
    return count == 8 ? kUncoveredEight : static_cast<uint16_t>(kUncoveredZero + count);
}

void uncoverArea(int row, int column, int size, MineBoard& board,
                 const std::function<void()>& opened) {
    if (isFlagged(board.at(row, column)))
        return;
    board.at(row, column) = countNeighbourMines(row, column, size, board);
    static constexpr int kSteps[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    for (const auto& stepBy : kSteps) {
        const int r = row + stepBy[0];
        const int c = column + stepBy[1];
        if (r < 0 || r >= size || c < 0 || c >= size || isFlagged(board.at(r, c)))
            continue;
        const uint16_t before = board.at(r, c);
        const uint16_t after = countNeighbourMines(r, c, size, board);
        board.at(r, c) = after;
        if (after != before)
            opened();
        // The new code is stored before the call, so no cell is entered this way twice and the
        // recursion ends.
        if (after == kUncoveredZero && before == kCoveredCell)
            uncoverArea(r, c, size, board, opened);
    }
}

}  // namespace shell
