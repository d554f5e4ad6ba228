// The spoken Ludo for one to four players on one device (one player plays against the device):
// names and an opening throw, then turns of a throw and a pawn entered or moved, until one
// player has all four pawns finished; a game left may be saved and resumed.
#pragma once

namespace shell {

void runLudo();

}  // namespace shell
