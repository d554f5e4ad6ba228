// chinczyk.vdl of any bytes, read from the device as the game reads it: a save taken holds only
// numbers in range and terminated names and writes back as it reads; one refused leaves the game
// as it was.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/games/ludo_save.h"
#include "tests/fuzz/root_file.h"

namespace {

bool inRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

bool wellFormed(const shell::LudoState& game) {
    bool valid = inRange(game.playerCount, 1, shell::kLudoPlayers) &&
                 inRange(game.currentPlayer, 1, game.playerCount == 1 ? 2 : game.playerCount);
    for (const shell::LudoPlayer& record : game.players) {
        bool terminated = false;
        for (char16_t unit : record.name)
            terminated = terminated || unit == 0;
        valid = valid && terminated && inRange(record.startSquare, 1, shell::kLudoSquares);
        for (int32_t pawn : record.pawns)
            valid = valid && inRange(pawn, 0, shell::kLudoSquares);
        for (uint8_t finished : record.finished)
            valid = valid && finished <= 1;
    }
    return valid;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::TempRoot root("ludo-save");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::putRootFile(root, "Flashdisk/Vondrel_parametry/chinczyk.vdl", bytes);
    fuzz::require(shell::ludoSaveExists());
    const std::string read = shell::readLudoSave();
    fuzz::require(read == bytes.substr(0, shell::kLudoSaveBytes + 1));

    shell::LudoState game;
    game.players[0].name[0] = u'A';
    const std::string before = shell::ludoSaveBytes(game);
    if (!shell::parseLudoSave(read, game)) {
        fuzz::require(shell::ludoSaveBytes(game) == before);
        return 0;
    }
    fuzz::require(read.size() == shell::kLudoSaveBytes && wellFormed(game));
    const std::string saved = shell::ludoSaveBytes(game);
    fuzz::require(saved.size() == shell::kLudoSaveBytes);
    // Only the units after a name's end may differ: they are written as zeros.
    for (std::size_t i = 0; i < saved.size(); ++i)
        fuzz::require(saved[i] == read[i] || saved[i] == 0);
    shell::LudoState again;
    fuzz::require(shell::parseLudoSave(saved, again) && shell::ludoSaveBytes(again) == saved);
    return 0;
}
