// The entertainment menu, the dice and Sudoku's start, end and save over scripted keys and a
// fake speech manager ("message N" for a line of any text, "text T" for free text).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/random.h"
#include "shell/core/shell_state.h"
#include "shell/games/dice.h"
#include "shell/games/entertainment_menu.h"
#include "shell/games/sudoku_app.h"
#include "shell/games/sudoku_grid.h"
#include "shell/games/sudoku_save.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/shell/system/app_fakes.h"
#include "tests/support/power_cut_loop.h"
#include "tests/support/temp_device_root.h"

namespace {

using Lines = std::vector<std::string>;
using shell::KeySlot;
using test::g_app;

constexpr char kSaveFile[] = "FlashDisk/Vondrel_parametry/sudoku.vdl";

int key(KeySlot slot) {
    return shell::shellState().keyMap.slot(slot);
}

class Games : public testing::Test {
protected:
    Games() {
        shell::ShellState& s = shell::shellState();
        s.menuTexts.entertainmentMenu = test::makeMessageText(test::numberedMessages(17));
        s.applications.entertainmentMenuIndex = 0;
        root.makeFolder("FlashDisk/Vondrel_parametry");
    }
    ~Games() override { shell::shellState().menuTexts.entertainmentMenu.reset(); }

    test::AppFakesScope fakes;
    test::TempDeviceRoot root;
};

int fakeGame() {
    return 0;
}

TEST_F(Games, MenuGoesRoundKeepsItsPlaceAndGivesTheChosenCode) {
    shell::GamesTable& games = shell::shellState().boundFunctions.games;
    games.Gra_33 = fakeGame;
    shell::shellState().applications.toolsMenuIndex = 4;
    g_app.keys = {key(KeySlot::kmPrevious), key(KeySlot::kmPrevious), ' '};
    EXPECT_EQ(shell::runEntertainmentMenu(), shell::kGra33Slot);
    games = shell::GamesTable{};
    EXPECT_EQ(g_app.spoken, (Lines{"message 1", "message 0", "message 16"}));
    EXPECT_EQ(shell::shellState().applications.toolsMenuIndex, -1);

    // The next opening says the entry after the one chosen; back leaves with nothing.
    g_app.spoken.clear();
    g_app.keys = {key(KeySlot::kmMenu), key(KeySlot::kmBack)};
    EXPECT_EQ(shell::runEntertainmentMenu(), 0u);
    EXPECT_EQ(g_app.spoken, (Lines{"message 0", "message 1"}));

    // A game's hot key ends the menu at once; a library entry outside the hot ones is a key
    // like any other.
    g_app.spoken.clear();
    g_app.keys = {shell::kFlashcardsSlot, key(KeySlot::kmSudoku)};
    EXPECT_EQ(shell::runEntertainmentMenu(), key(KeySlot::kmSudoku));
    EXPECT_EQ(g_app.spoken, (Lines{"message 2"}));
    g_app.keys = {shell::kMinesweeperSlot};
    EXPECT_EQ(shell::runEntertainmentMenu(), shell::kMinesweeperSlot);
    // Position 0 gives the chess clock's key-map code, the dice's position its own.
    EXPECT_EQ(shell::entertainmentMenuCode(0), key(KeySlot::kmChessClock));
    EXPECT_EQ(shell::entertainmentMenuCode(2), key(KeySlot::kmDice));
    EXPECT_EQ(shell::entertainmentMenuCode(17), 0u);
}

// Without the games library, its games (Space at their entry, or a hot key) sound the warning
// cue and say they are missing, and the menu goes on; the shell's own games still start.
TEST_F(Games, MenuSaysAMissingOutsideGameAndStays) {
    shell::shellState().applications.entertainmentMenuIndex = 5;
    g_app.keys = {' ', shell::kPuzzleSlot,   key(KeySlot::kmNext),
                  ' ', key(KeySlot::kmNext), shell::kMinesweeperSlot};
    EXPECT_EQ(shell::runEntertainmentMenu(), shell::kMinesweeperSlot);
    EXPECT_EQ(g_app.spoken, (Lines{"message 6", "message 940", "message 940", "message 7",
                                   "message 940", "message 8"}));
}

TEST_F(Games, MenuWithoutItsTextSaysNothingAndBackStillLeaves) {
    shell::shellState().menuTexts.entertainmentMenu.reset();
    EXPECT_EQ(shell::entertainmentMenuKey(shell::kKeyNext), 0u);
    EXPECT_EQ(shell::entertainmentMenuKey(' '), 0u);
    g_app.keys = {key(KeySlot::kmNext), key(KeySlot::kmBack)};
    EXPECT_EQ(shell::runEntertainmentMenu(), 0u);
    EXPECT_TRUE(g_app.spoken.empty());
    // A sleep request (the script run dry) ends it too.
    EXPECT_EQ(shell::runEntertainmentMenu(), 0u);
}

TEST_F(Games, EveryKeyButBackThrowsTheDie) {
    platform::seedRandom(12345);
    Lines wanted = {"message 575"};
    for (int i = 0; i < 3; ++i)
        wanted.push_back("text " + std::to_string(platform::randomValue() % 6 + 1));
    platform::seedRandom(12345);
    g_app.keys = {'5', ' ', key(KeySlot::kmNext), key(KeySlot::kmBack), '1'};
    shell::runDice();
    EXPECT_EQ(g_app.spoken, wanted);
    EXPECT_EQ(g_app.keys, (std::deque<int>{'1'}));
}

std::string fixtureSave(int blanks) {
    shell::SudokuGrid grid = shell::solvedGrid(1);
    for (int i = 0; i < blanks; ++i) {
        grid.cells[static_cast<std::size_t>(i)] = ' ';
        grid.given[static_cast<std::size_t>(i)] = 0;
    }
    return shell::sudokuSaveBytes(grid);
}

TEST_F(Games, SudokuLeftBySleepSavesTheTypedDigits) {
    root.writeFile(kSaveFile, fixtureSave(2));
    g_app.keys = {key(KeySlot::kmYes), '3', key(KeySlot::kmRowInfo)};
    shell::runSudoku();
    // Resumed: the typed 3 said, then the row's one missing digit; the script's end is a
    // sleep request, which saves without asking a second question.
    EXPECT_EQ(g_app.spoken,
              (Lines{"message 715", "message 577", "text 3", "text m579. 9", "message 576"}));
    std::string wanted = fixtureSave(2);
    wanted[0] = '3';
    EXPECT_EQ(root.readFile(kSaveFile), wanted);
}

TEST_F(Games, SudokuSaysABadSaveInsteadOfOfferingItAndKeepsIt) {
    const std::string shortSave = fixtureSave(1).substr(0, 100);
    root.writeFile(kSaveFile, shortSave);
    g_app.keys = {key(KeySlot::kmBack)};
    shell::runSudoku();
    EXPECT_EQ(g_app.spoken, (Lines{"message 715", "message 942", "message 578"}));
    EXPECT_EQ(root.readFile(kSaveFile), shortSave);
    EXPECT_EQ(root.readFile(std::string(kSaveFile) + ".bad"), shortSave);

    // A whole save declined with another key than yes or back: the file goes and a new puzzle
    // is made.
    root.writeFile(kSaveFile, fixtureSave(1));
    g_app.spoken.clear();
    g_app.keys = {'x', key(KeySlot::kmBack)};
    shell::runSudoku();
    EXPECT_EQ(g_app.spoken, (Lines{"message 715", "message 577", "message 578"}));
    EXPECT_FALSE(root.exists(kSaveFile));
}

TEST_F(Games, ASudokuSaveThatFailsIsLoggedNotLost) {
    test::ErrorLogCapture errors;
    shell::SudokuGrid grid = shell::solvedGrid(4);
    std::filesystem::remove_all(root.host("FlashDisk/Vondrel_parametry"));
    EXPECT_FALSE(shell::writeSudokuSave(grid));
    ASSERT_EQ(errors.lines().size(), 1u);
    EXPECT_NE(errors.lines()[0].find("Cannot save the Sudoku game"), std::string::npos);
}

TEST_F(Games, APowerCutDuringASudokuSaveLeavesTheOldOrTheNewGame) {
    const std::string oldVersion = fixtureSave(3);
    shell::SudokuGrid grid;
    ASSERT_TRUE(shell::parseSudokuSave(fixtureSave(12), grid));
    test::PowerCutLoop loop;
    loop.run = test::forkedSave([&] { return shell::writeSudokuSave(grid); });
    loop.restoreOld = [&] { root.writeFile(kSaveFile, oldVersion); };
    loop.readBack = [] { return test::readDeviceFile(shell::kSudokuSavePath); };
    loop.oldVersion = oldVersion;
    loop.newVersion = fixtureSave(12);
    loop.listedFolders = {u"\\Flashdisk\\Vondrel_parametry"};
    const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, first "
                                        << (outcome.faults.empty() ? "" : outcome.faults[0]);
    EXPECT_GT(outcome.readOld, 0u);
    EXPECT_EQ(outcome.bytesWritten, 162u);
}

}  // namespace
