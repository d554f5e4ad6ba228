// The Sudoku grid: the four stored solutions, the digit renaming, the unit checks, the emptying
// by level and the save file's bytes. Keys and speech are sudoku_app's.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace shell {

constexpr int kSudokuCells = 81;
constexpr int kSudokuSaveBytes = 2 * kSudokuCells;  // the grid, then the given-cell mask
constexpr char kSudokuBlank = ' ';
constexpr int kSudokuLevels = 7;

using SudokuCells = std::array<char, kSudokuCells>;  // row by row: '1'..'9' or a blank

struct SudokuGrid {
    SudokuCells cells{};
    std::array<uint8_t, kSudokuCells> given{};  // 1: given by the puzzle, the user cannot change it
};

// The four solved grids, row by row.
extern const std::array<const char*, 4> kSudokuSolutions;

// A draw of 1..sides: the games' die.
using SudokuDraw = std::function<int(int sides)>;

// Renames the digits of a full grid: dice of nine are drawn until nine different digits came;
// the k-th distinct one becomes the new name of digit k.
void shuffleSudokuDigits(SudokuCells& grid, const SudokuDraw& draw);

// 1 when the digit occurs at most once in the box (always 1 for a blank).
int boxAllowsDigit(int box, const SudokuCells& grid, char digit);
// 1 when no digit occurs twice in the unit (blanks ignored). Box b covers rows (b / 3) x 3 .. +2
// and columns (b mod 3) x 3 .. +2.
int isSudokuBoxValid(int box, const SudokuCells& grid);
int isSudokuRowValid(int row, const SudokuCells& grid);
int isSudokuColumnValid(int column, const SudokuCells& grid);
// How many times the digit occurs in the cell's row, column and box.
int digitsInRow(int row, const SudokuCells& grid, char digit);
int digitsInColumn(int column, const SudokuCells& grid, char digit);
int digitsInBox(int box, const SudokuCells& grid, char digit);
inline int boxOf(int row, int column) {
    return row / 3 * 3 + column / 3;
}

// The grid of solution `number` (1..4), every cell given.
SudokuGrid solvedGrid(int number);
// Empties cells of a full grid in passes over the rows, each row's cell holding a drawn digit,
// until at least 10 + 5 x level are empty (the count is taken between passes). The number
// emptied.
int emptySudokuCells(SudokuGrid& grid, int level, const SudokuDraw& draw);

// The whole grid's state: no blank and no unit with a digit twice; and which kinds of unit
// hold a digit twice.
struct SudokuCheck {
    bool solved = false;
    bool rowDuplicate = false;
    bool columnDuplicate = false;
    bool boxDuplicate = false;
};
SudokuCheck checkSudoku(const SudokuCells& grid);

// The save file's 162 bytes: the grid, then the mask as bytes 0 and 1.
std::string sudokuSaveBytes(const SudokuGrid& grid);
// A saved game from a file's bytes (only the first 162 are looked at): false when it is shorter,
// a grid byte is not '1'..'9' or a blank, a mask byte not 0 or 1, or a given cell is blank.
bool parseSudokuSave(const std::string& bytes, SudokuGrid& grid);

}  // namespace shell
