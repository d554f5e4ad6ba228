// The spoken Battleship: both fleets placed at random, one shot a turn at the other fleet's
// sea, against the device or between two players sharing it. The cursor's cell is heard as its
// name ("c 7": the letter of the second coordinate, then the first) and a cue of its state.
#pragma once

#include <cstdint>

#include "shell/games/battleship_sea.h"

namespace shell {

// What a turn gives when no intact part is left in the sea it shot at.
constexpr int kBattleshipOverKey = 'k';

void speakCoordinates(int first, int second);
// A shot's result, played to its end: a hit, a sunk part, an earlier miss; water and intact
// parts give nothing, so the ships stay hidden.
void playShotResult(uint8_t code);
// The cursor's cell as a cue that the next key may cut.
void playCellState(uint8_t code);

// One human shot: the cursor's keys until Space fires at a cell not shot before. Gives the
// over key, Space, back, help, or 0 on a sleep request.
int playerTurn(SeaCursor& cursor, Sea& sea);
// One shot of the device, from its last target; no key is read. Gives the over key or 0.
int computerTurn(SeaCursor& cursor, Sea& sea);

// The first fleet, then the second, from the draw; a failure is logged once.
bool placeBothFleets(Sea& first, Sea& second, SeaDraw draw = platform::randomValue);

void runBattleship();

}  // namespace shell
