// Battleship through orlam on a generated test root with a fixed seed, reached by its hot key
// from the main menu: the fleets lie where the placement over that seed puts them, so the test
// knows a one-cell ship to sink and the cells the device shoots at. Checked on the transcript's
// spoken texts and sound cues in one order (message N says "mN.", a cue is "cue <file>").

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/random.h"
#include "shell/core/key_map.h"
#include "shell/games/battleship_app.h"
#include "shell/games/battleship_sea.h"
#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"

namespace {

using shell::KeySlot;
using test::inOrder;
using test::press;
using test::pressSlot;
using Texts = std::vector<std::string>;

constexpr uint32_t kSeed = 12345;
constexpr int kMoveMs = 600;  // a cell's name is short
constexpr uint16_t kBattleshipKey = 0x0042;
constexpr int kStatusWhenScriptDone = 3;
constexpr char kErrorLog[] = "FlashDisk/Vondrel/Errors.log";

// The transcript as one list: say lines by their text, cue lines as "cue <file name>".
Texts events(const test::HarnessRun& r) {
    Texts out;
    for (const std::string& line : r.transcript) {
        const std::size_t end = line.find('\t', 4);
        if (line.rfind("cue\t", 0) == 0) {
            const std::size_t slash = line.find_last_of("\\/", end);
            out.push_back("cue " + line.substr(slash + 1, end - slash - 1));
        } else if (line.rfind("say\t", 0) == 0) {
            std::string text = line.substr(line.find('\t', line.find('\t', end + 1)) + 1);
            // The transcript writes a final CR as \r.
            if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\\r") == 0)
                text.resize(text.size() - 2);
            out.push_back(text);
        }
    }
    return out;
}

std::string cellName(int first, int second) {
    return std::string(1, static_cast<char>('a' + second - 1)) + " " + std::to_string(first);
}

// The device's next shot at its fleet: the cell's name and the cues after the shot.
Texts deviceShot(shell::SeaCursor& cursor, shell::Sea& sea) {
    shell::stepToDeviceTarget(cursor, sea);
    const shell::Shot shot = shell::fireAt(cursor.first, cursor.second, sea, false);
    Texts out = {cellName(cursor.first, cursor.second), "cue strzal.wav"};
    if (shot == shell::Shot::Missed)
        out.push_back("cue nietrafiony.wav");
    else
        out.push_back("cue trafiony.wav");
    if (shot == shell::Shot::Sunk)
        out.push_back("cue zatopiony.wav");
    return out;
}

TEST(OrlamBattleship, AOneCellShipSunkTheDeviceAnswersAndRepeatedShotsAreNone) {
    const test::TestDevice device{{.testVoice = true}};
    device.root().writeFile(test::kParameterFile, test::kTestVoiceParameters);
    platform::seedRandom(kSeed);
    shell::Sea first, second;
    ASSERT_TRUE(shell::placeBothFleets(first, second));
    // The human shoots at the second fleet: its first one-cell ship in reading order.
    int shipFirst = 0, shipSecond = 0;
    for (int s = 1; s <= 10 && shipFirst == 0; ++s) {
        for (int f = 1; f <= 10 && shipFirst == 0; ++f) {
            const auto intact = [&](int df, int ds) {
                return second.at(f + df, s + ds) == shell::kSeaIntact;
            };
            if (intact(0, 0) && !intact(-1, 0) && !intact(1, 0) && !intact(0, -1) && !intact(0, 1))
                shipFirst = f, shipSecond = s;
        }
    }
    ASSERT_NE(shipFirst, 0);
    // Beside a ship is always water.
    const int waterFirst = shipFirst < 10 ? shipFirst + 1 : shipFirst - 1;

    std::string keys = press(kBattleshipKey, 4000) + pressSlot(KeySlot::kmYes, kMoveMs);
    Texts moves;
    for (int f = 2; f <= shipFirst; ++f) {
        keys += pressSlot(KeySlot::kmNext, kMoveMs);
        moves.push_back(cellName(f, 1));
    }
    for (int s = 2; s <= shipSecond; ++s) {
        keys += pressSlot(KeySlot::kmDown, kMoveMs);
        moves.push_back(cellName(shipFirst, s));
    }
    keys += press(' ', 5000) + press(' ', 600) +
            pressSlot(waterFirst > shipFirst ? KeySlot::kmNext : KeySlot::kmPrevious, kMoveMs) +
            press(' ', 5000) + pressSlot(KeySlot::kmBack, 1000);
    const std::string script = std::string(test::kEverydayStart) + "wait 3000\n" + keys;
    std::vector<std::string> args = test::endWhenScriptDone(script);
    args.insert(args.end(), {"--time-scale", "20", "--seed", std::to_string(kSeed)});
    const test::HarnessRun r = test::runHarness(device, ORLAM, args, script, 120000);
    EXPECT_EQ(r.program.status, kStatusWhenScriptDone) << r.program.err;
    const Texts heard = events(r);
    const std::string errors =
        device.root().exists(kErrorLog) ? device.root().readFile(kErrorLog) : std::string();

    shell::SeaCursor deviceCursor;
    Texts wanted = {"cue syrena.wav", "m691.", "m687.", "m689."};
    wanted.insert(wanted.end(), moves.begin(), moves.end());
    wanted.insert(wanted.end(),
                  {"cue strzal.wav", "cue trafiony.wav", "cue zatopiony.wav", "m690."});
    for (const std::string& t : deviceShot(deviceCursor, first))
        wanted.push_back(t);
    // The wreck again is no shot: its cue alone; then water beside it, missed.
    wanted.insert(wanted.end(), {"m689.", "cue wrak.wav", cellName(waterFirst, shipSecond),
                                 "cue strzal.wav", "cue nietrafiony.wav", "m690."});
    for (const std::string& t : deviceShot(deviceCursor, first))
        wanted.push_back(t);
    wanted.insert(wanted.end(), {"m689.", "m172. m238."});
    EXPECT_TRUE(inOrder(heard, wanted)) << testing::PrintToString(heard) << errors;
    // One shot each time: two of the human's, two of the device's.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "cue strzal.wav"), 4)
        << testing::PrintToString(heard);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "m690."), 2);
}

}  // namespace
