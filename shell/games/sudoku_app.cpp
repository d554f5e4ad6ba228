// The Sudoku application: start (resume or a new puzzle at a level), the key loop, the end.

#include "shell/games/sudoku_app.h"

#include <string>

#include "shell/core/app_keys.h"
#include "shell/core/help_and_files.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"
#include "shell/games/dice.h"
#include "shell/games/game_cues.h"
#include "shell/games/game_keys.h"
#include "shell/games/game_save_file.h"
#include "shell/games/sudoku_grid.h"
#include "shell/games/sudoku_save.h"

namespace shell {

namespace {

constexpr int kIntroMessage = 715;
constexpr int kResumeQuestion = 577;
constexpr int kChooseLevelMessage = 578;
constexpr int kMissingDigitsMessage = 579;
constexpr int kLevelMessage = 580;
constexpr int kSaveQuestion = 576;
constexpr int kNewGameQuestion = 581;
constexpr int kAtStartMessage = 188;
constexpr int kAtEndMessage = 189;
constexpr int kFirstRowMessage = 844;
constexpr int kLastRowMessage = 845;
constexpr int kFirstColumnMessage = 846;
constexpr int kLastColumnMessage = 847;
constexpr int kFirstCellMessage = 848;
constexpr int kLastCellMessage = 849;
constexpr int kRawUpKey = 0x1000;
constexpr int kRawDownKey = 0x4000;

enum class Start { Play, Leave };

struct Game {
    SudokuGrid grid;
    int row = 0;
    int column = 0;
    SudokuCheck check;
};

ShellState& state() {
    return shellState();
}

const char16_t* comments() {
    return state().menuTexts.systemComments.get();
}

bool asleep() {
    return state().keys.sleepRequested != 0;
}

// The die without its sound: each draw takes its pause, as every throw does.
int silentDraw(int sides) {
    return rollDice(sides, false);
}

// The level, 0..6, or -1 when the user left.
int chooseLevel() {
    saySystemMessage(kChooseLevelMessage);
    int level = 0;
    for (;;) {
        const int key = readGameKey();
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            return -1;
        if (key >= u'0' && key < u'0' + kSudokuLevels)
            return key - u'0';
        if (key == kSpaceKey || isEntryKey(key, KeySlot::kmConfirm))
            return level;
        if (isEntryKey(key, KeySlot::kmNext) || isEntryKey(key, KeySlot::kmPrevious)) {
            const int step = isEntryKey(key, KeySlot::kmNext) ? 1 : kSudokuLevels - 1;
            level = (level + step) % kSudokuLevels;
            const char16_t text[] = {static_cast<char16_t>(u'0' + level), u'.', 0};
            speakText(state().speech.systemStream, text);
        }
    }
}

// The saved game when the user wants it: resumed (true), declined (the file goes) or left. A
// save that does not read back whole is not offered: it is said and kept, and a new puzzle made.
Start offerSavedGame(Game& game, bool& resumed) {
    resumed = false;
    if (!sudokuSaveExists())
        return Start::Play;
    SudokuGrid saved;
    if (!parseSudokuSave(readSudokuSave(), saved)) {
        reportUnreadableGameSave(kSudokuSavePath);
        return Start::Play;
    }
    saySystemMessage(kResumeQuestion);
    const int key = readGameKey();
    if (key == 0 || isEntryKey(key, KeySlot::kmBack))
        return Start::Leave;
    if (isEntryKey(key, KeySlot::kmYes)) {
        game.grid = saved;
        resumed = true;
    } else {
        deleteSudokuSave();
    }
    return Start::Play;
}

Start startGame(Game& game) {
    speakMessageAndWait(state().speech.systemStream, comments(), kIntroMessage);
    startGameCue(u"sudoku_poczatek.wav");
    bool resumed = false;
    if (offerSavedGame(game, resumed) == Start::Leave)
        return Start::Leave;
    if (!resumed) {
        game.grid = solvedGrid(rollDice(4, false));
        shuffleSudokuDigits(game.grid.cells, silentDraw);
        const int level = chooseLevel();
        if (level < 0)
            return Start::Leave;
        clearSpeechBuffer();
        appendMessage(kLevelMessage);
        appendNumber(level);
        speakComposed();
        // The draws' pauses let the level be said while the cells empty; the gong waits for
        // its last word all the same, however slowly the voice speaks.
        emptySudokuCells(game.grid, level, silentDraw);
        waitForSystemSilence();
    }
    playGameCue(u"gong_początku.wav");
    game.row = 0;
    game.column = 0;
    game.check = checkSudoku(game.grid.cells);
    return Start::Play;
}

int cellIndex(const Game& game) {
    return game.row * 9 + game.column;
}

// Moves within 0..8; a step past an edge stays and gives message 188 or 189.
int step(int& place, int by) {
    if (place + by < 0)
        return kAtStartMessage;
    if (place + by > 8)
        return kAtEndMessage;
    place += by;
    return 0;
}

// A cursor key: true when it was one, with the message to say after the cell (0 none).
bool moveCursor(Game& game, int key, int& message) {
    message = 0;
    if (isEntryKey(key, KeySlot::kmFirstColumn)) {
        game.column = 0;
        message = kFirstColumnMessage;
    } else if (isEntryKey(key, KeySlot::kmLastColumn)) {
        game.column = 8;
        message = kLastColumnMessage;
    } else if (isEntryKey(key, KeySlot::kmFirst)) {
        game.row = game.column = 0;
        message = kFirstCellMessage;
    } else if (isEntryKey(key, KeySlot::kmLast)) {
        game.row = game.column = 8;
        message = kLastCellMessage;
    } else if (isEntryKey(key, KeySlot::kmFirstRow)) {
        game.row = 0;
        message = kFirstRowMessage;
    } else if (isEntryKey(key, KeySlot::kmLastRow)) {
        game.row = 8;
        message = kLastRowMessage;
    } else if (isEntryKey(key, KeySlot::kmPrevious)) {
        message = step(game.column, -1);
    } else if (isEntryKey(key, KeySlot::kmNext)) {
        message = step(game.column, 1);
    } else if (isEntryKey(key, KeySlot::kmUp) || key == kRawUpKey) {
        message = step(game.row, -1);
    } else if (isEntryKey(key, KeySlot::kmDown) || key == kRawDownKey) {
        message = step(game.row, 1);
    } else {
        return false;
    }
    return true;
}

void playDuplicateCues(bool row, bool column, bool box) {
    if (row)
        playGameCue(u"błąd_wiersza.wav");
    if (column)
        playGameCue(u"błąd_kolumny.wav");
    if (box)
        playGameCue(u"błąd_bloku.wav");
}

// The cursor cell: its digit (or the empty cell's cue) and the message, then the cues of the
// digit's duplicates in its row, column and box.
void speakCell(const Game& game, int message) {
    const char cell = game.grid.cells[static_cast<std::size_t>(cellIndex(game))];
    clearSpeechBuffer();
    if (cell == kSudokuBlank) {
        startGameCue(u"puste_pole.wav");
    } else {
        const char16_t digit[] = {static_cast<char16_t>(cell), 0};
        appendToSpeechBuffer(digit);
    }
    if (message != 0)
        appendMessage(message);
    if (state().spokenTexts.speechBuffer.length > 0)
        speakComposed();
    if (cell == kSudokuBlank)
        return;
    const SudokuCells& cells = game.grid.cells;
    playDuplicateCues(digitsInRow(game.row, cells, cell) > 1,
                      digitsInColumn(game.column, cells, cell) > 1,
                      boxAllowsDigit(boxOf(game.row, game.column), cells, cell) == 0);
}

// kmRowInfo, kmColumnInfo, kmBoxInfo: the unit's duplicate cue, then the digits it lacks.
void speakMissingDigits(const Game& game, int key) {
    const SudokuCells& cells = game.grid.cells;
    int (*count)(int, const SudokuCells&, char) = digitsInRow;
    int unit = game.row;
    bool valid = isSudokuRowValid(unit, cells) != 0;
    if (isEntryKey(key, KeySlot::kmColumnInfo)) {
        count = digitsInColumn;
        unit = game.column;
        valid = isSudokuColumnValid(unit, cells) != 0;
    } else if (isEntryKey(key, KeySlot::kmBoxInfo)) {
        count = digitsInBox;
        unit = boxOf(game.row, game.column);
        valid = isSudokuBoxValid(unit, cells) != 0;
    }
    if (!valid) {
        playDuplicateCues(isEntryKey(key, KeySlot::kmRowInfo),
                          isEntryKey(key, KeySlot::kmColumnInfo),
                          isEntryKey(key, KeySlot::kmBoxInfo));
    }
    std::u16string missing;
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (count(unit, cells, digit) != 0)
            continue;
        if (!missing.empty())
            missing += u' ';
        missing += static_cast<char16_t>(digit);
    }
    if (missing.empty())
        return;
    clearSpeechBuffer();
    appendMessage(kMissingDigitsMessage);
    appendToSpeechBuffer(missing.c_str());
    speakComposed();
}

bool isUnitInfoKey(int key) {
    return isEntryKey(key, KeySlot::kmRowInfo) || isEntryKey(key, KeySlot::kmColumnInfo) ||
           isEntryKey(key, KeySlot::kmBoxInfo);
}

// One key of the game.
void playKey(Game& game, int key) {
    stopSpeaking(state().speech.systemStream);
    int message = 0;
    const bool moved = moveCursor(game, key, message);
    if (!moved && ((key >= u'1' && key <= u'9') || key == kSpaceKey)) {
        const auto cell = static_cast<std::size_t>(cellIndex(game));
        if (game.grid.given[cell] == 0)
            game.grid.cells[cell] = static_cast<char>(key);
    }
    game.check = checkSudoku(game.grid.cells);
    if (isEntryKey(key, KeySlot::kmHelp)) {
        showHelp(u"sudoku_help.txt");
    } else if (isEntryKey(key, KeySlot::kmCheckAll)) {
        playDuplicateCues(game.check.rowDuplicate, game.check.columnDuplicate,
                          game.check.boxDuplicate);
    } else if (isUnitInfoKey(key)) {
        speakMissingDigits(game, key);
    } else {
        speakCell(game, message);
    }
}

// The end of one game; true when the user wants another.
bool endGame(const Game& game) {
    deleteSudokuSave();
    if (!game.check.solved) {
        saySystemMessage(kSaveQuestion);
        const int key = asleep() ? 0 : readGameKey();
        if (key == 0 || isEntryKey(key, KeySlot::kmYes))
            writeSudokuSave(game.grid);
    }
    if (asleep())
        return false;
    saySystemMessage(kNewGameQuestion);
    return isEntryKey(readGameKey(), KeySlot::kmYes);
}

}  // namespace

void runSudoku() {
    for (;;) {
        Game game;
        if (startGame(game) == Start::Leave)
            return;
        for (;;) {
            const int key = readGameKey();
            if (key == 0 || isEntryKey(key, KeySlot::kmBack))
                break;
            playKey(game, key);
            if (game.check.solved) {
                playGameCue(u"fanfary.wav");
                break;
            }
        }
        if (!endGame(game))
            return;
    }
}

}  // namespace shell
