// The spoken Sudoku: a puzzle made from a stored solution, a cursor moved over the grid by keys,
// digits typed, the missing digits of a unit asked, duplicates heard as cues; a game left
// unsolved may be saved and resumed.
#pragma once

namespace shell {

void runSudoku();

}  // namespace shell
