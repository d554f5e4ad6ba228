// The Battleship sea: one fleet's 10 x 10 cells of codes inside an always-empty border, the
// fleet's random placement, the sinking rule and the device's choice of target. Keys, speech
// and cues are battleship_app's.
#pragma once

#include <array>
#include <cstdint>

#include "platform/base/random.h"

namespace shell {

constexpr int kSeaSize = 10;  // playing cells 1..10 each way; 0 and 11 are the border

// Cell codes.
constexpr uint8_t kSeaWater = 0;
constexpr uint8_t kSeaHit = 1;  // also a part of the ship being placed
constexpr uint8_t kSeaIntact = 2;
constexpr uint8_t kSeaSunk = 3;
constexpr uint8_t kSeaMiss = 4;

// Longest first: the placement fits the big ships while the sea is still open.
constexpr std::array<int, 10> kFleetLengths = {4, 3, 3, 2, 2, 2, 1, 1, 1, 1};
constexpr int kPlacementTries = 1000;

struct Sea {
    std::array<uint8_t, (kSeaSize + 2) * (kSeaSize + 2)> cells{};

    uint8_t& at(int first, int second) {
        return cells[static_cast<std::size_t>(first * (kSeaSize + 2) + second)];
    }
    uint8_t at(int first, int second) const {
        return cells[static_cast<std::size_t>(first * (kSeaSize + 2) + second)];
    }
};

// A shooter's cursor, kept from one turn to the next.
struct SeaCursor {
    int first = 1;
    int second = 1;
};

// The generator a placement draws from: the process's own, or a test's.
using SeaDraw = int (*)();

// The cell and its eight neighbours hold only water or parts of the ship being placed.
bool isFreeForShip(int first, int second, const Sea& sea);
// One ship of `length` cells, straight, within kPlacementTries draws; its cells become intact.
bool placeShip(int length, Sea& sea, SeaDraw draw = platform::randomValue);
// Clears the sea and places the fleet; false when a ship found no place.
bool placeFleet(Sea& sea, SeaDraw draw = platform::randomValue);

bool hasIntactPart(const Sea& sea);

// After a hit at the cell: when no part of its ship is intact, the whole ship becomes sunk and
// the result is true.
bool checkSunk(int first, int second, Sea& sea);

enum class Shot { Repeated, Missed, Hit, Sunk };

// A shot: an intact part is hit (and the ship sunk when it was its last); water is missed and,
// with markMiss, remembered as a miss. A cell shot before (hit, sunk or missed) is no shot.
Shot fireAt(int first, int second, Sea& sea, bool markMiss);

// The device may shoot there: not a hit or sunk cell, no sunk cell beside it, no sunk or hit
// cell at its corners (ships never touch, so none of those can hold a ship).
bool isCandidateTarget(int first, int second, const Sea& sea);
// Moves the cursor cell by cell in reading order (first coordinate fastest, round from 10 to 1)
// to the next cell the device may shoot, at most one round of the sea.
void stepToDeviceTarget(SeaCursor& cursor, const Sea& sea);

}  // namespace shell
