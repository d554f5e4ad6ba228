// The moves over the board, with the questions they ask and what they tell.

#include "shell/games/ludo_moves.h"

#include <algorithm>
#include <vector>

#include "shell/core/app_keys.h"
#include "shell/core/shell_state.h"
#include "shell/core/speech_buffer.h"
#include "shell/games/game_keys.h"
#include "shell/games/ludo_talk.h"

namespace shell {

namespace {

// Turns one throw into a change on the board: a pawn entered, moved along the track or finished,
// or nothing at all. playLudoThrow leads: it tries enterPawn on a 1 or a 6, and when nothing
// enters it alternates choosePawn and movePawn until a move is accepted or no pawn is chosen. The
// moves return 0 for a refusal and 1 for success. The shared LudoState carries the device's
// remaining tries between these steps and takes the back key out to the caller.
constexpr int kCapturedMessage = 590;
constexpr int kEnterQuestion = 591;
constexpr int kCaptureQuestion = 592;
constexpr int kOwnPawnOnStartMessage = 593;
constexpr int kChoosePawnMessage = 585;
constexpr int kFirstPawnMessage = 586;  // 586..589 for pawns 1..4
constexpr int kEnteredMessage = 601;
constexpr int kRefusedMessage = 602;
constexpr int kInfoKey = u'i';

bool asleep() {
    return shellState().keys.sleepRequested != 0;
}

// Asks whether to capture the opponent on the square: true when it was captured.
bool captureAsked(int square) {
    sayLudoMessage(kCaptureQuestion);
    // The capture runs only after a yes; a no leaves the opponent's pawn where it is and makes the
    // caller refuse its move.
    return ludoAnswerIsYes() && capturePawnAt(square) != 0;
}

}  // namespace

int enterPawn(LudoPlayer& record, int player) {
    const int inPlay = pawnsInPlay(record);
    // The question is put only when there is a choice. With no pawn in play, one enters without
    // asking.
    if (inPlay > 0 && pawnsAtHome(record) > 0) {
        sayLudoMessage(kEnterQuestion);
        if (!ludoAnswerIsYes())
            return 0;
    }
    // With no pawn at home nothing can enter, so no opponent is taken for it.
    if (inPlay == kLudoPawns || pawnsAtHome(record) == 0)
        return 0;
    const int owner = pawnOwnerAt(record.startSquare);
    // A player's own pawn blocks the start square, so two pawns of one player never come to share
    // it by entering.
    if (owner == player) {
        sayLudoMessage(kOwnPawnOnStartMessage);
        return 0;
    }
    if (owner != 0 && !captureAsked(record.startSquare))
        return 0;
    // The lowest-numbered pawn at home is the one that enters.
    for (int pawn = 1; pawn <= kLudoPawns; ++pawn) {
        if (isPawnAtHome(record, pawn)) {
            record.pawns[static_cast<std::size_t>(pawn - 1)] = record.startSquare;
            return 1;
        }
    }
    return 0;
}

// Every refusal returns before the pawn is written, so a refused pawn stays where it was and
// another can be tried with the same throw.
int movePawn(int player, int pawn, int steps) {
    LudoPlayer* record = ludoPlayerRecord(player);
    if (record == nullptr || pawn < 1 || pawn > kLudoPawns || !isPawnInPlay(*record, pawn))
        return 0;
    const auto index = static_cast<std::size_t>(pawn - 1);
    const int p = record->pawns[index];
    const int t = record->startSquare;
    const int reach = p + steps;
    // The pawn finishes when the throw reaches or passes its start square, either ahead of it or
    // after the wrap from 27 to 1. A pawn standing on its start square meets neither case with a
    // die throw, so it has the whole round to go.
    if ((p < t && t <= reach) || reach - kLudoSquares >= t) {
        // The place is the number of squares past the start. Start 7, pawn on 5, throw 3: reach 8,
        // place 1. Start 1, pawn on 26, throw 4: reach 30, place 30 - 27 - 1 = 2.
        const int place = reach - kLudoSquares >= t ? reach - kLudoSquares - t : reach - t;
        // Only places 0..3 exist, so a throw that overshoots is refused: start 15, pawn on 14,
        // throw 6 would give place 5.
        if (place >= kLudoFinishPlaces)
            return 0;
        // Each finish place holds one pawn, and only this player's finished pawns can occupy it.
        for (std::size_t other = 0; other < kLudoPawns; ++other) {
            if (record->finished[other] != 0 && record->pawns[other] == place)
                return 0;
        }
        record->pawns[index] = place;
        // The flag changes the meaning of the number just stored from a square to a place, and
        // takes the pawn out of play for captures and later choices.
        record->finished[index] = 1;
        return 1;
    }
    // Past 27 the count goes on from 1: square 25 and a throw of 4 reach 29, which is square 2.
    const int square = reach > kLudoSquares ? reach - kLudoSquares : reach;
    const int owner = pawnOwnerAt(square);
    if (owner == player || (owner != 0 && !captureAsked(square)))
        return 0;
    record->pawns[index] = square;
    return 1;
}

int capturePawnAt(int square) {
    const int owner = pawnOwnerAt(square);
    if (owner == 0)
        return 0;
    clearSpeechBuffer();
    appendMessage(kCapturedMessage);
    appendLudoName(owner);
    speakLudoLine();
    LudoPlayer& record = *ludoPlayerRecord(owner);
    // Every pawn the owner has on the square goes home, not just the first found.
    for (int pawn = 1; pawn <= kLudoPawns; ++pawn) {
        if (isPawnInPlay(record, pawn) &&
            record.pawns[static_cast<std::size_t>(pawn - 1)] == square)
            record.pawns[static_cast<std::size_t>(pawn - 1)] = 0;
    }
    return 1;
}

int choosePawn(const LudoPlayer& record) {
    std::vector<int> list;
    for (int pawn = 1; pawn <= kLudoPawns; ++pawn) {
        if (isPawnInPlay(record, pawn))
            list.push_back(pawn);
    }
    if (list.empty())
        return 0;
    const LudoState& game = ludoState();
    int index = 0;
    if (game.devicePlays) {
        // The device goes through its pawns from the last in the list to the first. With three in
        // play the tries 3, 2, 1 give indexes 2, 1, 0, and at 0 tries it gives up.
        index = game.deviceTries - 1;
        if (index < 0)
            return 0;
        index = std::min(index, static_cast<int>(list.size()) - 1);
    }
    clearSpeechBuffer();
    appendMessage(kChoosePawnMessage);
    for (const int pawn : list)
        appendMessage(kFirstPawnMessage + pawn - 1);
    int key = 0;
    // The list, then the current pawn: not said twice when the list has just ended with it.
    bool listSaid = false;
    while (key != kSpaceKey && !isEntryKey(key, KeySlot::kmConfirm) &&
           !isEntryKey(key, KeySlot::kmBack) && !asleep()) {
        const int pawn = list[static_cast<std::size_t>(index)];
        if (listSaid || pawn != list.back())
            appendMessage(kFirstPawnMessage + pawn - 1);
        listSaid = true;
        if (game.devicePlays) {
            speakLudoLine();
            key = kSpaceKey;
        } else {
            speakComposed();
            key = readGameKey();
        }
        clearSpeechBuffer();
        if (key == kInfoKey) {
            describePawnSurroundings(record, pawn);
            clearSpeechBuffer();
        } else if (isEntryKey(key, KeySlot::kmPrevious))
            index = std::max(index - 1, 0);
        else if (isEntryKey(key, KeySlot::kmNext))
            index = std::min(index + 1, static_cast<int>(list.size()) - 1);
    }
    // A sleep request ends the turn without a move, so the device cannot try the same pawn for
    // ever.
    if (isEntryKey(key, KeySlot::kmBack))
        ludoState().backPressed = true;
    // Space and confirm also end the loop, so leaving by back or sleep has to be told apart before
    // a pawn is returned.
    if (asleep() || isEntryKey(key, KeySlot::kmBack))
        return 0;
    return list[static_cast<std::size_t>(index)];
}

void playLudoThrow(int value) {
    LudoState& game = ludoState();
    const int player = game.currentPlayer;
    LudoPlayer* record = ludoPlayerRecord(player);
    if (record == nullptr)
        return;
    // An entry uses up the throw. When it is declined or impossible, the same 1 or 6 goes on to
    // move a pawn in play.
    if ((value == 1 || value == 6) && pawnsInPlay(*record) < kLudoPawns &&
        enterPawn(*record, player) != 0) {
        sayLudoMessage(kEnteredMessage);
        return;
    }
    // Set before the first choice, since choosePawn takes the device's pawn from it. With nothing
    // in play the choice returns 0 and the turn ends without a move.
    game.deviceTries = pawnsInPlay(*record);
    int pawn = choosePawn(*record);
    while (pawn != 0 && movePawn(player, pawn, value) == 0) {
        sayLudoMessage(kRefusedMessage);
        // Without this step the device would choose the refused pawn again and the loop would not
        // end.
        --game.deviceTries;
        pawn = choosePawn(*record);
    }
    if (pawn == 0)
        return;
    clearSpeechBuffer();
    describePawnProgress(*record, pawn);
    speakLudoLine();
}

}  // namespace shell
