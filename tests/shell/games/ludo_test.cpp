// Ludo over scripted keys and a fake speech manager ("message N" for a message waited for, "text T"
// for a composed line): the moves' rules, entering and capturing, the device's choice, the walk
// around a pawn, the winner, and the save file with its checks and its power-cut loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/core/shell_state.h"
#include "shell/games/ludo_app.h"
#include "shell/games/ludo_board.h"
#include "shell/games/ludo_moves.h"
#include "shell/games/ludo_save.h"
#include "shell/games/ludo_talk.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/shell/system/app_fakes.h"
#include "tests/support/power_cut_loop.h"
#include "tests/support/temp_device_root.h"

namespace {

using Lines = std::vector<std::string>;
using shell::KeySlot;
using shell::LudoPlayer;
using test::g_app;

constexpr char kSaveFile[] = "FlashDisk/Vondrel_parametry/chinczyk.vdl";

int key(KeySlot slot) {
    return shell::shellState().keyMap.slot(slot);
}

LudoPlayer& player(int number) {
    return *shell::ludoPlayerRecord(number);
}

void setName(int number, const std::u16string& name) {
    player(number).name.fill(0);
    std::copy(name.begin(), name.end(), player(number).name.begin());
}

// Ala (start 1) and Ola (start 15); every pawn at home, Ala to play.
void twoPlayers() {
    shell::ludoState() = shell::LudoState{};
    shell::ludoState().playerCount = 2;
    shell::setLudoStartSquares(2);
    setName(1, u"Ala");
    setName(2, u"Ola");
}

void place(int number, std::vector<int> squares, std::vector<int> finished = {}) {
    for (std::size_t i = 0; i < squares.size(); ++i)
        player(number).pawns[i] = squares[i];
    for (std::size_t i = 0; i < finished.size(); ++i)
        player(number).finished[i] = static_cast<uint8_t>(finished[i]);
}

class Ludo : public testing::Test {
protected:
    Ludo() {
        root.makeFolder("FlashDisk/Vondrel_parametry");
        twoPlayers();
    }
    ~Ludo() override { shell::ludoState() = shell::LudoState{}; }

    test::AppFakesScope fakes;
    test::TempDeviceRoot root;
};

TEST_F(Ludo, MovesAlongTheTrackIntoTheFinishPlaces) {
    struct Case {
        int who;
        int from;
        int steps;
        int heldPlace;  // a finished pawn of the same player there (-1 none)
        bool moved;
        int to;
        bool finished;
    };
    const Case cases[] = {
        {2, 26, 3, -1, true, 2, false},    // past 27 onto square 2
        {1, 26, 3, -1, true, 1, true},     // over the start square: place 1
        {1, 26, 6, -1, false, 26, false},  // place 4 is past the last
        {1, 26, 5, -1, true, 3, true},
        {1, 26, 2, -1, true, 0, true},    // exactly onto the start square: place 0
        {1, 26, 3, 1, false, 26, false},  // place 1 held
        {2, 12, 4, -1, true, 1, true},    // before the start square, no wrap
        {2, 12, 2, -1, true, 14, false},
        {1, 1, 6, -1, true, 7, false},  // just entered: a whole circuit ahead
    };
    for (const Case& c : cases) {
        twoPlayers();
        place(c.who, {c.from, 0, 0, c.heldPlace < 0 ? 0 : c.heldPlace},
              {0, 0, 0, c.heldPlace < 0 ? 0 : 1});
        const std::string what = std::to_string(c.who) + " from " + std::to_string(c.from) +
                                 " by " + std::to_string(c.steps);
        EXPECT_EQ(shell::movePawn(c.who, 1, c.steps), c.moved ? 1 : 0) << what;
        EXPECT_EQ(player(c.who).pawns[0], c.to) << what;
        EXPECT_EQ(player(c.who).finished[0] != 0, c.finished) << what;
    }
    EXPECT_TRUE(g_app.spoken.empty());
}

TEST_F(Ludo, StartSquaresFollowTheNumberOfPlayers) {
    using Squares = std::vector<int>;
    const std::pair<int, Squares> cases[] = {
        {1, {1, 15, 1, 1}}, {2, {1, 15, 1, 1}}, {3, {1, 7, 14, 1}}, {4, {1, 7, 14, 21}}};
    for (const auto& [players, wanted] : cases) {
        shell::setLudoStartSquares(players);
        Squares squares;
        for (int p = 1; p <= 4; ++p)
            squares.push_back(player(p).startSquare);
        EXPECT_EQ(squares, wanted) << players;
        EXPECT_EQ(shell::startSquareOwner(wanted[1]), wanted[1] == 1 ? 1 : 2);
    }
    EXPECT_EQ(shell::startSquareOwner(2), 0);
    EXPECT_EQ(shell::ludoPlayerRecord(0), nullptr);
    EXPECT_EQ(shell::ludoPlayerRecord(5), nullptr);
}

TEST_F(Ludo, LandingOnAPawnIsRefusedForOnesOwnAndAskedForAnOpponent) {
    place(1, {5, 8});
    place(2, {11});
    EXPECT_EQ(shell::movePawn(1, 1, 3), 0);  // onto Ala's own pawn 2
    EXPECT_TRUE(g_app.spoken.empty());
    // Onto Ola's: asked; anything but yes refuses, yes captures her pawn and moves.
    g_app.keys = {'x', key(KeySlot::kmYes)};
    EXPECT_EQ(shell::movePawn(1, 2, 3), 0);
    EXPECT_EQ(player(2).pawns[0], 11);
    EXPECT_EQ(shell::movePawn(1, 2, 3), 1);
    EXPECT_EQ(player(1).pawns[1], 11);
    EXPECT_EQ(player(2).pawns[0], 0);
    EXPECT_EQ(g_app.spoken, (Lines{"message 592", "message 592", "text m590. Ola"}));
    EXPECT_EQ(shell::capturePawnAt(20), 0);
}

TEST_F(Ludo, EnteringAskOnlyWithPawnsInPlayAndRefusesOntoOnesOwn) {
    // A 1 with every pawn at home enters at once.
    shell::playLudoThrow(1);
    EXPECT_EQ(player(1).pawns[0], 1);
    EXPECT_EQ(g_app.spoken, (Lines{"message 601"}));

    // A 6 with a pawn in play asks first; the own pawn on the start square refuses the entry and
    // the throw moves a pawn instead.
    g_app.spoken.clear();
    g_app.keys = {key(KeySlot::kmYes), ' '};
    shell::playLudoThrow(6);
    EXPECT_EQ(player(1).pawns[0], 7);
    EXPECT_EQ(g_app.spoken,
              (Lines{"message 591", "message 593", "text m585. m586.", "text m582. 21"}));

    // Ola enters onto Ala's pawn on square 15: no question about entering, one about capturing.
    place(1, {15});
    shell::ludoState().currentPlayer = 2;
    g_app.spoken.clear();
    g_app.keys = {key(KeySlot::kmYes)};
    shell::playLudoThrow(1);
    EXPECT_EQ(player(1).pawns[0], 0);
    EXPECT_EQ(player(2).pawns[0], 15);
    EXPECT_EQ(g_app.spoken, (Lines{"message 592", "text m590. Ala", "message 601"}));

    // Declining the entry moves a pawn; with none at home nothing is asked and no one captured.
    g_app.spoken.clear();
    g_app.keys = {'n', ' '};
    shell::playLudoThrow(6);
    EXPECT_EQ(player(2).pawns[0], 21);
    place(2, {21, 3}, {0, 1, 1, 1});
    place(1, {15});
    g_app.spoken.clear();
    g_app.keys = {' '};
    shell::playLudoThrow(1);
    EXPECT_EQ(player(1).pawns[0], 15);
    EXPECT_EQ(player(2).pawns[0], 22);
    EXPECT_EQ(g_app.spoken, (Lines{"text m585. m586.", "text m582. 20"}));
}

TEST_F(Ludo, TheDeviceTriesItsLastPawnFirstAndPassesAfterRefusals) {
    shell::ludoState().playerCount = 1;
    shell::ludoState().currentPlayer = 2;
    shell::ludoState().devicePlays = true;
    // Pawns 1 and 2 need places 3 and 2 with a 6, and both are held.
    place(2, {12, 11, 2, 3}, {0, 0, 1, 1});
    g_app.keys = {' '};
    shell::playLudoThrow(6);
    EXPECT_EQ(g_app.spoken, (Lines{"text m585. m586. m587.", "message 602",
                                   "text m585. m586. m587. m586.", "message 602"}));
    EXPECT_EQ(g_app.keys.size(), 1u);  // no key read
    // A throw that fits moves the last pawn.
    g_app.spoken.clear();
    shell::playLudoThrow(2);
    EXPECT_EQ(player(2).pawns[1], 13);
    EXPECT_EQ(g_app.spoken, (Lines{"text m585. m586. m587.", "text m582. 2"}));
}

TEST_F(Ludo, APersonChoosesWithPreviousNextAndBackPasses) {
    place(1, {3, 0, 9, 12});
    g_app.keys = {key(KeySlot::kmNext), key(KeySlot::kmNext), key(KeySlot::kmNext),
                  key(KeySlot::kmPrevious), key(KeySlot::kmConfirm)};
    EXPECT_EQ(shell::choosePawn(player(1)), 3);
    EXPECT_EQ(g_app.spoken, (Lines{"text m585. m586. m588. m589. m586.", "text m588.", "text m589.",
                                   "text m589.", "text m588."}));
    g_app.keys = {key(KeySlot::kmBack)};
    EXPECT_EQ(shell::choosePawn(player(1)), 0);
    EXPECT_TRUE(shell::ludoState().backPressed);
    // A sleep request (the script run dry) gives no pawn either.
    EXPECT_EQ(shell::choosePawn(player(1)), 0);
    EXPECT_EQ(shell::choosePawn(player(2)), 0);  // none in play
}

TEST_F(Ludo, TheWalkTellsWhatLiesAheadAndBehind) {
    // Ola's pawn on 27: square 1 (Ala's start square, Ala's pawn) is 1 ahead, Ala's pawn on 3 is
    // 3 ahead; Ala's pawn on 24 is 3 behind.
    place(2, {27});
    place(1, {1, 3, 24});
    shell::describePawnSurroundings(player(2), 1);
    EXPECT_EQ(g_app.spoken, (Lines{"text m582. 15", "text Ala m583. 1", "text m608. Ala m583. 1",
                                   "text Ala m583. 3", "message 584", "text Ala m583. 3"}));
    // A pawn at home has no walk; 'i' in the choice walks the current pawn.
    g_app.spoken.clear();
    shell::describePawnSurroundings(player(2), 2);
    EXPECT_TRUE(g_app.spoken.empty());
    place(1, {0, 0, 0, 0});
    g_app.keys = {'i', ' '};
    EXPECT_EQ(shell::choosePawn(player(2)), 1);
    EXPECT_EQ(g_app.spoken,
              (Lines{"text m585. m586.", "text m582. 15", "text m608. Ala m583. 1", "text m586."}));
}

TEST_F(Ludo, TheWinnersMessageFollowsASmallFinalA) {
    const std::pair<std::u16string, std::string> cases[] = {{u"Ala", "text m859. Ala"},
                                                            {u"OLA", "text m607. OLA"},
                                                            {u"TOLU ", "text m607. TOLU "},
                                                            {u"", "text m607."}};
    for (const auto& [name, said] : cases) {
        g_app.spoken.clear();
        setName(1, name);
        shell::speakLudoWinner(player(1));
        EXPECT_EQ(g_app.spoken, Lines{said});
    }
    place(1, {4, 0, 2}, {0, 0, 1});
    shell::speakPlayerStatus(player(1));
    EXPECT_EQ(g_app.spoken.back(), "text m605. 1 m606. 1");
}

// Ala (start 1: pawns 25, 5, 10, 20) and Ola (start 15, all at home), Ala to play.
std::string fixtureSave() {
    twoPlayers();
    place(1, {25, 5, 10, 20});
    return shell::ludoSaveBytes(shell::ludoState());
}

uint32_t intAt(const std::string& bytes, std::size_t at) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

TEST_F(Ludo, TheSaveHoldsTheRecordsFieldByFieldAndOnlyAWholeOneIsTaken) {
    setName(1, u"Alicja");
    player(1).name[3] = 0;  // what follows the terminator is written as zeros
    place(1, {25, 5, 10, 20}, {0, 0, 0, 1});
    shell::ludoState().currentPlayer = 2;
    const std::string bytes = shell::ludoSaveBytes(shell::ludoState());
    ASSERT_EQ(bytes.size(), 2184u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("A\0l\0i\0\0\0", 8));
    EXPECT_EQ(bytes.substr(8, 512), std::string(512, '\0'));
    EXPECT_EQ(intAt(bytes, 520), 25u);
    EXPECT_EQ(intAt(bytes, 532), 20u);
    EXPECT_EQ(intAt(bytes, 536), 1u);
    EXPECT_EQ(bytes.substr(540, 4), std::string("\0\0\0\1", 4));
    EXPECT_EQ(intAt(bytes, 544 + 536), 15u);
    EXPECT_EQ(intAt(bytes, 2176), 2u);
    EXPECT_EQ(intAt(bytes, 2180), 2u);
    shell::LudoState read;
    ASSERT_TRUE(shell::parseLudoSave(bytes, read));
    EXPECT_EQ(shell::ludoSaveBytes(read), bytes);

    auto patched = [&](std::size_t at, uint32_t value) {
        std::string copy = bytes;
        for (std::size_t i = 0; i < 4; ++i)
            copy[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return copy;
    };
    std::string unterminated = bytes;
    for (std::size_t i = 0; i < 520; i += 2)
        unterminated[i] = 'x';
    std::string badFlag = bytes;
    badFlag[541] = 2;
    const std::pair<const char*, std::string> bad[] = {
        {"short", bytes.substr(0, 2183)},
        {"long", bytes + '\0'},
        {"empty", ""},
        {"players 0", patched(2180, 0)},
        {"players 5", patched(2180, 5)},
        {"current 0", patched(2176, 0)},
        {"current 3 of 2", patched(2176, 3)},
        {"current -1", patched(2176, 0xFFFFFFFF)},
        {"pawn 28", patched(528, 28)},
        {"pawn -1", patched(524, 0xFFFFFFFF)},
        {"start 0", patched(544 + 536, 0)},
        {"start 28", patched(536, 28)},
        {"finished 2", badFlag},
        {"unterminated name", unterminated},
    };
    for (const auto& [what, file] : bad) {
        shell::LudoState untouched;
        EXPECT_FALSE(shell::parseLudoSave(file, untouched)) << what;
        EXPECT_EQ(untouched.players[0].name[0], 0) << what;
    }
    // One player against the device may be saved with the device to play.
    shell::LudoState one;
    EXPECT_TRUE(shell::parseLudoSave(patched(2180, 1), one));
}

TEST_F(Ludo, ABadSaveIsSaidNotOfferedAndAWholeOneGoesWhenDeclined) {
    const std::string shortSave = fixtureSave().substr(0, 2000);
    root.writeFile(kSaveFile, shortSave);
    g_app.keys = {key(KeySlot::kmBack)};
    shell::runLudo();
    EXPECT_EQ(g_app.spoken, (Lines{"message 604", "message 942", "message 594"}));
    EXPECT_EQ(root.readFile(kSaveFile), shortSave);
    EXPECT_EQ(root.readFile(std::string(kSaveFile) + ".bad"), shortSave);
    root.writeFile(kSaveFile, fixtureSave());
    g_app.spoken.clear();
    g_app.keys = {'x', key(KeySlot::kmBack)};
    shell::runLudo();
    EXPECT_EQ(g_app.spoken, (Lines{"message 604", "message 577", "message 594"}));
    EXPECT_FALSE(root.exists(kSaveFile));
}

TEST_F(Ludo, ASleepRequestAtThePawnChoiceEndsTheTurnAndSaves) {
    // Every pawn of Ala's is in play, so whatever the throw the choice is asked.
    root.writeFile(kSaveFile, fixtureSave());
    g_app.keys = {key(KeySlot::kmYes), ' '};
    shell::runLudo();
    ASSERT_GE(g_app.spoken.size(), 5u);
    EXPECT_EQ(g_app.spoken.back(), "text m585. m586. m587. m588. m589. m586.");
    // Saved as it was resumed: nothing moved, Ala still to play.
    EXPECT_EQ(root.readFile(kSaveFile), fixtureSave());
}

TEST_F(Ludo, AtThePromptIGivesTheStatusAndHelpThrowsOnceClosed) {
    root.writeFile(kSaveFile, fixtureSave());
    test::ErrorLogCapture errors;  // no help viewer here: logged, and the game goes on
    g_app.keys = {key(KeySlot::kmYes), 'i', 'i', key(KeySlot::kmHelp), key(KeySlot::kmBack)};
    shell::runLudo();
    const Lines& spoken = g_app.spoken;
    ASSERT_GE(spoken.size(), 9u);
    EXPECT_EQ(Lines(spoken.begin(), spoken.begin() + 7),
              (Lines{"message 604", "message 577", "text m599. Ala, Ola", "text m600. Ala",
                     "text Ala m598.", "text Ala m605. 4 m606. 0", "text Ala m605. 4 m606. 0"}));
    // The throw's digit, then the choice, left with back: the turn passes and the game asks to
    // save (the script's end, a sleep request, saves).
    EXPECT_EQ(spoken[8], "text m585. m586. m587. m588. m589. m586.");
    EXPECT_EQ(spoken.back(), "message 576");
    EXPECT_FALSE(errors.lines().empty());
    EXPECT_EQ(root.readFile(kSaveFile).size(), 2184u);
}

TEST_F(Ludo, ALudoSaveThatFailsIsLoggedNotLost) {
    test::ErrorLogCapture errors;
    std::filesystem::remove_all(root.host("FlashDisk/Vondrel_parametry"));
    EXPECT_FALSE(shell::writeLudoSave(shell::ludoState()));
    ASSERT_EQ(errors.lines().size(), 1u);
    EXPECT_NE(errors.lines()[0].find("Cannot save the Ludo game"), std::string::npos);
}

TEST_F(Ludo, APowerCutDuringALudoSaveLeavesTheOldOrTheNewGame) {
    const std::string oldVersion = fixtureSave();
    place(2, {15, 3});
    shell::ludoState().currentPlayer = 2;
    const std::string newVersion = shell::ludoSaveBytes(shell::ludoState());
    test::PowerCutLoop loop;
    loop.run = test::forkedSave([] { return shell::writeLudoSave(shell::ludoState()); });
    loop.restoreOld = [&] { root.writeFile(kSaveFile, oldVersion); };
    loop.readBack = [] { return test::readDeviceFile(shell::kLudoSavePath); };
    loop.oldVersion = oldVersion;
    loop.newVersion = newVersion;
    loop.listedFolders = {u"\\Flashdisk\\Vondrel_parametry"};
    const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, first "
                                        << (outcome.faults.empty() ? "" : outcome.faults[0]);
    EXPECT_GT(outcome.readOld, 0u);
    EXPECT_EQ(outcome.bytesWritten, 2184u);
}

}  // namespace
