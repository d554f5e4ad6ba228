// The board's questions over the four records.

#include "shell/games/ludo_board.h"

namespace shell {

namespace {
// Holds the single game state and answers questions about it by scanning the player records.
// Players and pawns are numbered from 1 but stored from 0, so each lookup subtracts one. A pawn's
// number is a track square only while its finished flag is 0, which is why the searches go through
// isPawnInPlay. In this table the row is the player count less one and the column the player less
// one.
constexpr std::array<std::array<int32_t, kLudoPlayers>, kLudoPlayers> kStartSquares = {{
    {1, 15, 1, 1},  // one player: the device plays player 2
    {1, 15, 1, 1},
    {1, 7, 14, 1},
    {1, 7, 14, 21},
}};
}  // namespace

LudoState& ludoState() {
    // Built on the first call and kept until the program ends, so references to it and its records
    // stay valid between turns.
    static LudoState state;
    return state;
}

void resetLudoPlayer(LudoPlayer& record) {
    // Ending the text at its first unit empties the name; the units after it keep their old
    // contents.
    record.name[0] = 0;
    record.pawns.fill(0);
    record.startSquare = 1;
    record.finished.fill(0);
}

LudoPlayer* ludoPlayerRecord(int player) {
    if (player < 1 || player > kLudoPlayers)
        return nullptr;
    return &ludoState().players[static_cast<std::size_t>(player - 1)];
}

int ludoTurnPlayers() {
    const int count = ludoState().playerCount;
    // With one player this gives 2, so the turn passes 1, 2, 1 between the person and the device.
    return count == 1 ? 2 : count;
}

void setLudoStartSquares(int players) {
    if (players < 1 || players > kLudoPlayers)
        return;
    const auto& squares = kStartSquares[static_cast<std::size_t>(players - 1)];
    // All four records are written, so a start square from an earlier game with more players does
    // not linger.
    for (int p = 0; p < kLudoPlayers; ++p)
        ludoState().players[static_cast<std::size_t>(p)].startSquare =
            squares[static_cast<std::size_t>(p)];
}

bool isPawnInPlay(const LudoPlayer& record, int pawn) {
    // The pawn number is not checked here: callers must pass 1..4.
    const auto i = static_cast<std::size_t>(pawn - 1);
    return record.finished[i] == 0 && record.pawns[i] >= 1 && record.pawns[i] <= kLudoSquares;
}

bool isPawnAtHome(const LudoPlayer& record, int pawn) {
    const auto i = static_cast<std::size_t>(pawn - 1);
    return record.finished[i] == 0 && record.pawns[i] == 0;
}

int pawnsInPlay(const LudoPlayer& record) {
    int count = 0;
    for (int pawn = 1; pawn <= kLudoPawns; ++pawn)
        count += isPawnInPlay(record, pawn) ? 1 : 0;
    return count;
}

int pawnsFinished(const LudoPlayer& record) {
    int count = 0;
    for (const uint8_t finished : record.finished)
        count += finished != 0 ? 1 : 0;
    return count;
}

int pawnsAtHome(const LudoPlayer& record) {
    return kLudoPawns - pawnsInPlay(record) - pawnsFinished(record);
}

int pawnOwnerAt(int square) {
    for (int player = 1; player <= kLudoPlayers; ++player) {
        const LudoPlayer& record = *ludoPlayerRecord(player);
        for (int pawn = 1; pawn <= kLudoPawns; ++pawn) {
            // A pawn finished in place 2 is passed over here, though its stored number equals
            // square 2.
            if (isPawnInPlay(record, pawn) &&
                record.pawns[static_cast<std::size_t>(pawn - 1)] == square)
                return player;
        }
    }
    return 0;
}

int startSquareOwner(int square) {
    for (int player = 1; player <= kLudoPlayers; ++player) {
        // Unused players also have start square 1, but the search meets player 1 first.
        if (ludoPlayerRecord(player)->startSquare == square)
            return player;
    }
    return 0;
}

int nextSquare(int square) {
    return square >= kLudoSquares ? 1 : square + 1;
}

int previousSquare(int square) {
    return square <= 1 ? kLudoSquares : square - 1;
}

int squaresToStart(const LudoPlayer& record, int pawn) {
    const int p = record.pawns[static_cast<std::size_t>(pawn - 1)];
    const int t = record.startSquare;
    // From square 5 to start 7 it is 2 squares; from 26 to start 1 it is 1 - 26 + 27 = 2, across
    // the end of the track.
    return p < t ? t - p : t - p + kLudoSquares;
}

}  // namespace shell
