// The Minesweeper application: the board size, the key loop and the choice after a mine.

#include "shell/games/minesweeper_app.h"

#include "platform/base/clock.h"
#include "platform/base/random.h"
#include "shell/core/app_keys.h"
#include "shell/core/help_and_files.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"
#include "shell/games/game_cues.h"
#include "shell/games/game_keys.h"
#include "shell/games/minesweeper_board.h"

namespace shell {

namespace {

// Runs one spoken Minesweeper game from the choice of size to the last flag. runMinesweeper owns a
// Game and passes it by reference to the key handlers, so nothing is kept between games. Each key
// goes through playKey, which moves the place, toggles a flag or uncovers, and announceCell turns
// the resulting cell code into a cue or a digit. The loop ends when each mine carries a flag or
// the user leaves; hitting a mine does not end it but leads to the three choices of afterMine.
constexpr int kIntroMessage = 686;
constexpr int kChooseSizeMessage = 578;
constexpr int kBoardSizeMessage = 680;
constexpr int kMinesMessage = 681;
constexpr int kFlagsMessage = 682;
constexpr int kShowBoardChoice = 683;  // then 684 retry, 685 new mines
constexpr int kRowMessage = 660;
constexpr int kColumnMessage = 661;
constexpr int kAtStartMessage = 188;
constexpr int kAtEndMessage = 189;
constexpr int kRawUpKey = 0x1000;
constexpr int kRawDownKey = 0x4000;
constexpr int kRawFlagKey = 0x8000;
// 10 - 4 + 1 = 7 choices: positions 0 to 6 stand for sizes 4 to 10.
constexpr int kSizeChoices = kMaxBoardSize - kMinBoardSize + 1;

// The place is counted from 0 and stays within size - 1, which cell() relies on. flags counts the
// flags set, correctFlags only those on mines; toggleFlag must keep both in step with the board,
// as correctFlags decides when the game ends. over is set by showBoard alone.
struct Game {
    int size = kMinBoardSize;
    int mines = 0;
    MineBoard board;
    int row = 0;
    int column = 0;
    int correctFlags = 0;
    int flags = 0;
    bool over = false;

    uint16_t& cell() { return board.at(row, column); }
    uint16_t cell() const { return board.at(row, column); }
};

ShellState& state() {
    return shellState();
}

void sayNumber(int number) {
    clearSpeechBuffer();
    appendNumber(number);
    speakComposed();
}

// The size 4..10, or 0 when the user left.
int chooseSize() {
    // The number said while moving is this position, not the size: after hearing 1, Space takes
    // size 5.
    int position = 0;
    for (;;) {
        const int key = readGameKey();
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            return 0;
        if (key == kSpaceKey)
            return position + kMinBoardSize;
        // The digits take the same positions directly: '0' gives size 4, '6' gives 6 + 4 = 10.
        if (key >= u'0' && key < u'0' + kSizeChoices)
            return key - u'0' + kMinBoardSize;
        if (isEntryKey(key, KeySlot::kmNext) && position < kSizeChoices - 1)
            sayNumber(++position);
        else if (isEntryKey(key, KeySlot::kmPrevious) && position > 0)
            sayNumber(--position);
        else if (isEntryKey(key, KeySlot::kmNext) || isEntryKey(key, KeySlot::kmPrevious))
            sayNumber(position);
    }
}

void newMines(Game& game) {
    // Uses the size and the number of mines already in game, so both must be set before the first
    // call.
    placeMines(game.size, game.mines, game.board);
    game.correctFlags = game.flags = 0;
    game.row = game.column = 0;
    game.over = false;
}

// Choice 684: every cell covered again, flags taken off, the same mines.
void retry(Game& game) {
    for (int r = 0; r < game.size; ++r) {
        for (int c = 0; c < game.size; ++c) {
            uint16_t& cell = game.board.at(r, c);
            // isMine also holds for a flagged mine, so its flag goes and the mine stays; uncovered
            // numbers and wrongly flagged cells become plain covered ones.
            cell = isMine(cell) ? kCoveredMine : kCoveredCell;
        }
    }
    game.correctFlags = game.flags = 0;
    game.row = game.column = 0;
    game.over = false;
}

// Choice 683: the game ends and every cell is uncovered.
void showBoard(Game& game) {
    for (int r = 0; r < game.size; ++r) {
        // Mines keep their codes here, so a later retry still finds them; with over set,
        // announceCell gives the covered ones the mine's cue.
        for (int c = 0; c < game.size; ++c)
            game.board.at(r, c) = countNeighbourMines(r, c, game.size, game.board);
    }
    game.over = true;
}

// After a mine: the three choices, moved by previous and next; Space takes one, back and
// confirm leave without any.
void afterMine(Game& game) {
    // The mine's cell is not changed, so leaving without a choice goes on with the same board.
    playGameCue(u"mina.wav");
    int choice = 0;
    saySystemMessage(kShowBoardChoice);
    for (;;) {
        const int key = readGameKey();
        if (key == 0 || isEntryKey(key, KeySlot::kmBack) || isEntryKey(key, KeySlot::kmConfirm))
            return;
        if (key == kSpaceKey)
            break;
        if (isEntryKey(key, KeySlot::kmNext) && choice < 2)
            ++choice;
        else if (isEntryKey(key, KeySlot::kmPrevious) && choice > 0)
            --choice;
        // Any other key, or a step past either end, repeats the current choice; choice 2 is
        // message 685.
        saySystemMessage(kShowBoardChoice + choice);
    }
    if (choice == 0) {
        showBoard(game);
    } else if (choice == 1) {
        retry(game);
    } else {
        newMines(game);
        startGameCue(u"start.wav");
    }
}

void toggleFlag(Game& game) {
    // A reference, so the new code lands on the board. Each change moves flags by one, and
    // correctFlags too when a mine lies under the cell; an uncovered cell matches no branch and
    // stays as it is.
    uint16_t& cell = game.cell();
    if (cell == kFlaggedMine) {
        cell = kCoveredMine;
        --game.correctFlags;
        --game.flags;
    } else if (cell == kFlaggedCell) {
        cell = kCoveredCell;
        --game.flags;
    } else if (cell == kCoveredMine) {
        cell = kFlaggedMine;
        ++game.correctFlags;
        ++game.flags;
    } else if (cell == kCoveredCell) {
        cell = kFlaggedCell;
        ++game.flags;
    }
}

// Moves within 0..N-1; a step past an edge stays and gives message 188 or 189.
int step(int& place, int by, int size) {
    // With size 4, a step of 1 from place 3 gives 4, so the place stays 3 and 189 is returned. The
    // caller hands that number to announceCell, which says it after the cell.
    if (place + by < 0)
        return kAtStartMessage;
    if (place + by >= size)
        return kAtEndMessage;
    place += by;
    return 0;
}

// Space: a free cell is uncovered (a number is then said), a mine ends in the choice; a flagged
// cell is left as it is and said.
void uncover(Game& game) {
    const uint16_t code = game.cell();
    // Must come before the mine test, because a flagged mine is a mine for isMine too and would
    // set off the choice.
    if (isFlagged(code)) {
        announceCell(code, game.over);
    } else if (isMine(code)) {
        afterMine(game);
    } else {
        uncoverArea(game.row, game.column, game.size, game.board,
                    [] { playGameCue(u"odkryte-pole.wav"); });
        // Read again after the fill, since code still holds the covered value. A cell with no
        // mines around is not announced here.
        if (game.cell() != kUncoveredZero)
            announceCell(game.cell(), game.over);
    }
}

void speakPosition(const Game& game) {
    clearSpeechBuffer();
    appendMessage(kColumnMessage);
    // Kept from 0, said from 1: the first column is heard as 1.
    appendNumber(game.column + 1);
    appendMessage(kRowMessage);
    appendNumber(game.row + 1);
    speakComposed();
    waitForSystemSilence();
    announceCell(game.cell(), game.over);
}

void speakCounts(const Game& game) {
    clearSpeechBuffer();
    appendMessage(kMinesMessage);
    appendNumber(game.mines);
    appendMessage(kFlagsMessage);
    appendNumber(game.flags);
    speakComposed();
}

// One key of the game.
void playKey(Game& game, int key) {
    const int last = game.size - 1;
    int edge = 0;
    if (isEntryKey(key, KeySlot::kmFirstColumn)) {
        game.column = 0;
    } else if (isEntryKey(key, KeySlot::kmLastColumn)) {
        game.column = last;
    } else if (isEntryKey(key, KeySlot::kmLast)) {
        game.row = game.column = last;
    } else if (isEntryKey(key, KeySlot::kmFirst)) {
        game.row = game.column = 0;
    } else if (isEntryKey(key, KeySlot::kmUp) || key == kRawUpKey) {
        edge = step(game.row, -1, game.size);
        announceCell(game.cell(), game.over, edge);
    } else if (isEntryKey(key, KeySlot::kmDown) || key == kRawDownKey) {
        edge = step(game.row, 1, game.size);
        announceCell(game.cell(), game.over, edge);
    } else if (isEntryKey(key, KeySlot::kmPrevious)) {
        edge = step(game.column, -1, game.size);
        announceCell(game.cell(), game.over, edge);
    } else if (isEntryKey(key, KeySlot::kmNext)) {
        edge = step(game.column, 1, game.size);
        announceCell(game.cell(), game.over, edge);
    } else if (isEntryKey(key, KeySlot::kmAdd) || key == kRawFlagKey) {
        toggleFlag(game);
        announceCell(game.cell(), game.over);
    } else if (key == kSpaceKey) {
        // Once the board has been shown, Space does nothing until a retry clears over.
        if (!game.over)
            uncover(game);
    } else if (key == u'i') {
        speakCounts(game);
    } else if (key == u'w') {
        speakPosition(game);
    } else if (key == u'r') {
        retry(game);
    } else if (isEntryKey(key, KeySlot::kmHelp)) {
        showHelp(u"saper_help.txt");
    }
}

}  // namespace

void announceCell(uint16_t code, bool gameOver, int after) {
    ShellState& s = state();
    clearSpeechBuffer();
    // During the game a covered mine sounds just like a covered free cell, so moving over it gives
    // nothing away.
    if (code == kCoveredCell || (code == kCoveredMine && !gameOver)) {
        startGameCue(u"zakryte-pole.wav");
    } else if (code == kUncoveredZero) {
        startGameCue(u"odkryte-pole.wav");
    } else if (isFlagged(code)) {
        playGameCue(u"oznaczona-mina.wav");
    } else if (code == kCoveredMine) {
        startGameCue(u"mina1.wav");
    } else {
        // An uncovered code is itself the digit's character, so '3' is said as 3. Only eight needs
        // translating, its code being 'E'.
        const char16_t digit[] = {code == kUncoveredEight ? u'8' : static_cast<char16_t>(code), 0};
        appendToSpeechBuffer(digit);
    }
    if (after != 0)
        appendMessage(after);
    // A cue alone leaves the buffer empty, and then there is nothing to speak.
    if (s.spokenTexts.speechBuffer.length > 0)
        speakComposed();
}

void runMinesweeper() {
    ShellState& s = state();
    platform::seedRandom(platform::systemTime().milliseconds);
    playGameCue(u"saper_poczatek.wav");
    speakMessageAndWait(s.speech.systemStream, s.menuTexts.systemComments.get(), kIntroMessage);
    saySystemMessage(kChooseSizeMessage);
    Game game;
    game.size = chooseSize();
    if (game.size == 0)
        return;
    // Needed before newMines, which places this many: size 4 gives 16 x 0.2 = 3.2, so 3 mines;
    // size 10 gives 20.
    game.mines = mineCount(game.size);
    newMines(game);
    clearSpeechBuffer();
    appendMessage(kBoardSizeMessage);
    appendNumber(game.size);
    appendMessage(kMinesMessage);
    appendNumber(game.mines);
    speakComposed();
    waitForSystemSilence();
    startGameCue(u"start.wav");
    while (game.correctFlags < game.mines) {
        const int key = readGameKey();
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            return;
        // Each key cuts off what is still being said before its own answer starts.
        stopSpeaking(s.speech.systemStream);
        playKey(game, key);
    }
    // The loop looks only at correct flags. With 3 mines flagged and one more flag on a free cell,
    // flags is 4 and the game ends without the fanfare.
    if (game.flags == game.mines)
        playGameCue(u"fanfary.wav");
}

}  // namespace shell
