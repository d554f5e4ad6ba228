// The Ludo board: four players' records (name, pawns, start square, finished flags), the game's
// numbers, and the questions asked of the board. Talking and keys are others'.
#pragma once

#include <array>
#include <cstdint>

namespace shell {

constexpr int kLudoPlayers = 4;
constexpr int kLudoPawns = 4;
constexpr int kLudoSquares = 27;
constexpr int kLudoNameUnits = 260;
constexpr int kLudoFinishPlaces = 4;
// The device's name in a one-player game, as it is spoken and saved.
constexpr char16_t kLudoDeviceName[] = u"TOLU ";

struct LudoPlayer {
    std::array<char16_t, kLudoNameUnits> name{};  // zero-terminated
    // Not finished: 0 at home, 1..27 the track square; finished: the finish place 0..3.
    std::array<int32_t, kLudoPawns> pawns{};
    int32_t startSquare = 1;
    std::array<uint8_t, kLudoPawns> finished{};  // 1 once the pawn has finished
};

struct LudoState {
    std::array<LudoPlayer, kLudoPlayers> players;
    int32_t playerCount = 1;    // 1..4; one player plays against the device (player 2)
    int32_t currentPlayer = 1;  // 1..4
    bool devicePlays = false;   // the device's turn in a one-player game
    int32_t deviceTries = 0;    // the pawns the device has yet to try this throw
    bool backPressed = false;   // back answered a question or the pawn choice this turn
};

// The one game the application plays.
LudoState& ludoState();

// Name emptied, pawns at home, start square 1, nothing finished.
void resetLudoPlayer(LudoPlayer& record);
// Player 1..4's record; null for other numbers.
LudoPlayer* ludoPlayerRecord(int player);
// The players taking turns: the device plays player 2 when there is one player.
int ludoTurnPlayers();
// Start squares for 1..4 players (1, then 15; or 1, 7, 14; or 1, 7, 14, 21); the others keep 1.
void setLudoStartSquares(int players);

bool isPawnInPlay(const LudoPlayer& record, int pawn);  // pawn 1..4
bool isPawnAtHome(const LudoPlayer& record, int pawn);
int pawnsInPlay(const LudoPlayer& record);
int pawnsFinished(const LudoPlayer& record);
int pawnsAtHome(const LudoPlayer& record);  // 4 - in play - finished

// The first player, 1..4, with an unfinished pawn on the square; 0 for none.
int pawnOwnerAt(int square);
// The first player, 1..4, whose start square it is; 0 for none.
int startSquareOwner(int square);

// The square after / before on the circular track.
int nextSquare(int square);
int previousSquare(int square);
// Squares to go from the pawn's square to the start square (27 standing on it).
int squaresToStart(const LudoPlayer& record, int pawn);

}  // namespace shell
