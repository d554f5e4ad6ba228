// Ludo's announcements over the shell's speech buffer and system stream.

#include "shell/games/ludo_talk.h"

#include "shell/core/app_keys.h"
#include "shell/core/help_and_files.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"
#include "shell/games/game_cues.h"
#include "shell/games/game_keys.h"

namespace shell {

namespace {

// Builds Ludo's spoken lines in the shared speech buffer and speaks them on the system stream. The
// append functions and describePawnProgress only add to the buffer; the functions for whole lines
// clear it first, then speak through speakLudoLine, which waits to the end, or
// speakLudoLineWithStopKey, which a key can cut short. That key comes back as a non-zero result
// and ends the walk in describePawnSurroundings. Asking for an answer may also change the game
// state, as back sets backPressed.
constexpr int kSquaresAwayMessage = 583;
constexpr int kBehindMessage = 584;
constexpr int kToStartMessage = 582;
constexpr int kFinishedMessage = 603;
constexpr int kStartSquareOfMessage = 608;
constexpr int kInPlayMessage = 605;
constexpr int kFinishedCountMessage = 606;
constexpr int kWinnerFeminineMessage = 859;
constexpr int kWinnerMessage = 607;
constexpr int kBehindSquares = 7;
constexpr int kKeyPollMs = 10;

// Pawns are numbered from 1, the array from 0.
int pawnSquare(const LudoPlayer& record, int pawn) {
    return record.pawns[static_cast<std::size_t>(pawn - 1)];
}

}  // namespace

void sayLudoMessage(int message) {
    ShellState& s = shellState();
    speakMessageAndWait(s.speech.systemStream, s.menuTexts.systemComments.get(), message);
}

void speakLudoLine() {
    speakComposed();
    waitForSystemSilence();
}

int speakLudoLineWithStopKey() {
    speakComposed();
    int key = 0;
    // Ends at the first key or when the speech is over; speech that ran to its end without a key
    // gives 0.
    while (key == 0 && isSystemSpeaking() != 0)
        key = readKeyNow(kKeyPollMs);
    if (key != 0)
        stopSpeaking(shellState().speech.systemStream);
    return key;
}

bool ludoAnswerIsYes() {
    if (ludoState().devicePlays) {
        waitForSystemSilence();
        return true;
    }
    const int key = readGameKey();
    // Back counts as a no, but is also kept in the game state, since the result alone cannot tell
    // it from another key.
    if (isEntryKey(key, KeySlot::kmBack))
        ludoState().backPressed = true;
    return isEntryKey(key, KeySlot::kmYes);
}

void appendLudoName(const LudoPlayer& record) {
    // An empty name adds nothing, not even the blank before it.
    if (record.name[0] != 0)
        appendToSpeechBuffer(record.name.data());
}

void appendLudoName(int player) {
    const LudoPlayer* record = ludoPlayerRecord(player);
    if (record != nullptr)
        appendLudoName(*record);
}

void describePawnProgress(const LudoPlayer& record, int pawn) {
    if (record.finished[static_cast<std::size_t>(pawn - 1)] != 0) {
        appendMessage(kFinishedMessage);
        return;
    }
    appendMessage(kToStartMessage);
    appendNumber(squaresToStart(record, pawn));
}

int speakPawnDistance(int player, int distance) {
    clearSpeechBuffer();
    appendLudoName(player);
    appendMessage(kSquaresAwayMessage);
    appendNumber(distance);
    return speakLudoLineWithStopKey();
}

int speakStartSquareDistance(int player, int distance) {
    clearSpeechBuffer();
    appendMessage(kStartSquareOfMessage);
    appendLudoName(player);
    appendMessage(kSquaresAwayMessage);
    appendNumber(distance);
    return speakLudoLineWithStopKey();
}

void describePawnSurroundings(const LudoPlayer& record, int pawn) {
    if (!isPawnInPlay(record, pawn))
        return;
    clearSpeechBuffer();
    describePawnProgress(record, pawn);
    if (speakLudoLineWithStopKey() != 0)
        return;
    const int from = pawnSquare(record, pawn);
    int count = 1;
    // count moves along with square, so the next square is 1 away. Without a key the walk ends
    // only at the pawn's own start square, which is not announced itself.
    for (int square = nextSquare(from); square != record.startSquare;
         square = nextSquare(square), ++count) {
        // No test here leaves out the player's own pawns. A square with both a pawn and a start
        // square gives two lines with the same distance.
        const int owner = pawnOwnerAt(square);
        if (owner != 0 && speakPawnDistance(owner, count) != 0)
            return;
        const int starter = startSquareOwner(square);
        if (starter != 0 && speakStartSquareDistance(starter, count) != 0)
            return;
    }
    bool introduced = false;
    int square = from;
    for (count = 1; count <= kBehindSquares; ++count) {
        square = previousSquare(square);
        const int owner = pawnOwnerAt(square);
        if (owner == 0)
            continue;
        // Said once, before the first pawn found behind; with none there the listener hears
        // nothing of this part.
        if (!introduced)
            sayLudoMessage(kBehindMessage);
        introduced = true;
        if (speakPawnDistance(owner, count) != 0)
            return;
    }
}

void speakPlayerStatus(const LudoPlayer& record) {
    clearSpeechBuffer();
    appendLudoName(record);
    appendMessage(kInPlayMessage);
    appendNumber(pawnsInPlay(record));
    appendMessage(kFinishedCountMessage);
    appendNumber(pawnsFinished(record));
    speakLudoLine();
}

void speakLudoWinner(const LudoPlayer& record) {
    std::size_t length = 0;
    while (length < record.name.size() && record.name[length] != 0)
        ++length;
    // The length is tested first because an empty name has no last unit; it takes message 607.
    // "Ada" gives 859, "ADA" gives 607.
    const bool feminine = length > 0 && record.name[length - 1] == u'a';
    clearSpeechBuffer();
    appendMessage(feminine ? kWinnerFeminineMessage : kWinnerMessage);
    appendLudoName(record);
    // Waited for, so the fanfare starts only after the winner's line.
    speakLudoLine();
    playGameCue(u"fanfary.wav");
}

void showLudoHelp() {
    showHelp(u"ludo_help.txt");
}

}  // namespace shell
