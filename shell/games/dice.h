// The dice: every key throws one die and says its value. rollDice is the games' draw.
#pragma once

namespace shell {

// 1..sides (1 when sides is 0 or less), from the process's generator after a 100 ms pause; with
// sound, the die's rattle plays to its end first.
int rollDice(int sides, bool withSound);

// The dice game: until back or a sleep request.
void runDice();

}  // namespace shell
