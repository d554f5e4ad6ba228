// The saved Sudoku game, sudoku.vdl in the parameter folder: read, written through the safe
// save, deleted.
#pragma once

#include <string>

#include "shell/games/sudoku_grid.h"

namespace shell {

constexpr char16_t kSudokuSavePath[] = u"\\Flashdisk\\Vondrel_parametry\\sudoku.vdl";

bool sudokuSaveExists();
// Up to the first 162 bytes of the save file; empty when it cannot be read.
std::string readSudokuSave();
// Writes the game anew; a failure is logged and warned of with the warning cue. True when saved.
bool writeSudokuSave(const SudokuGrid& grid);
void deleteSudokuSave();

}  // namespace shell
