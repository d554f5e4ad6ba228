// orlam on a generated test root with a fixed seed: Ludo reached by its key from the main menu.
// One run sets up a game against the device, plays a few turns and leaves it saved; the other
// resumes a saved game, plays one move and saves it, then resumes it once more. Checked on the
// transcript (message N says "mN."), the sound cues and the save file's bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/random.h"
#include "shell/core/key_map.h"
#include "shell/games/ludo_board.h"
#include "shell/games/ludo_save.h"
#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"

namespace {

using shell::KeySlot;
using test::inOrder;
using test::press;
using test::pressSlot;
using Texts = std::vector<std::string>;

constexpr char kSaveFile[] = "FlashDisk/Vondrel_parametry/chinczyk.vdl";
constexpr char kErrorLog[] = "FlashDisk/Vondrel/Errors.log";
constexpr uint32_t kSeed = 12345;
constexpr int kAfterScriptMs = 60000;
constexpr int kPowerLatchExit = 90;
constexpr uint16_t kLudoKey = 0x0068;
constexpr char kMainMenu[] = "m172. m238.";

// The first throws after the seeding.
Texts throws(int count) {
    platform::seedRandom(kSeed);
    Texts out;
    for (int i = 0; i < count; ++i)
        out.push_back(std::to_string(1 + platform::randomValue() % 6));
    return out;
}

bool saidWith(const Texts& spoken, const std::string& start) {
    for (const std::string& text : spoken) {
        if (text.rfind(start, 0) == 0)
            return true;
    }
    return false;
}

Texts cueNames(const test::HarnessRun& r) {
    Texts out;
    for (const std::string& line : r.transcript) {
        if (line.rfind("cue\t", 0) != 0)
            continue;
        const std::size_t slash = line.find_last_of("\\/");
        const std::size_t name = slash == std::string::npos ? 4 : slash + 1;
        out.push_back(line.substr(name, line.find('\t', name) - name));
    }
    return out;
}

uint32_t intAt(const std::string& bytes, std::size_t at) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

std::string utf16Name(const std::string& name) {
    std::string out;
    for (char c : name)
        out += std::string{c, '\0'};
    return out + std::string(2, '\0');
}

class OrlamLudo : public ::testing::Test {
protected:
    OrlamLudo() { device.root().writeFile(test::kParameterFile, test::kTestVoiceParameters); }

    test::HarnessRun run(const std::string& keys) {
        const std::string script =
            std::string(test::kEverydayStart) + "wait 3000\n" + keys + test::switchOff();
        const test::HarnessRun r =
            test::runHarness(device, ORLAM,
                             {"--run-for", std::to_string(test::scriptMs(script) + kAfterScriptMs),
                              "--time-scale", "20", "--seed", std::to_string(kSeed)},
                             script, 120000);
        EXPECT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
        return r;
    }
    std::string errors() const {
        const std::string path = device.root().host(kErrorLog);
        return test::readHostFile(path);
    }

    const test::TestDevice device{{.testVoice = true}};
};

TEST_F(OrlamLudo, OnePlayerAgainstTheDeviceSetUpPlayedAndLeftSaved) {
    // The seed's first throws, for which the scenario is written: Ala 1 and the device 1 (Ala
    // starts, a higher throw only takes the lead); Ala 2, the device 4, Ala 3: nothing enters;
    // the device 6 enters a pawn and throws again, 4 moves it from 15 to 19.
    const Texts d = throws(7);
    ASSERT_EQ(d, (Texts{"1", "1", "2", "4", "3", "6", "4"}));
    // A file that is no save: said to be unreadable, not offered, and a game is set up.
    device.root().writeFile(kSaveFile, "not a game");
    const std::string keys = press(kLudoKey, 4000) + press('1', 3000) + test::typed("Ala", 800) +
                             pressSlot(KeySlot::kmConfirm, 2500) + press(' ', 8000) +
                             // Ala's throws; the device's turns after each take no key.
                             press(' ', 10000) + press(' ', 16000) +
                             pressSlot(KeySlot::kmBack, 2000) + pressSlot(KeySlot::kmYes, 3000) +
                             // Again: resumed as saved, left at once and saved once more.
                             press(kLudoKey, 4000) + pressSlot(KeySlot::kmYes, 5000) +
                             pressSlot(KeySlot::kmBack, 2000) + pressSlot(KeySlot::kmYes, 3000);
    const test::HarnessRun r = run(keys);
    EXPECT_TRUE(inOrder(r.spoken, {"m604.",       "m942.",      "m594.",
                                   "m595. 1",     "m596.",      "m598.",
                                   "1",           "TOLU 1",     "m599. Ala, TOLU",
                                   "m600. Ala",   "Ala m598.",  "2",
                                   "TOLU m598.",  "4",          "Ala m598.",
                                   "3",           "TOLU m598.", "6",
                                   "m601.",       "TOLU m598.", "4",
                                   "m585. m586.", "m582. 23",   "Ala m598.",
                                   "m576.",       kMainMenu}))
        << testing::PrintToString(r.spoken) << errors();
    // Each name apart, and no pawn said twice in a row.
    for (const std::string& text : r.spoken) {
        for (const char* pawn : {"m586.", "m587.", "m588.", "m589."})
            EXPECT_EQ(text.find(std::string(pawn) + " " + pawn), std::string::npos) << text;
    }
    // The second start resumes with Ala to play.
    EXPECT_TRUE(inOrder(r.spoken, {"m576.", kMainMenu, "m604.", "m577.", "m599. Ala, TOLU",
                                   "m600. Ala", "Ala m598.", "m576.", kMainMenu}))
        << testing::PrintToString(r.spoken);
    const Texts cues = cueNames(r);
    EXPECT_TRUE(inOrder(
        cues, {"chinczyk_poczatek.wav", "kostka.wav", "kostka.wav", "chinczyk_poczatek.wav"}))
        << testing::PrintToString(cues);
    EXPECT_EQ(std::count(cues.begin(), cues.end(), "kostka.wav"), 7);

    const std::string saved = device.root().readFile(kSaveFile);
    ASSERT_EQ(saved.size(), 2184u);
    EXPECT_EQ(saved.substr(0, 8), utf16Name("Ala"));
    EXPECT_EQ(saved.substr(544, 12), utf16Name("TOLU "));
    EXPECT_EQ(saved.substr(8, 512), std::string(512, '\0'));
    for (std::size_t pawn = 0; pawn < 4; ++pawn) {
        EXPECT_EQ(intAt(saved, 520 + 4 * pawn), 0u) << pawn;  // Ala's all at home
        EXPECT_EQ(intAt(saved, 544 + 520 + 4 * pawn), pawn == 0 ? 19u : 0u) << pawn;
    }
    EXPECT_EQ(intAt(saved, 536), 1u);
    EXPECT_EQ(intAt(saved, 544 + 536), 15u);
    EXPECT_EQ(intAt(saved, 2 * 544 + 536), 1u);
    EXPECT_EQ(intAt(saved, 2176), 1u);  // Ala to play
    EXPECT_EQ(intAt(saved, 2180), 1u);  // one player
    shell::LudoState game;
    EXPECT_TRUE(shell::parseLudoSave(saved, game));
}

// Ala (start 1: pawns on 25, 5, 10, 20) and Ola (start 15, all at home), Ala to play.
std::string fixtureSave(int pawnOne, bool finished, int current) {
    shell::LudoState game;
    game.playerCount = 2;
    game.currentPlayer = current;
    const std::u16string names[] = {u"Ala", u"Ola"};
    for (std::size_t p = 0; p < 2; ++p)
        std::copy(names[p].begin(), names[p].end(), game.players[p].name.begin());
    game.players[0].pawns = {pawnOne, 5, 10, 20};
    game.players[0].finished[0] = finished ? 1 : 0;
    game.players[1].startSquare = 15;
    return shell::ludoSaveBytes(game);
}

TEST_F(OrlamLudo, ASavedGameResumedPlayedOneMoveAndResumedAgain) {
    device.root().writeFile(kSaveFile, fixtureSave(25, false, 1));
    const int d1 = std::stoi(throws(1)[0]);
    const std::string next = d1 == 6 ? "Ala" : "Ola";
    const std::string keys = press(kLudoKey, 4000) + pressSlot(KeySlot::kmYes, 4000) +
                             press(' ', 4000) + press(' ', 4000) +
                             pressSlot(KeySlot::kmBack, 2000) + pressSlot(KeySlot::kmYes, 3000) +
                             press(kLudoKey, 4000) + pressSlot(KeySlot::kmYes, 4000) +
                             pressSlot(KeySlot::kmBack, 2000) + pressSlot(KeySlot::kmYes, 3000);
    const test::HarnessRun r = run(keys);
    const std::string progress = d1 <= 2 ? "m582. " + std::to_string(3 - d1) : "m603.";
    EXPECT_TRUE(inOrder(
        r.spoken, {"m604.", "m577.", "m599. Ala, Ola", "m600. Ala", "Ala m598.", std::to_string(d1),
                   "m585. m586. m587. m588. m589. m586.", progress, next + " m598.", "m576.",
                   kMainMenu, "m577.", "m600. " + next, "m576.", kMainMenu}))
        << testing::PrintToString(r.spoken) << errors();
    EXPECT_FALSE(saidWith(r.spoken, "m602.")) << testing::PrintToString(r.spoken);
    const std::string wanted =
        d1 <= 2 ? fixtureSave(25 + d1, false, 2) : fixtureSave(d1 - 3, true, d1 == 6 ? 1 : 2);
    EXPECT_EQ(device.root().readFile(kSaveFile), wanted);
}

// A save the game cannot read is said, never offered, and kept as chinczyk.vdl.bad; the new
// game is set up as with no save, and a set-up left unsaved leaves the file as it was.
TEST_F(OrlamLudo, ASaveThatCannotBeReadIsKeptAsBad) {
    const std::string damaged = "not a game\x01";
    device.root().writeFile(kSaveFile, damaged);
    // Two players asked for; the switch-off at the first name leaves the set-up unsaved.
    const test::HarnessRun r = run(press(kLudoKey, 4000) + press('2', 3000));
    EXPECT_TRUE(inOrder(r.spoken, {"m604.", "m942.", "m594.", "m595. 2", "m596."}))
        << testing::PrintToString(r.spoken);
    EXPECT_EQ(std::count(r.spoken.begin(), r.spoken.end(), "m577."), 0)
        << testing::PrintToString(r.spoken);
    EXPECT_EQ(device.root().readFile(std::string(kSaveFile) + ".bad"), damaged);
    EXPECT_EQ(device.root().readFile(kSaveFile), damaged);
}

}  // namespace
