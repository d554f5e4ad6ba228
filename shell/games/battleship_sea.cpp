// Placement, sinking and targeting over one fleet's sea.

#include "shell/games/battleship_sea.h"

namespace shell {

namespace {

// Places ships on a sea of cells addressed 1 to 10 each way, resolves shots and picks the device's
// targets. Placement keeps a cell's distance between ships, corners included, and the rest leans
// on that: adjoining parts belong to one ship, and a hit rules out its diagonal neighbours. While
// a ship is being laid its cells carry kSeaHit, turned into kSeaIntact at the end, so fleets must
// be placed before the first shot. Neighbour checks read coordinates 0 and 11 too, so sea.at has
// to answer for a border that holds no ship part.
bool isShipPart(uint8_t code) {
    return code == kSeaHit || code == kSeaIntact;
}

// Lays `length` cells from (first, second) towards lower values, one coordinate stepping; a ship
// that cannot be completed is taken back.
bool layShip(int first, int second, int byFirst, int bySecond, int length, Sea& sea) {
    for (int i = 0; i < length; ++i) {
        // The cells laid so far are marked as hit, which isFreeForShip lets pass; otherwise a ship
        // would block its own second cell.
        if (!isFreeForShip(first - i * byFirst, second - i * bySecond, sea)) {
            for (int back = 0; back < i; ++back)
                sea.at(first - back * byFirst, second - back * bySecond) = kSeaWater;
            return false;
        }
        sea.at(first - i * byFirst, second - i * bySecond) = kSeaHit;
    }
    return true;
}

// Every cell of the run through (first, second) along the axis, from its first cell on.
template <typename Visit>
bool walkShip(int first, int second, int byFirst, int bySecond, const Sea& sea, Visit visit) {
    // Goes back to the ship's first cell before any visit, so a visitor may change the cells it is
    // given without cutting the walk short.
    while (isShipPart(sea.at(first - byFirst, second - bySecond))) {
        first -= byFirst;
        second -= bySecond;
    }
    for (; isShipPart(sea.at(first, second)); first += byFirst, second += bySecond) {
        if (!visit(first, second))
            return false;
    }
    return true;
}

}  // namespace

bool isFreeForShip(int first, int second, const Sea& sea) {
    for (int f = first - 1; f <= first + 1; ++f) {
        for (int s = second - 1; s <= second + 1; ++s) {
            const uint8_t code = sea.at(f, s);
            if (code != kSeaWater && code != kSeaHit)
                return false;
        }
    }
    return true;
}

bool placeShip(int length, Sea& sea, SeaDraw draw) {
    bool placed = false;
    for (int attempt = 0; attempt < kPlacementTries && !placed; ++attempt) {
        // Drawn one after another, in this order, so that a test can place a fleet itself.
        const int a = draw() % 100;
        const int r1 = draw();
        const int r2 = draw();
        // The tens and units of a give two coordinates from 1 to 10, and comparing r1 with r2
        // decides which comes first: 47 gives (5, 8) or (8, 5).
        const int high = a / 10 + 1;
        const int low = a % 10 + 1;
        const int first = r1 <= r2 ? high : low;
        const int second = r1 <= r2 ? low : high;
        // A ship runs towards lower values, so a start of at least its length keeps it on the sea:
        // length 4 from 5 takes 5, 4, 3, 2. The second axis is tried only when the first fails.
        placed = first >= length && layShip(first, second, 1, 0, length, sea);
        if (!placed)
            placed = second >= length && layShip(first, second, 0, 1, length, sea);
    }
    // Makes the new ship an obstacle for those after it. After a failure there is nothing to turn,
    // as layShip took its cells back.
    for (uint8_t& code : sea.cells) {
        if (code == kSeaHit)
            code = kSeaIntact;
    }
    return placed;
}

bool placeFleet(Sea& sea, SeaDraw draw) {
    sea = Sea{};
    for (const int length : kFleetLengths) {
        // A failure leaves the ships already laid on the sea, so the caller must not play on it.
        if (!placeShip(length, sea, draw))
            return false;
    }
    return true;
}

bool hasIntactPart(const Sea& sea) {
    for (const uint8_t code : sea.cells) {
        if (code == kSeaIntact)
            return true;
    }
    return false;
}

// Expects the cell to be marked as hit already. A part with no ship part beside it is a whole ship
// of one cell.
bool checkSunk(int first, int second, Sea& sea) {
    const uint8_t above = sea.at(first - 1, second);
    const uint8_t below = sea.at(first + 1, second);
    const uint8_t left = sea.at(first, second - 1);
    const uint8_t right = sea.at(first, second + 1);
    if (!isShipPart(above) && !isShipPart(below) && !isShipPart(left) && !isShipPart(right)) {
        sea.at(first, second) = kSeaSunk;
        return true;
    }
    if (above == kSeaIntact || below == kSeaIntact || left == kSeaIntact || right == kSeaIntact)
        return false;
    const bool alongFirst = above == kSeaHit || below == kSeaHit;
    const int byFirst = alongFirst ? 1 : 0;
    const int bySecond = alongFirst ? 0 : 1;
    // Looking at the neighbours is not enough: with parts 3 and 4 hit and 5 intact, a shot at 3
    // sees only a hit beside it, and the walk finds 5.
    const bool allHit = walkShip(first, second, byFirst, bySecond, sea,
                                 [&](int f, int s) { return sea.at(f, s) == kSeaHit; });
    if (!allHit)
        return false;
    walkShip(first, second, byFirst, bySecond, sea, [&](int f, int s) {
        sea.at(f, s) = kSeaSunk;
        return true;
    });
    return true;
}

Shot fireAt(int first, int second, Sea& sea, bool markMiss) {
    uint8_t& code = sea.at(first, second);
    if (code == kSeaIntact) {
        code = kSeaHit;
        return checkSunk(first, second, sea) ? Shot::Sunk : Shot::Hit;
    }
    if (code != kSeaWater)
        return Shot::Repeated;
    // Without markMiss the cell stays water, so a later shot there counts as a miss again, not as
    // repeated.
    if (markMiss)
        code = kSeaMiss;
    return Shot::Missed;
}

// Looks only for hit and sunk cells, so intact parts do not influence the choice. After a hit at
// (4, 4), (5, 5) is ruled out, but (5, 4) stays, as the ship may go on there.
bool isCandidateTarget(int first, int second, const Sea& sea) {
    const uint8_t code = sea.at(first, second);
    if (code == kSeaHit || code == kSeaSunk)
        return false;
    for (int f = first - 1; f <= first + 1; ++f) {
        for (int s = second - 1; s <= second + 1; ++s) {
            const uint8_t near = sea.at(f, s);
            const bool corner = f != first && s != second;
            if (near == kSeaSunk || (corner && near == kSeaHit))
                return false;
        }
    }
    return true;
}

void stepToDeviceTarget(SeaCursor& cursor, const Sea& sea) {
    for (int step = 0; step < kSeaSize * kSeaSize; ++step) {
        // Moves on before testing, so the last target is not simply taken again. The first
        // coordinate runs fastest: (10, 3) leads to (1, 4), and (10, 10) to (1, 1). With no
        // candidate, the 100 steps end where they began.
        if (++cursor.first > kSeaSize) {
            cursor.first = 1;
            if (++cursor.second > kSeaSize)
                cursor.second = 1;
        }
        if (isCandidateTarget(cursor.first, cursor.second, sea))
            return;
    }
}

}  // namespace shell
