// The games' rules without keys or speech: the generator, the die, the Sudoku grid checks, the
// renaming and emptying, the save file's bytes, and the Minesweeper board and its fill.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/base/random.h"
#include "shell/games/dice.h"
#include "shell/games/minesweeper_board.h"
#include "shell/games/sudoku_grid.h"

namespace {

using shell::SudokuCells;

// Cells are indexed row by row, cell = row * 9 + column. The text has to hold at least as many
// characters as the grid has cells, since nothing here checks its length.
SudokuCells cellsOf(const std::string& text) {
    SudokuCells cells;
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] = text[i];
    return cells;
}

const std::string kSolution1 = shell::kSudokuSolutions[0];

// Gives a draw in 1..sides from the shared generator, so a seedRandom just before it fixes the
// whole sequence. A value of 41 with 6 sides gives 41 % 6 + 1 = 6. Zero sides would divide by
// zero.
int seededDraw(int sides) {
    return platform::randomValue() % sides + 1;
}

TEST(GameRandom, FollowsTheRuntimeRecurrenceFromItsSeed) {
    platform::seedRandom(1);
    // These match the well-known recurrence x * 214013 + 2531011 with the result taken from bit 16
    // up: from seed 1 the state becomes 2745024, and 2745024 >> 16 is 41.
    EXPECT_EQ(platform::randomValue(), 41);
    EXPECT_EQ(platform::randomValue(), 18467);
    EXPECT_EQ(platform::randomValue(), 6334);
    // A fixed seed replaces whatever a later seeding asks for, until it is cleared.
    platform::sim::setFixedSeed(1);
    // The request for 777 still yields seed 1's first value while the fixed seed is in force.
    platform::seedRandom(777);
    EXPECT_EQ(platform::randomValue(), 41);
    // The fixed seed outlives this test unless it is cleared, and would then override the seeds of
    // the tests after it. The checks above are EXPECTs, so a failure there still reaches this
    // line.
    platform::sim::clearFixedSeed();
    platform::seedRandom(777);
    EXPECT_NE(platform::randomValue(), 41);
}

TEST(GameRandom, TheDieStaysInItsSidesAndANoSidedOneGivesOne) {
    // A remainder by zero is undefined, so a die without sides needs an answer of its own.
    EXPECT_EQ(shell::rollDice(0, false), 1);
    platform::seedRandom(12345);
    std::vector<int> expected;
    for (int i = 0; i < 3; ++i)
        expected.push_back(platform::randomValue() % 6 + 1);
    // Seeding again replays the same stream, so the throws match only if rollDice takes exactly
    // one value per throw and maps it as value % 6 + 1.
    platform::seedRandom(12345);
    std::vector<int> thrown;
    for (int i = 0; i < 3; ++i)
        thrown.push_back(shell::rollDice(6, false));
    EXPECT_EQ(thrown, expected);
}

TEST(SudokuGrid, EveryStoredSolutionPassesAndEachKindOfDuplicateIsFound) {
    for (const char* solution : shell::kSudokuSolutions) {
        const shell::SudokuCheck check = shell::checkSudoku(cellsOf(solution));
        EXPECT_TRUE(check.solved) << solution;
    }
    // Single changes to a full grid: cell 0 (3) made 9 meets the 9s of row 0, column 0 and
    // box 0. Pairs of 5s on an empty grid: each kind of unit alone.
    struct Case {
        const char* label;
        SudokuCells cells;
        int row, column;  // the unit to ask about
        // The expected answers for the units that hold cell (row, column).
        bool rowDup, columnDup, boxDup;
    };
    SudokuCells nine = cellsOf(kSolution1), blankCell = cellsOf(kSolution1);
    nine[0] = '9';
    blankCell[0] = ' ';
    SudokuCells rowPair, columnPair, boxPair;
    rowPair.fill(' ');
    // The blank grid is copied before any 5 is set; done later, the copies would carry the row's
    // pair as well.
    columnPair = boxPair = rowPair;
    // Cells 0 and 8 are the two ends of row 0, in different boxes. Cell 72 is row 8, column 0.
    // Cell 10 is row 1, column 1, which shares box 0 with cell 0 but neither its row nor its
    // column.
    rowPair[0] = rowPair[8] = '5';
    columnPair[0] = columnPair[72] = '5';
    boxPair[0] = boxPair[10] = '5';
    const Case cases[] = {
        {"row, column and box", nine, 0, 0, true, true, true},
        {"a blank is never a duplicate", blankCell, 0, 0, false, false, false},
        {"row only", rowPair, 0, 0, true, false, false},
        {"column only", columnPair, 0, 0, false, true, false},
        {"box only", boxPair, 0, 0, false, false, true},
    };
    for (const Case& c : cases) {
        const shell::SudokuCheck check = shell::checkSudoku(c.cells);
        // No case is solved: the first has duplicates, and the others have blanks, which rule out
        // a solved grid even where no duplicate is found.
        EXPECT_FALSE(check.solved) << c.label;
        EXPECT_EQ(check.rowDuplicate, c.rowDup) << c.label;
        EXPECT_EQ(check.columnDuplicate, c.columnDup) << c.label;
        EXPECT_EQ(check.boxDuplicate, c.boxDup) << c.label;
        const int box = shell::boxOf(c.row, c.column);
        // The three validity functions answer 1 for a unit without duplicates, the opposite sense
        // of the check's flags.
        EXPECT_EQ(shell::isSudokuRowValid(c.row, c.cells), c.rowDup ? 0 : 1) << c.label;
        EXPECT_EQ(shell::isSudokuColumnValid(c.column, c.cells), c.columnDup ? 0 : 1) << c.label;
        EXPECT_EQ(shell::isSudokuBoxValid(box, c.cells), c.boxDup ? 0 : 1) << c.label;
        const char digit = c.cells[0];
        // The digit asked about already stands in cell 0, so one occurrence is still allowed and
        // two are not: the row-only grid has a single 5 in box 0 and gives 1, the box-only grid
        // has two and gives 0.
        EXPECT_EQ(shell::boxAllowsDigit(box, c.cells, digit), c.boxDup ? 0 : 1) << c.label;
    }
    // Box 0 has seven blanks here, and a blank is allowed all the same.
    EXPECT_EQ(shell::boxAllowsDigit(0, boxPair, ' '), 1);
    // Box 4 is rows 3..5, columns 3..5 of solution 1: 496 231 758.
    EXPECT_EQ(shell::digitsInBox(4, cellsOf(kSolution1), '4'), 1);
    EXPECT_EQ(shell::digitsInBox(4, cellsOf(kSolution1), '5'), 1);
}

TEST(SudokuGrid, RenamingIsAPermutationInTheOrderTheDigitsWereFirstDrawn) {
    // 5 first, repeats skipped: 1 -> 5, 2 -> 3, 3 -> 9, ...
    std::vector<int> draws = {5, 5, 3, 9, 3, 1, 2, 4, 6, 7, 8};
    std::size_t next = 0;
    SudokuCells cells = cellsOf(kSolution1);
    // The number of sides is ignored and the scripted draws are handed out in order. at() throws
    // if the shuffle asks for more than the eleven given.
    shell::shuffleSudokuDigits(cells, [&](int) { return draws.at(next++); });
    // All eleven are used, so the ninth name is drawn too, not inferred from the eight already
    // taken.
    EXPECT_EQ(next, draws.size());
    // Indexed by the old digit; the leading 0 is filler, as digits start at 1. Cell 0 holds 3, so
    // it becomes 9.
    const char names[] = "0539124678";
    for (std::size_t i = 0; i < cells.size(); ++i)
        ASSERT_EQ(cells[i], names[kSolution1[i] - '0']) << i;
    // With real draws a one-to-one renaming keeps the digits of a row, column or box distinct, so
    // a solved grid has to stay solved.
    for (uint32_t seed : {1u, 12345u, 99u}) {
        platform::seedRandom(seed);
        for (const char* solution : shell::kSudokuSolutions) {
            SudokuCells shuffled = cellsOf(solution);
            shell::shuffleSudokuDigits(shuffled, seededDraw);
            EXPECT_TRUE(shell::checkSudoku(shuffled).solved) << seed << " " << solution;
        }
    }
}

TEST(SudokuGrid, EachLevelEmptiesBetweenItsCountAndEightMore) {
    // Seeded once for all levels and rounds, so the rounds continue one stream instead of
    // repeating the same emptying.
    platform::seedRandom(4242);
    for (int level = 0; level < shell::kSudokuLevels; ++level) {
        for (int round = 0; round < 20; ++round) {
            // The rounds cycle through solutions 1 to 4, five times each.
            shell::SudokuGrid grid = shell::solvedGrid(1 + round % 4);
            const int emptied = shell::emptySudokuCells(grid, level, seededDraw);
            const int blanks =
                static_cast<int>(std::count(grid.cells.begin(), grid.cells.end(), ' '));
            // The return value counts cells that ended up blank, not the draws it took to find
            // them.
            ASSERT_EQ(emptied, blanks);
            // Level 0 leaves 10 to 18 blanks, level 2 leaves 20 to 28.
            EXPECT_GE(blanks, 10 + 5 * level) << level;
            EXPECT_LE(blanks, 18 + 5 * level) << level;
            for (std::size_t i = 0; i < grid.cells.size(); ++i)
                ASSERT_EQ(grid.given[i] == 1, grid.cells[i] != ' ') << i;
        }
    }
}

TEST(SudokuSave, BytesRoundTripAndABadFileIsRefused) {
    shell::SudokuGrid grid = shell::solvedGrid(2);
    grid.cells[0] = ' ';
    // A blank cell must not be marked as given, or the parser refuses the save.
    grid.given[0] = 0;
    grid.cells[5] = '4';  // a user's wrong digit is kept as typed
    grid.given[5] = 0;
    const std::string bytes = shell::sudokuSaveBytes(grid);
    // 81 grid characters, then 81 mask bytes holding 0 or 1; cell i's mask is at 81 + i.
    ASSERT_EQ(bytes.size(), 162u);
    shell::SudokuGrid read;
    ASSERT_TRUE(shell::parseSudokuSave(bytes + "trailing bytes are not looked at", read));
    EXPECT_EQ(read.cells, grid.cells);
    EXPECT_EQ(read.given, grid.given);

    struct Bad {
        const char* label;
        std::string bytes;
    };
    // Each copy differs from the accepted bytes in one place, so a refusal can be put down to that
    // byte.
    std::string digitOutside = bytes, maskOutside = bytes, blankGiven = bytes;
    digitOutside[7] = '0';
    maskOutside[81 + 3] = '1';  // the character, not the byte 1
    blankGiven[81] = 1;         // cell 0 is blank
    const Bad cases[] = {
        {"empty", ""},
        {"one byte short", bytes.substr(0, 161)},
        {"a grid byte outside 1-9 and blank", digitOutside},
        {"a mask byte other than 0 and 1", maskOutside},
        {"a given cell blank", blankGiven},
    };
    for (const Bad& c : cases) {
        // Puzzle 3 differs from the saved puzzle 2, so a refused parse that had already written
        // cells to its output would show.
        shell::SudokuGrid untouched = shell::solvedGrid(3);
        EXPECT_FALSE(shell::parseSudokuSave(c.bytes, untouched)) << c.label;
        EXPECT_EQ(untouched.cells, shell::solvedGrid(3).cells) << c.label;
    }
}

TEST(MineBoard, MineCountsFollowTheBoardSize) {
    // Indexed by size minus the smallest size. A wider range of sizes needs more entries here, or
    // the loop reads past the end.
    const int expected[] = {3, 5, 7, 9, 12, 16, 20};
    for (int size = shell::kMinBoardSize; size <= shell::kMaxBoardSize; ++size)
        EXPECT_EQ(shell::mineCount(size), expected[size - shell::kMinBoardSize]) << size;
}

TEST(MineBoard, MinesFallWhereTheDrawsPointAndNoneTwice) {
    platform::seedRandom(12345);
    std::vector<int> draws;
    // One draw picks one cell as row * 4 + column: 6 is row 1, column 2. Forty draws leave ample
    // room for repeats before three different cells are found.
    for (int i = 0; i < 40; ++i)
        draws.push_back(platform::randomValue() % 16);
    std::set<int> wanted;
    for (int r : draws) {
        if (wanted.size() < 3)
            wanted.insert(r);
    }
    platform::seedRandom(12345);
    shell::MineBoard board;
    board.cells.fill('7');  // stale codes are cleared first
    shell::placeMines(4, 3, board);
    std::set<int> placed;
    // The whole storage is scanned, not just the 4 x 4 corner, because the cells outside the board
    // must be reset to covered as well.
    for (int r = 0; r < shell::kMaxBoardSize; ++r) {
        for (int c = 0; c < shell::kMaxBoardSize; ++c) {
            if (board.at(r, c) == shell::kCoveredMine)
                placed.insert(r * 4 + c);
            else
                ASSERT_EQ(board.at(r, c), shell::kCoveredCell) << r << "," << c;
        }
    }
    EXPECT_EQ(placed, wanted);
    for (int size = shell::kMinBoardSize; size <= shell::kMaxBoardSize; ++size) {
        // The same board is used again for each size, so the count is right only if the mines of
        // the previous size are cleared first.
        shell::placeMines(size, shell::mineCount(size), board);
        EXPECT_EQ(std::count(board.cells.begin(), board.cells.end(), shell::kCoveredMine),
                  shell::mineCount(size));
    }
}

// A board from rows of '.' (free), '*' (mine), 'f' (flagged, no mine), 'F' (flagged mine).
shell::MineBoard boardOf(const std::vector<std::string>& rows) {
    shell::MineBoard board;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const char k = rows[r][c];
            // Any other character also gives a covered cell without a mine, so a mistyped row is
            // not noticed.
            board.at(static_cast<int>(r), static_cast<int>(c)) = k == '*'   ? shell::kCoveredMine
                                                                 : k == 'f' ? shell::kFlaggedCell
                                                                 : k == 'F' ? shell::kFlaggedMine
                                                                            : shell::kCoveredCell;
        }
    }
    return board;
}

// The board as rows: codes as characters, covered '.'.
std::vector<std::string> rowsOf(const shell::MineBoard& board, int size) {
    std::vector<std::string> rows;
    for (int r = 0; r < size; ++r) {
        std::string row;
        for (int c = 0; c < size; ++c) {
            const uint16_t code = board.at(r, c);
            // Codes are character values, so an opened cell prints as its own digit; a flagged
            // cell without a mine prints as 8.
            row += code == shell::kCoveredCell ? '.' : static_cast<char>(code);
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(MineBoard, CountsAndTheFillAlongRowsAndColumns) {
    struct Case {
        const char* label;
        std::vector<std::string> board;
        int row, column;
        std::vector<std::string> after;
        // The expected board as rowsOf prints it, with covered mines shown as '*'.
        int opened;
    };
    // The opened counts leave out the starting cell: the first board ends with 14 open cells and
    // counts 13. There cell (3,2) shows 1 and does not spread on, so (3,3) beside it stays
    // covered, whereas a numbered cell that is the start does spread. Eight mines give E because 8
    // is already the code of a flagged cell.
    const Case cases[] = {
        // The fill spreads along rows and columns only: the corner diagonal to the open region
        // stays covered; each newly opened neighbour counts once.
        {"an empty region and its numbered border",
         {"....", "....", "...*", "...."},
         0,
         0,
         {"0000", "0011", "001*", "001."},
         13},
        // Its free neighbours are opened from a numbered cell too, and spread on.
        {"a numbered cell's neighbours",
         {"*...", "....", "....", "...."},
         0,
         1,
         {"*100", "1100", "0000", "0000"},
         14},
        {"a flagged cell is passed over, its flag kept",
         {"....", "f...", "....", "...*"},
         0,
         0,
         {"0000", "8000", "0011", "001*"},
         13},
        {"eight mines around have a code of their own",
         {"***.", "*.*.", "***.", "...."},
         1,
         1,
         {"***.", "*E*.", "***.", "...."},
         0},
    };
    for (const Case& c : cases) {
        shell::MineBoard board = boardOf(c.board);
        int opened = 0;
        shell::uncoverArea(c.row, c.column, 4, board, [&] { ++opened; });
        std::vector<std::string> after = rowsOf(board, 4);
        // A covered mine's code prints as 9; it is turned into '*' to match the expected pictures.
        for (std::string& row : after)
            std::replace(row.begin(), row.end(), '9', '*');
        std::vector<std::string> wanted = c.after;
        for (std::string& row : wanted)
            std::replace(row.begin(), row.end(), '9', '*');
        EXPECT_EQ(after, wanted) << c.label;
        EXPECT_EQ(opened, c.opened) << c.label;
    }
    const shell::MineBoard mines = boardOf({"*F..", "....", "....", "...."});
    // Asked about a mine, the function returns the mine's own code instead of a count.
    EXPECT_EQ(shell::countNeighbourMines(0, 0, 4, mines), shell::kCoveredMine);
    // A flagged mine counts like an unflagged one. The result is the character '2', not the number
    // 2.
    EXPECT_EQ(shell::countNeighbourMines(1, 1, 4, mines), '2');
    EXPECT_EQ(shell::countNeighbourMines(3, 3, 4, mines), '0');
}

TEST(MineBoard, AFlaggedCellIsNeverUncovered) {
    shell::MineBoard board = boardOf({"f...", "....", "....", "...."});
    // The start itself is flagged, so the fill ends before it spreads: the neighbour stays covered
    // although the board has no mines to stop it.
    shell::uncoverArea(0, 0, 4, board, [] {});
    EXPECT_EQ(board.at(0, 0), shell::kFlaggedCell);
    EXPECT_EQ(board.at(0, 1), shell::kCoveredCell);
}

}  // namespace
