// sudoku.vdl of any bytes, read from the device as the game reads it: a save taken holds digits
// and blanks with no given blank, and writes back as its first 162 bytes; one refused leaves the
// grid as it was.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/games/sudoku_save.h"
#include "tests/fuzz/root_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::TempRoot root("sudoku-save");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::putRootFile(root, "Flashdisk/Vondrel_parametry/sudoku.vdl", bytes);
    fuzz::require(shell::sudokuSaveExists());
    const std::string read = shell::readSudokuSave();
    fuzz::require(read == bytes.substr(0, shell::kSudokuSaveBytes));

    shell::SudokuGrid grid = shell::solvedGrid(1);
    const std::string before = shell::sudokuSaveBytes(grid);
    if (!shell::parseSudokuSave(read, grid)) {
        fuzz::require(shell::sudokuSaveBytes(grid) == before);
        return 0;
    }
    for (std::size_t i = 0; i < shell::kSudokuCells; ++i) {
        const char cell = grid.cells[i];
        const bool digit = cell >= '1' && cell <= '9';
        fuzz::require((digit || cell == shell::kSudokuBlank) && grid.given[i] <= 1 &&
                      (digit || grid.given[i] == 0));
    }
    fuzz::require(shell::sudokuSaveBytes(grid) == read);
    return 0;
}
