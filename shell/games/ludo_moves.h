// Ludo's moves: bringing a pawn onto the track, moving one by a throw (into a finish place when it
// comes round to its start square), capturing, choosing the pawn, and the use of one throw.
#pragma once

#include "shell/games/ludo_board.h"

namespace shell {

// Brings the player's first pawn at home onto the start square, asking first when pawns are in
// play too, and asking before capturing an opponent there: 1 when one entered.
int enterPawn(LudoPlayer& record, int player);
// Moves pawn 1..4 by steps: 1 when moved, 0 when refused (a finish place beyond the last or
// held, the player's own pawn on the square, a capture declined).
int movePawn(int player, int pawn, int steps);
// Sends the unfinished pawns on the square home, naming their owner: 1, or 0 when none stood there.
int capturePawnAt(int square);
// The pawn in play the player picks (the device its tries' last), 0 for none, back or sleep.
int choosePawn(const LudoPlayer& record);
// The current player's use of a thrown value: a pawn entered on 1 or 6, else a pawn moved.
void playLudoThrow(int value);

}  // namespace shell
