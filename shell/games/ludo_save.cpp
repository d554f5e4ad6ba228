// Records field by field, so the file is the device's whatever the host's struct layout.

#include "shell/games/ludo_save.h"

#include "shell/games/game_save_file.h"

namespace shell {

namespace {

// Turns a Ludo game into a byte string and back, and hands the bytes to the shared game-save
// functions. Writing and reading walk the same fields in the same order, so a change to one side
// needs the same change to the other and to the size constants. Parsing checks the size first,
// then fills a local state that replaces the game only once the checks have passed.
void putInt(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Does no bounds check of its own and keeps only a reference: the caller must check the size first
// and keep the bytes alive.
class Reader {
public:
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}
    uint32_t take(int bytes) {
        uint32_t value = 0;
        // Without the unsigned char step a byte such as 0xFF could be sign-extended and fill the
        // higher bits of value.
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<uint32_t>(static_cast<unsigned char>(m_bytes[m_at++])) << (8 * i);
        return value;
    }
    int32_t takeInt() { return static_cast<int32_t>(take(4)); }

private:
    const std::string& m_bytes;
    std::size_t m_at = 0;
};

bool inRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

bool readRecord(Reader& in, LudoPlayer& record) {
    bool terminated = false;
    for (char16_t& unit : record.name) {
        unit = static_cast<char16_t>(in.take(2));
        terminated = terminated || unit == 0;
    }
    // A bad number only clears valid; reading goes on, so the next record starts at its own first
    // byte.
    bool valid = terminated;
    for (int32_t& pawn : record.pawns) {
        pawn = in.takeInt();
        valid = valid && inRange(pawn, 0, kLudoSquares);
    }
    record.startSquare = in.takeInt();
    valid = valid && inRange(record.startSquare, 1, kLudoSquares);
    for (uint8_t& finished : record.finished) {
        finished = static_cast<uint8_t>(in.take(1));
        valid = valid && finished <= 1;
    }
    return valid;
}

}  // namespace

std::string ludoSaveBytes(const LudoState& game) {
    std::string out;
    out.reserve(kLudoSaveBytes);
    for (const LudoPlayer& record : game.players) {
        bool ended = false;
        for (const char16_t unit : record.name) {
            ended = ended || unit == 0;
            putInt(out, ended ? 0 : unit, 2);
        }
        for (const int32_t pawn : record.pawns)
            putInt(out, static_cast<uint32_t>(pawn), 4);
        putInt(out, static_cast<uint32_t>(record.startSquare), 4);
        for (const uint8_t finished : record.finished)
            putInt(out, finished, 1);
    }
    putInt(out, static_cast<uint32_t>(game.currentPlayer), 4);
    putInt(out, static_cast<uint32_t>(game.playerCount), 4);
    return out;
}

bool parseLudoSave(const std::string& bytes, LudoState& game) {
    if (bytes.size() != kLudoSaveBytes)
        return false;
    LudoState read;
    Reader in(bytes);
    bool valid = true;
    // readRecord stands before && so that it runs for each record, even after a bad one.
    for (LudoPlayer& record : read.players)
        valid = readRecord(in, record) && valid;
    read.currentPlayer = in.takeInt();
    read.playerCount = in.takeInt();
    // A current player who takes no part would play a game of its own.
    const int turnPlayers = read.playerCount == 1 ? 2 : read.playerCount;
    // With a count of 1, current player 2 passes; with 3, players 1 to 3 pass.
    if (!valid || !inRange(read.playerCount, 1, kLudoPlayers) ||
        !inRange(read.currentPlayer, 1, turnPlayers))
        return false;
    // Only these three fields are taken over; anything else in game keeps its value.
    game.players = read.players;
    game.currentPlayer = read.currentPlayer;
    game.playerCount = read.playerCount;
    return true;
}

bool ludoSaveExists() {
    return gameSaveExists(kLudoSavePath);
}

std::string readLudoSave() {
    return readGameSave(kLudoSavePath, kLudoSaveBytes + 1);
}

bool writeLudoSave(const LudoState& game) {
    return writeGameSave(kLudoSavePath, ludoSaveBytes(game), "Ludo");
}

void deleteLudoSave() {
    deleteGameSave(kLudoSavePath);
}

}  // namespace shell
