// The saved Ludo game, chinczyk.vdl in the parameter folder: the four records field by field,
// then the current player and the number of players, all little-endian; read, checked, written
// through the safe save, deleted.
#pragma once

#include <string>

#include "shell/games/ludo_board.h"

namespace shell {

constexpr char16_t kLudoSavePath[] = u"\\Flashdisk\\Vondrel_parametry\\chinczyk.vdl";
constexpr std::size_t kLudoRecordBytes = 544;
constexpr std::size_t kLudoSaveBytes = kLudoRecordBytes * kLudoPlayers + 8;

// The file's bytes for the game (the units after a name's terminator written as zeros).
std::string ludoSaveBytes(const LudoState& game);
// The game in the bytes when they are a whole save whose numbers are all in range (players and
// current player 1..4, pawns 0..27, finished 0 or 1, start squares 1..27, names terminated);
// otherwise false and the game untouched.
bool parseLudoSave(const std::string& bytes, LudoState& game);

bool ludoSaveExists();
// Up to one byte more than a save holds, so a long file shows; empty when it cannot be read.
std::string readLudoSave();
// Writes the game anew; a failure is logged and warned of with the warning cue. True when saved.
bool writeLudoSave(const LudoState& game);
void deleteLudoSave();

}  // namespace shell
