// The Ludo application: the set-up (a saved game resumed, or players, names and the opening
// throw), the turns, and the end (the winner, or the save on leaving).

#include "shell/games/ludo_app.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "shell/core/app_keys.h"
#include "shell/core/line_editor.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"
#include "shell/games/dice.h"
#include "shell/games/game_cues.h"
#include "shell/games/game_keys.h"
#include "shell/games/game_save_file.h"
#include "shell/games/ludo_board.h"
#include "shell/games/ludo_moves.h"
#include "shell/games/ludo_save.h"
#include "shell/games/ludo_talk.h"

namespace shell {

namespace {

constexpr int kSaveQuestion = 576;
constexpr int kResumeQuestion = 577;
constexpr int kHowManyPlayersMessage = 594;
constexpr int kPlayersCountMessage = 595;
constexpr int kFirstNameMessage = 596;
constexpr int kNextNameMessage = 597;
constexpr int kThrowPrompt = 598;
constexpr int kPlayersMessage = 599;
constexpr int kStartsMessage = 600;
constexpr int kIntroMessage = 604;
constexpr int kNameMask = 3;
constexpr int kInfoKey = u'i';

enum class Start { Play, Leave };

bool asleep() {
    return shellState().keys.sleepRequested != 0;
}

void resetPlayers() {
    LudoState& game = ludoState();
    for (LudoPlayer& record : game.players)
        resetLudoPlayer(record);
    game.devicePlays = false;
    game.deviceTries = 0;
}

void speakThrow(int value) {
    clearSpeechBuffer();
    appendNumber(value);
    speakLudoLine();
}

// The players' names for one utterance, set apart by commas so that the voice pauses between
// them (the device's name ends in a blank of its own); empty names are left out.
std::u16string playerNames() {
    std::u16string names;
    for (const LudoPlayer& record : ludoState().players) {
        std::u16string name = record.name.data();
        while (!name.empty() && name.back() == u' ')
            name.pop_back();
        if (name.empty())
            continue;
        if (!names.empty())
            names += u", ";
        names += name;
    }
    return names;
}

// A saved game resumed when the user wants it; declined, it goes. A save that does not read
// back whole is not offered: it is said and kept, and a new game set up.
Start offerSavedGame(bool& resumed) {
    resumed = false;
    if (!ludoSaveExists())
        return Start::Play;
    LudoState saved;
    if (!parseLudoSave(readLudoSave(), saved)) {
        reportUnreadableGameSave(kLudoSavePath);
        return Start::Play;
    }
    sayLudoMessage(kResumeQuestion);
    const int key = readGameKey();
    if (key == 0 || isEntryKey(key, KeySlot::kmBack))
        return Start::Leave;
    if (isEntryKey(key, KeySlot::kmYes)) {
        LudoState& game = ludoState();
        game.players = saved.players;
        game.currentPlayer = saved.currentPlayer;
        game.playerCount = saved.playerCount;
        resumed = true;
    } else {
        deleteLudoSave();
    }
    return Start::Play;
}

// The number of players 1..4, or 0 when the user left.
int askPlayerCount() {
    while (!asleep()) {
        sayLudoMessage(kHowManyPlayersMessage);
        const int key = readGameKey();
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            return 0;
        if (key > u'0' && key <= u'0' + kLudoPlayers)
            return key - u'0';
    }
    return 0;
}

// Names and opening throws; the first player is the one who threw highest first.
Start namePlayers(int players) {
    LudoState& game = ludoState();
    int best = 0;
    int first = 1;
    sayLudoMessage(kFirstNameMessage);
    for (int player = 1; player <= players; ++player) {
        if (player > 1)
            sayLudoMessage(kNextNameMessage);
        if (asleep())
            return Start::Leave;
        static_cast<void>(editTextLine(ludoPlayerRecord(player)->name.data(), kNameMask, 0));
        sayLudoMessage(kThrowPrompt);
        if (readGameKey() == 0)
            return Start::Leave;
        const int value = rollDice(6, true);
        if (asleep())
            return Start::Leave;
        speakThrow(value);
        if (value > best) {
            best = value;
            first = player;
        }
    }
    if (players == 1) {
        LudoPlayer& device = *ludoPlayerRecord(2);
        std::copy(std::begin(kLudoDeviceName), std::end(kLudoDeviceName), device.name.begin());
        const int value = rollDice(6, true);
        clearSpeechBuffer();
        appendLudoName(device);
        appendNumber(value);
        speakLudoLine();
        if (value > best)
            first = 2;
    }
    game.currentPlayer = first;
    return Start::Play;
}

Start setUp() {
    resetPlayers();
    playGameCue(u"chinczyk_poczatek.wav");
    sayLudoMessage(kIntroMessage);
    bool resumed = false;
    if (offerSavedGame(resumed) == Start::Leave)
        return Start::Leave;
    if (!resumed) {
        resetPlayers();
        const int players = askPlayerCount();
        if (players == 0)
            return Start::Leave;
        clearSpeechBuffer();
        appendMessage(kPlayersCountMessage);
        appendNumber(players);
        speakLudoLine();
        ludoState().playerCount = players;
        setLudoStartSquares(players);
        if (namePlayers(players) == Start::Leave)
            return Start::Leave;
    }
    LudoState& game = ludoState();
    clearSpeechBuffer();
    appendMessage(kPlayersMessage);
    appendToSpeechBuffer(playerNames().c_str());
    speakLudoLine();
    clearSpeechBuffer();
    appendMessage(kStartsMessage);
    appendLudoName(game.currentPlayer);
    speakLudoLine();
    return Start::Play;
}

// The key that throws, or 0 when the player leaves (back) or the shell asks to sleep.
int throwKey(const LudoPlayer& record) {
    clearSpeechBuffer();
    appendLudoName(record);
    appendMessage(kThrowPrompt);
    speakComposed();
    if (ludoState().devicePlays) {
        waitForSystemSilence();
        return kSpaceKey;
    }
    int key = readGameKey();
    while (key == kInfoKey) {
        speakPlayerStatus(record);
        key = readGameKey();
    }
    if (key == 0 || isEntryKey(key, KeySlot::kmBack))
        return 0;
    if (isEntryKey(key, KeySlot::kmHelp))
        showLudoHelp();
    return key;
}

// Turns until a player wins (true) or the game is left.
bool playTurns() {
    LudoState& game = ludoState();
    game.backPressed = false;
    for (;;) {
        game.devicePlays = game.playerCount == 1 && game.currentPlayer == 2;
        const LudoPlayer& record = *ludoPlayerRecord(game.currentPlayer);
        if (throwKey(record) == 0 || asleep())
            return false;
        const int value = rollDice(6, true);
        speakThrow(value);
        playLudoThrow(value);
        if (pawnsFinished(record) == kLudoPawns)
            return true;
        if (asleep())
            return false;
        if (value != 6)
            game.currentPlayer = game.currentPlayer % ludoTurnPlayers() + 1;
        // Back at a question or the pawn choice ends the turn, then the game.
        if (game.backPressed)
            return false;
    }
}

void leaveGame() {
    // A sleep request saves without asking, also when it comes during the question.
    if (!asleep()) {
        sayLudoMessage(kSaveQuestion);
        const int key = readGameKey();
        if (key != 0 && !isEntryKey(key, KeySlot::kmYes))
            return;
    }
    static_cast<void>(writeLudoSave(ludoState()));
}

}  // namespace

void runLudo() {
    if (setUp() == Start::Leave)
        return;
    if (playTurns()) {
        speakLudoWinner(*ludoPlayerRecord(ludoState().currentPlayer));
        return;
    }
    leaveGame();
    ludoState().devicePlays = false;
}

}  // namespace shell
