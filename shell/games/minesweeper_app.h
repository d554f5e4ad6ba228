// The spoken Minesweeper: each cell heard as a cue or its number of mines around, an empty
// region uncovered by a flood fill, and after a mine the choice to show the board, retry the
// same mines or take new ones.
#pragma once

#include <cstdint>

namespace shell {

// The cell's cue (covered, uncovered empty, flagged; a mine once the game is over) or its
// number, then message `after` when not 0 (the edge of the board).
void announceCell(uint16_t code, bool gameOver, int after = 0);

void runMinesweeper();

}  // namespace shell
