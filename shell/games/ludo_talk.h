// What Ludo says: messages waited for, prompts a key can cut short, the device's and a person's
// answers, a pawn's progress, the walk around a pawn, a player's status, the winner, the help.
#pragma once

#include "shell/games/ludo_board.h"

namespace shell {

// System message N, waited for to its end.
void sayLudoMessage(int message);
// The speech buffer spoken and waited for.
void speakLudoLine();
// The speech buffer spoken; while it is heard the keyboard is polled: the key that came (the
// speech stopped), or 0.
int speakLudoLineWithStopKey();
// The answer to the question just asked: the device says yes once it has been heard, a person
// with a key (yes or not).
bool ludoAnswerIsYes();
// Appends the player's name (1..4, or the record) to the speech buffer.
void appendLudoName(int player);
void appendLudoName(const LudoPlayer& record);

// Appends message 603 for a finished pawn, else message 582 and the squares to the start square.
void describePawnProgress(const LudoPlayer& record, int pawn);
// For a pawn in play: its progress, the pawns and start squares ahead up to its own start square,
// the pawns up to seven squares behind; a key ends the walk.
void describePawnSurroundings(const LudoPlayer& record, int pawn);
// "<name> 583 <distance>"; "608 <name> 583 <distance>": the key that cut it short, or 0.
int speakPawnDistance(int player, int distance);
int speakStartSquareDistance(int player, int distance);
// "<name> 605 <in play> 606 <finished>", waited for.
void speakPlayerStatus(const LudoPlayer& record);
// Message 859 for a name ending in a small 'a', else 607; then the name, and the fanfare.
void speakLudoWinner(const LudoPlayer& record);
void showLudoHelp();

}  // namespace shell
