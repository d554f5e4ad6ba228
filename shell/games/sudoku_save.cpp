// The save file through the platform's files; the old game stays whole until the new one is.

#include "shell/games/sudoku_save.h"

#include "shell/games/game_save_file.h"

namespace shell {

bool sudokuSaveExists() {
    return gameSaveExists(kSudokuSavePath);
}

std::string readSudokuSave() {
    return readGameSave(kSudokuSavePath, kSudokuSaveBytes);
}

bool writeSudokuSave(const SudokuGrid& grid) {
    return writeGameSave(kSudokuSavePath, sudokuSaveBytes(grid), "Sudoku");
}

void deleteSudokuSave() {
    deleteGameSave(kSudokuSavePath);
}

}  // namespace shell
