// The chess clock: one time set for both players, each player's key ending their move and
// starting the other's clock, the running clock heard as ticking.
#pragma once

#include <cstdint>

namespace shell {

void runChessClock();
// Hours (0..99) and minutes (0..59) asked in turn; both 0 when the user left. The last key read.
int askChessTime(int& hours, int& minutes);

// A player's remaining time, charged whole seconds from the monotonic clock: the part of a
// second not yet charged is carried, so an hour of play loses nothing to rounding.
struct ChessTimer {
    int32_t remaining = 0;   // seconds
    int64_t lastCharge = 0;  // clock ms up to which it was charged
    void start(int64_t now) { lastCharge = now; }
    void charge(int64_t now) {
        const int64_t seconds = (now - lastCharge) / 1000;
        remaining -= static_cast<int32_t>(seconds);
        lastCharge += seconds * 1000;
    }
};

}  // namespace shell
