// orlam on a generated test root with a fixed seed: the entertainment menu, the dice, Sudoku and
// Minesweeper reached as a user reaches them (the menu's key from the main menu, the games' hot
// keys). Checked on the transcript (message N says "mN.", menu line i "rozrywka_menu i."), the
// sound cues and the save file. Each run walks several scenarios to keep device time short.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/random.h"
#include "shell/core/key_map.h"
#include "shell/games/ludo_board.h"
#include "shell/games/ludo_save.h"
#include "shell/games/minesweeper_board.h"
#include "shell/games/sudoku_grid.h"
#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"

namespace {

namespace fs = std::filesystem;
using shell::KeySlot;
using test::inOrder;
using test::press;
using test::pressSlot;
using Texts = std::vector<std::string>;

constexpr const char* kStart = test::kEverydayStart;
using test::kParameterFile;
constexpr char kSaveFile[] = "FlashDisk/Vondrel_parametry/sudoku.vdl";
constexpr uint32_t kSeed = 12345;
// Every script ends in the main menu with the switch-off, which ends the run as soon as the
// program reaches it; the run's limit only stops a program that fell this far behind.
constexpr int kAfterScriptMs = 60000;
constexpr int kPowerLatchExit = 90;
constexpr uint16_t kEntertainmentKey = 0x0072;
constexpr uint16_t kDiceKey = 0x004B;
constexpr uint16_t kSudokuKey = 0x0064;
constexpr uint16_t kMinesweeperKey = 0x0050;
constexpr char kMainMenu[] = "m172. m238.";  // said each time a game gives the menu back
constexpr char kErrorLog[] = "FlashDisk/Vondrel/Errors.log";

std::string pressKey(char key, int thenMs = 1500) {
    return press(static_cast<uint16_t>(key), thenMs);
}

class OrlamGames : public ::testing::Test {
protected:
    OrlamGames() { device.root().writeFile(kParameterFile, test::kTestVoiceParameters); }

    test::HarnessRun run(const std::string& keys) {
        const std::string script = std::string(kStart) + "wait 3000\n" + keys + test::switchOff();
        const test::HarnessRun r =
            test::runHarness(device, ORLAM,
                             {"--run-for", std::to_string(test::scriptMs(script) + kAfterScriptMs),
                              "--time-scale", "10", "--seed", std::to_string(kSeed)},
                             script, 120000);
        EXPECT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
        return r;
    }
    bool exists(const std::string& relative) const {
        return fs::exists(device.root().host(relative));
    }
    // The error log, to show beside a failure.
    std::string errors() const {
        return exists(kErrorLog) ? device.root().readFile(kErrorLog) : std::string();
    }

    const test::TestDevice device{{.testVoice = true}};
};

bool isCue(const std::string& line, const std::string& name) {
    return line.rfind("cue\t", 0) == 0 && line.find(name) != std::string::npos;
}

// The transcript's sound cues in order, each "cue N" with N the file's name.
Texts cueNames(const test::HarnessRun& r) {
    Texts out;
    for (const std::string& line : r.transcript) {
        if (line.rfind("cue\t", 0) == 0) {
            const std::size_t slash = line.find_last_of("\\/");
            const std::size_t name = slash == std::string::npos ? 4 : slash + 1;
            out.push_back("cue " + line.substr(name, line.find('\t', name) - name));
        }
    }
    return out;
}

long count(const Texts& texts, const std::string& text) {
    return std::count(texts.begin(), texts.end(), text);
}

TEST_F(OrlamGames, MenuDiceAndANewSudokuSaved) {
    const std::string keys =
        // The dice first, so that its throws are the first draws after the seeding: three
        // throws, a digit among them, then back.
        press(kDiceKey) + pressKey('5') + press(' ') + pressSlot(KeySlot::kmNext) +
        pressSlot(KeySlot::kmBack) +
        // The menu: entry 1 first, back twice to 16, whose game of the absent library is said
        // missing at Space; the menu stays until back.
        press(kEntertainmentKey) + pressSlot(KeySlot::kmPrevious) + pressSlot(KeySlot::kmPrevious) +
        press(' ') + pressSlot(KeySlot::kmBack) +
        // Opened again at 0; Sudoku's hot key starts it at once; level 0, then left and saved.
        press(kEntertainmentKey) + press(kSudokuKey, 6000) + pressKey('0', 8000) +
        pressSlot(KeySlot::kmBack) + pressSlot(KeySlot::kmYes) + pressSlot(KeySlot::kmBack) +
        // The menu left with back.
        press(kEntertainmentKey) + pressSlot(KeySlot::kmBack);
    const test::HarnessRun r = run(keys);
    platform::seedRandom(kSeed);
    Texts throws;
    for (int i = 0; i < 3; ++i)
        throws.push_back(std::to_string(1 + platform::randomValue() % 6));
    EXPECT_TRUE(inOrder(
        r.spoken,
        {"m575.", throws[0], throws[1], throws[2], kMainMenu, "rozrywka_menu 1.",
         "rozrywka_menu 0.", "rozrywka_menu 16.", "m940.", kMainMenu, "rozrywka_menu 0.", "m715.",
         "m578.", "m580. 0", "m576.", "m581.", kMainMenu, "rozrywka_menu 1.", kMainMenu}))
        << testing::PrintToString(r.spoken) << errors();
    const Texts cues = cueNames(r);
    EXPECT_TRUE(inOrder(cues, {"cue sudoku_poczatek.wav", "cue gong_początku.wav"}))
        << testing::PrintToString(cues);
    EXPECT_EQ(count(cues, "cue kostka.wav"), 3);

    // The save: the grid then the mask, 10 to 18 blanks at level 0, a renaming of a stored
    // solution with no digit twice in a unit.
    const std::string saved = device.root().readFile(kSaveFile);
    ASSERT_EQ(saved.size(), 162u);
    shell::SudokuGrid grid;
    ASSERT_TRUE(shell::parseSudokuSave(saved, grid));
    const long blanks = std::count(grid.cells.begin(), grid.cells.end(), ' ');
    EXPECT_GE(blanks, 10);
    EXPECT_LE(blanks, 18);
    for (std::size_t i = 0; i < grid.cells.size(); ++i)
        EXPECT_EQ(grid.given[i], grid.cells[i] != ' ' ? 1 : 0) << i;
    const shell::SudokuCheck check = shell::checkSudoku(grid.cells);
    EXPECT_FALSE(check.rowDuplicate || check.columnDuplicate || check.boxDuplicate);
    bool renamed = false;
    for (const char* solution : shell::kSudokuSolutions) {
        char name[10] = {};
        bool fits = true;
        for (std::size_t i = 0; i < grid.cells.size() && fits; ++i) {
            if (grid.cells[i] == ' ')
                continue;
            char& named = name[solution[i] - '0'];
            fits = named == 0 || named == grid.cells[i];
            named = grid.cells[i];
        }
        renamed = renamed || fits;
    }
    EXPECT_TRUE(renamed) << saved.substr(0, 81);

    // Started again: offered, resumed as saved (the first cell's digit or the empty cue), saved
    // once more; then declined, which deletes the file and makes a new puzzle.
    const test::HarnessRun again =
        run(press(kEntertainmentKey) + press(kSudokuKey, 4000) + pressSlot(KeySlot::kmYes, 3000) +
            pressSlot(KeySlot::kmFirst) + pressSlot(KeySlot::kmBack) + pressSlot(KeySlot::kmYes) +
            pressSlot(KeySlot::kmBack) + press(kEntertainmentKey) + press(kSudokuKey, 4000) +
            pressKey('x', 6000) + pressSlot(KeySlot::kmBack));
    const std::string first =
        grid.cells[0] == ' ' ? std::string("m848.") : std::string(1, grid.cells[0]) + " m848.";
    EXPECT_TRUE(inOrder(again.spoken,
                        {"m715.", "m577.", first, "m576.", "m581.", "m715.", "m577.", "m578."}))
        << testing::PrintToString(again.spoken);
    EXPECT_FALSE(exists(kSaveFile));
}

// What was heard in order: each spoken text, and each sound cue as "cue N" with N its file name.
Texts heard(const test::HarnessRun& r) {
    Texts out;
    for (const std::string& line : r.transcript) {
        if (line.rfind("say\t", 0) == 0) {
            std::string text = line.substr(line.rfind('\t') + 1);
            if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\\r") == 0)
                text.resize(text.size() - 2);  // a message line's own line end
            out.push_back(text);
        } else if (line.rfind("cue\t", 0) == 0) {
            const std::size_t slash = line.find_last_of("\\/");
            const std::size_t name = slash == std::string::npos ? 4 : slash + 1;
            out.push_back("cue " + line.substr(name, line.find('\t', name) - name));
        }
    }
    return out;
}

// Without the outside games library (the test root has none), each of its games in the
// entertainment menu, chosen with Space or its hot key, and the timer in the tools menu, chosen
// with Space or its key, sound the warning cue and say that they are not on this device; the
// menu stays where it was, so the next key moves on in it.
TEST_F(OrlamGames, TheOutsideLibrarysGamesSayTheyAreMissingAndTheMenuStays) {
    constexpr int kFirstOutsideGame = 6;
    constexpr int kEntertainmentItems = 17;
    constexpr int kTimerItem = 4;
    const uint16_t hotKeys[] = {74, 112, 78};  // positions 6, 7 and 14
    // The menu opens at entry 1: on to the first outside game, then each one chosen in turn.
    std::string keys = press(kEntertainmentKey);
    for (int i = 1; i < kFirstOutsideGame; ++i)
        keys += pressSlot(KeySlot::kmNext);
    Texts wanted;
    for (int item = kFirstOutsideGame; item < kEntertainmentItems; ++item) {
        keys += press(' ', 2500) + pressSlot(KeySlot::kmNext);
        const std::string line = "rozrywka_menu " + std::to_string(item) + ".";
        wanted.insert(wanted.end(), {line, "cue exclam.wav", "m940."});
    }
    wanted.push_back("rozrywka_menu 0.");  // the menu went on from 16 to 0
    for (const uint16_t key : hotKeys) {
        keys += press(key, 2500);
        wanted.insert(wanted.end(), {"cue exclam.wav", "m940."});
    }
    keys += pressSlot(KeySlot::kmNext) + pressSlot(KeySlot::kmBack);
    wanted.insert(wanted.end(), {"rozrywka_menu 1.", kMainMenu});
    // The tools menu: the timer with Space, the next tool, the timer's key, back.
    keys += pressSlot(KeySlot::kmTools);
    for (int i = 0; i < kTimerItem; ++i)
        keys += pressSlot(KeySlot::kmNext);
    keys += press(' ', 2500) + pressSlot(KeySlot::kmNext) + press('3', 2500) +
            pressSlot(KeySlot::kmBack);
    wanted.insert(wanted.end(), {"tools_menu 4.", "cue exclam.wav", "m941.", "tools_menu 5.",
                                 "cue exclam.wav", "m941.", kMainMenu});
    const test::HarnessRun r = run(keys);
    const Texts said = heard(r);
    EXPECT_TRUE(inOrder(said, wanted)) << testing::PrintToString(said) << errors();
    // The entertainment menu was not left before its back key: all 14 answers came before the
    // main menu was said again.
    const auto opened = std::find(said.begin(), said.end(), "rozrywka_menu 6.");
    const auto left = std::find(opened, said.end(), std::string(kMainMenu));
    EXPECT_EQ(std::count(opened, left, std::string("m940.")), 14) << testing::PrintToString(said);
}

// A new puzzle at level 0, heard through the wave-out capture: the level's words are spoken
// whole before the ready gong begins, and the gong comes after the cells were emptied at the
// die's pace (level 0 takes two passes over the nine rows, 100 ms a draw).
TEST_F(OrlamGames, ANewSudokusLevelIsHeardBeforeItsReadyGong) {
    constexpr double kLeastEmptyingMs = 2 * 9 * 100;
    const std::string audio = device.path() + "/.audio";
    const std::string script = std::string(kStart) + "wait 3000\n" + press(kEntertainmentKey) +
                               press(kSudokuKey, 6000) + pressKey('0', 8000) +
                               pressSlot(KeySlot::kmBack) + pressSlot(KeySlot::kmBack) +
                               pressSlot(KeySlot::kmBack) + test::switchOff();
    std::vector<std::string> args = test::endWhenScriptDone(script);
    args.insert(args.end(),
                {"--time-scale", "10", "--seed", std::to_string(kSeed), "--audio", "wav:" + audio});
    const test::HarnessRun r = test::runHarness(device, ORLAM, args, script, 120000);
    EXPECT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken, {"m578.", "m580. 0", "m576."}))
        << testing::PrintToString(r.spoken);
    const Texts cues = cueNames(r);
    EXPECT_TRUE(inOrder(cues, {"cue sudoku_poczatek.wav", "cue gong_początku.wav"}))
        << testing::PrintToString(cues);

    // The speech device's buffers (every "waveoutN" line; the cues' device is "cue"): those
    // written before the gong, the last of them the level's, and those played out before it.
    const std::vector<test::AudioEvent> events = test::audioEvents(audio);
    std::string log;
    double gong = -1;
    double lastWrite = -1;
    int written = 0;
    int played = 0;
    for (const test::AudioEvent& e : events) {
        log += std::to_string(static_cast<long>(e.ms)) + " " + e.text + "\n";
        if (gong >= 0)
            continue;
        if (e.text.find("cue play") != std::string::npos &&
            e.text.find("gong_początku.wav") != std::string::npos) {
            gong = e.ms;
        } else if (e.text.rfind("waveout", 0) == 0 &&
                   e.text.find(" write buffer=") != std::string::npos) {
            lastWrite = e.ms;
            ++written;
        } else if (e.text.rfind("waveout", 0) == 0 &&
                   e.text.find(" done buffer=") != std::string::npos) {
            ++played;
        }
    }
    ASSERT_GE(gong, 0) << log;
    ASSERT_GE(lastWrite, 0) << log;
    EXPECT_EQ(played, written) << "speech still playing when the gong began\n" << log;
    EXPECT_GE(gong - lastWrite, kLeastEmptyingMs) << log;
}

// Solution 1 with cell 0 empty, every other cell given.
std::string fixtureSave() {
    shell::SudokuGrid grid = shell::solvedGrid(1);
    grid.cells[0] = ' ';
    grid.given[0] = 0;
    return shell::sudokuSaveBytes(grid);
}

// A save that does not read back whole, empty, cut or of random bytes, for Sudoku and for Ludo:
// never offered (no question whether to resume it), said to be unreadable, its bytes kept as
// NAME.bad beside the file, which stays as it was; the game starts as with no save (Sudoku asks
// the level, Ludo the number of players).
TEST_F(OrlamGames, ASaveThatCannotBeReadIsNotOfferedButKeptAsBad) {
    constexpr char kLudoSave[] = "FlashDisk/Vondrel_parametry/chinczyk.vdl";
    constexpr uint16_t kLudoKey = 0x0068;
    std::mt19937 random(kSeed);
    auto randomBytes = [&](std::size_t size) {
        std::string bytes(size, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random() & 0xFF);
        return bytes;
    };
    shell::LudoState ludo;
    ludo.players[0].name[0] = u'A';
    struct Row {
        const char* label;
        std::string sudoku, ludo;
    };
    const Row rows[] = {
        {"empty", "", ""},
        {"cut", fixtureSave().substr(0, 100), shell::ludoSaveBytes(ludo).substr(0, 2000)},
        {"random", randomBytes(static_cast<std::size_t>(shell::kSudokuSaveBytes)),
         randomBytes(shell::kLudoSaveBytes)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        shell::SudokuGrid grid;
        ASSERT_FALSE(shell::parseSudokuSave(row.sudoku, grid));
        ASSERT_FALSE(shell::parseLudoSave(row.ludo, ludo));
        for (const std::string file : {std::string(kSaveFile), std::string(kLudoSave)})
            fs::remove(device.root().host(file + ".bad"));
        device.root().writeFile(kSaveFile, row.sudoku);
        device.root().writeFile(kLudoSave, row.ludo);
        const test::HarnessRun r =
            run(press(kEntertainmentKey) + press(kSudokuKey, 6000) + pressSlot(KeySlot::kmBack) +
                press(kLudoKey, 6000) + pressSlot(KeySlot::kmBack));
        EXPECT_TRUE(inOrder(
            r.spoken, {"m715.", "m942.", "m578.", kMainMenu, "m604.", "m942.", "m594.", kMainMenu}))
            << testing::PrintToString(r.spoken) << errors();
        EXPECT_EQ(count(r.spoken, "m577."), 0) << testing::PrintToString(r.spoken);
        for (const auto& [file, bytes] : {std::pair{std::string(kSaveFile), row.sudoku},
                                          std::pair{std::string(kLudoSave), row.ludo}}) {
            EXPECT_TRUE(device.root().readFile(file + ".bad") == bytes) << file << ".bad";
            EXPECT_TRUE(device.root().readFile(file) == bytes) << file;
        }
    }
}

// From the first cell to (row, column) with the board's move keys.
std::string moveTo(int row, int column) {
    std::string keys = pressSlot(KeySlot::kmFirst, 600);
    for (int r = 0; r < row; ++r)
        keys += pressSlot(KeySlot::kmDown, 600);
    for (int c = 0; c < column; ++c)
        keys += pressSlot(KeySlot::kmNext, 600);
    return keys;
}

TEST_F(OrlamGames, ASavedSudokuSolvedAndMinesweeperWonLostAndRetried) {
    device.root().writeFile(kSaveFile, fixtureSave());
    // Where the mines of a 4 x 4 board fall with the fixed seed, and a free cell with no mine
    // around, with the cues its fill gives.
    platform::seedRandom(kSeed);
    shell::MineBoard board;
    shell::placeMines(4, 3, board);
    std::vector<std::pair<int, int>> mines;
    int freeRow = -1, freeColumn = -1;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (board.at(r, c) == shell::kCoveredMine)
                mines.emplace_back(r, c);
            else if (freeRow < 0 && shell::countNeighbourMines(r, c, 4, board) == '0')
                freeRow = r, freeColumn = c;
        }
    }
    ASSERT_EQ(mines.size(), 3u);
    ASSERT_GE(freeRow, 0) << "the seed gives no cell without a mine around";
    shell::MineBoard filled = board;
    int opened = 0;
    shell::uncoverArea(freeRow, freeColumn, 4, filled, [&] { ++opened; });
    int wrongRow = 0, wrongColumn = 0;  // a free cell to flag wrongly
    while (board.at(wrongRow, wrongColumn) == shell::kCoveredMine)
        ++wrongColumn;

    std::string flagAll;
    for (const auto& [r, c] : mines)
        flagAll += moveTo(r, c) + pressSlot(KeySlot::kmAdd, 800);

    const std::string keys =
        // Sudoku resumed: the row's missing digit, a 9 against all three units, a given cell
        // that keeps its digit, and the last digit that solves it.
        press(kEntertainmentKey) + press(kSudokuKey, 4000) + pressSlot(KeySlot::kmYes, 3000) +
        pressSlot(KeySlot::kmRowInfo) + pressKey('9', 2500) + pressSlot(KeySlot::kmNext) +
        pressKey('5') + pressSlot(KeySlot::kmPrevious) + pressKey('3', 4000) +
        pressSlot(KeySlot::kmBack) +
        // Minesweeper, 4 x 4: the free cell's region, then a mine, the retry, all flagged.
        press(kMinesweeperKey, 5000) + pressKey('0', 4000) + moveTo(freeRow, freeColumn) +
        press(' ', 2000) + pressKey('i') + moveTo(mines[0].first, mines[0].second) +
        press(' ', 3000) + pressSlot(KeySlot::kmNext) + press(' ', 2000) + flagAll +
        // Again, with the same mines: one wrong flag, then every mine; no fanfare.
        press(kMinesweeperKey, 5000) + pressKey('0', 4000) + moveTo(wrongRow, wrongColumn) +
        pressSlot(KeySlot::kmAdd, 800) + flagAll;
    const test::HarnessRun r = run(keys);
    const Texts cues = cueNames(r);

    // Sudoku.
    EXPECT_TRUE(inOrder(r.spoken, {"m715.", "m577.", "m579. 3", "9", "9", "3", "m581.", kMainMenu}))
        << testing::PrintToString(r.spoken) << errors();
    EXPECT_TRUE(inOrder(cues, {"cue sudoku_poczatek.wav", "cue gong_początku.wav",
                               "cue błąd_wiersza.wav", "cue błąd_kolumny.wav", "cue błąd_bloku.wav",
                               "cue fanfary.wav", "cue saper_poczatek.wav"}))
        << testing::PrintToString(cues);
    EXPECT_FALSE(exists(kSaveFile));

    // Minesweeper: its start, then one opened-cell cue per cell the fill opened before "i".
    EXPECT_TRUE(inOrder(r.spoken, {"m686.", "m578.", "m680. 4 m681. 3", "m681. 3 m682. 0", "m683.",
                                   "m684.", kMainMenu, "m686."}))
        << testing::PrintToString(r.spoken) << errors();
    std::size_t counts = 0;
    while (counts < r.transcript.size() &&
           r.transcript[counts].find("m681. 3 m682. 0") == std::string::npos)
        ++counts;
    ASSERT_LT(counts, r.transcript.size());
    int heard = 0;
    for (std::size_t i = counts; i-- > 0 && isCue(r.transcript[i], "odkryte-pole.wav");)
        ++heard;
    EXPECT_EQ(heard, opened);
    EXPECT_TRUE(inOrder(cues, {"cue saper_poczatek.wav", "cue start.wav", "cue mina.wav",
                               "cue fanfary.wav", "cue saper_poczatek.wav"}))
        << testing::PrintToString(cues);
    // Only the first game's flags won: two fanfares in all, Sudoku's and that one.
    EXPECT_EQ(count(cues, "cue fanfary.wav"), 2);
    // The second game ended on its last flag, back in the main menu before the switch-off.
    ASSERT_GE(r.spoken.size(), 2u);
    EXPECT_EQ(r.spoken[r.spoken.size() - 2], kMainMenu) << testing::PrintToString(r.spoken);
}

}  // namespace
