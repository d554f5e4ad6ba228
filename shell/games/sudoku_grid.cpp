// The grid rules over plain arrays; the draws come from the caller, so tests can script them.

#include "shell/games/sudoku_grid.h"

namespace shell {

const std::array<const char*, 4> kSudokuSolutions = {
    "398172654726945381145683729531496872879231465264758193417569238982317546653824917",
    "562973184348126597917548623189264375725831946634759812876312459293485761451697238",
    "571682394286349751493751826814273569657894213932165487369428175125937648748516932",
    "245381967983267514671495832816924375739158246524736198397842651152679483468513729",
};

namespace {

bool isDigit(char c) {
    return c >= '1' && c <= '9';
}

int cellAt(int row, int column) {
    return row * 9 + column;
}

// The cell of the unit's k-th member (k 0..8).
int rowCell(int row, int k) {
    return cellAt(row, k);
}
int columnCell(int column, int k) {
    return cellAt(k, column);
}
int boxCell(int box, int k) {
    return cellAt(box / 3 * 3 + k / 3, box % 3 * 3 + k % 3);
}

int countIn(int unit, int (*member)(int, int), const SudokuCells& grid, char digit) {
    int count = 0;
    for (int k = 0; k < 9; ++k)
        count += grid[static_cast<std::size_t>(member(unit, k))] == digit ? 1 : 0;
    return count;
}

int unitValid(int unit, int (*member)(int, int), const SudokuCells& grid) {
    bool seen[10] = {};
    for (int k = 0; k < 9; ++k) {
        const char c = grid[static_cast<std::size_t>(member(unit, k))];
        if (!isDigit(c))
            continue;
        if (seen[c - '0'])
            return 0;
        seen[c - '0'] = true;
    }
    return 1;
}

}  // namespace

void shuffleSudokuDigits(SudokuCells& grid, const SudokuDraw& draw) {
    char newName[10] = {};
    bool drawn[10] = {};
    for (int found = 1; found <= 9;) {
        const int digit = draw(9);
        if (digit < 1 || digit > 9 || drawn[digit])
            continue;
        drawn[digit] = true;
        newName[found++] = static_cast<char>('0' + digit);
    }
    for (char& c : grid) {
        if (isDigit(c))
            c = newName[c - '0'];
    }
}

int boxAllowsDigit(int box, const SudokuCells& grid, char digit) {
    return digit == kSudokuBlank || countIn(box, boxCell, grid, digit) <= 1 ? 1 : 0;
}

int isSudokuBoxValid(int box, const SudokuCells& grid) {
    return unitValid(box, boxCell, grid);
}
int isSudokuRowValid(int row, const SudokuCells& grid) {
    return unitValid(row, rowCell, grid);
}
int isSudokuColumnValid(int column, const SudokuCells& grid) {
    return unitValid(column, columnCell, grid);
}

int digitsInRow(int row, const SudokuCells& grid, char digit) {
    return countIn(row, rowCell, grid, digit);
}
int digitsInColumn(int column, const SudokuCells& grid, char digit) {
    return countIn(column, columnCell, grid, digit);
}
int digitsInBox(int box, const SudokuCells& grid, char digit) {
    return countIn(box, boxCell, grid, digit);
}

SudokuGrid solvedGrid(int number) {
    SudokuGrid grid;
    const char* solution = kSudokuSolutions.at(static_cast<std::size_t>(number - 1));
    for (int i = 0; i < kSudokuCells; ++i) {
        grid.cells[static_cast<std::size_t>(i)] = solution[i];
        grid.given[static_cast<std::size_t>(i)] = 1;
    }
    return grid;
}

int emptySudokuCells(SudokuGrid& grid, int level, const SudokuDraw& draw) {
    const int wanted = 10 + 5 * level;
    int emptied = 0;
    while (emptied < wanted) {
        for (int row = 0; row < 9; ++row) {
            const char digit = static_cast<char>('0' + draw(9));
            for (int column = 0; column < 9; ++column) {
                const auto cell = static_cast<std::size_t>(cellAt(row, column));
                if (grid.cells[cell] == digit) {
                    grid.cells[cell] = kSudokuBlank;
                    grid.given[cell] = 0;
                    ++emptied;
                    break;
                }
            }
        }
    }
    return emptied;
}

SudokuCheck checkSudoku(const SudokuCells& grid) {
    SudokuCheck check;
    bool full = true;
    for (char c : grid)
        full = full && isDigit(c);
    for (int unit = 0; unit < 9; ++unit) {
        check.rowDuplicate = check.rowDuplicate || !isSudokuRowValid(unit, grid);
        check.columnDuplicate = check.columnDuplicate || !isSudokuColumnValid(unit, grid);
        check.boxDuplicate = check.boxDuplicate || !isSudokuBoxValid(unit, grid);
    }
    check.solved = full && !check.rowDuplicate && !check.columnDuplicate && !check.boxDuplicate;
    return check;
}

std::string sudokuSaveBytes(const SudokuGrid& grid) {
    std::string bytes(grid.cells.begin(), grid.cells.end());
    for (uint8_t given : grid.given)
        bytes.push_back(static_cast<char>(given != 0 ? 1 : 0));
    return bytes;
}

bool parseSudokuSave(const std::string& bytes, SudokuGrid& grid) {
    if (bytes.size() < static_cast<std::size_t>(kSudokuSaveBytes))
        return false;
    SudokuGrid read;
    for (std::size_t i = 0; i < kSudokuCells; ++i) {
        const char cell = bytes[i];
        const auto given = static_cast<uint8_t>(bytes[kSudokuCells + i]);
        if ((!isDigit(cell) && cell != kSudokuBlank) || given > 1 ||
            (given == 1 && cell == kSudokuBlank))
            return false;
        read.cells[i] = cell;
        read.given[i] = given;
    }
    grid = read;
    return true;
}

}  // namespace shell
