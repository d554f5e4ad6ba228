// Battleship: the fleet's placement, sinking and the device's targeting as rules, then the
// turns and the whole game over scripted keys, a fake speech manager ("message N", "text T")
// and short cue files whose plays the transcript lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/wav_file.h"
#include "platform/base/random.h"
#include "platform/logs/transcript.h"
#include "shell/core/shell_state.h"
#include "shell/games/battleship_app.h"
#include "shell/games/battleship_sea.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/shell/system/app_fakes.h"
#include "tests/support/temp_device_root.h"

namespace {

using Lines = std::vector<std::string>;
using shell::KeySlot;
using shell::Sea;
using shell::SeaCursor;
using test::g_app;
using Cell = std::pair<int, int>;  // first, second coordinate

// ---- rules ----

std::vector<Cell> cellsOf(const Sea& sea, uint8_t code) {
    std::vector<Cell> cells;
    for (int f = 1; f <= shell::kSeaSize; ++f) {
        for (int s = 1; s <= shell::kSeaSize; ++s) {
            if (sea.at(f, s) == code)
                cells.emplace_back(f, s);
        }
    }
    return cells;
}

// The ships' lengths, longest first, when every group of parts touching even at a corner is one
// straight unbroken line; an empty list otherwise.
std::vector<int> straightShips(const Sea& sea) {
    std::vector<int> lengths;
    std::vector<bool> seen(sea.cells.size());
    for (const Cell& start : cellsOf(sea, shell::kSeaIntact)) {
        const auto index = [](int f, int s) { return static_cast<std::size_t>(f * 12 + s); };
        if (seen[index(start.first, start.second)])
            continue;
        std::vector<Cell> group;
        std::vector<Cell> open = {start};
        seen[index(start.first, start.second)] = true;
        while (!open.empty()) {
            const Cell c = open.back();
            open.pop_back();
            group.push_back(c);
            for (int f = c.first - 1; f <= c.first + 1; ++f) {
                for (int s = c.second - 1; s <= c.second + 1; ++s) {
                    if (sea.at(f, s) == shell::kSeaIntact && !seen[index(f, s)]) {
                        seen[index(f, s)] = true;
                        open.emplace_back(f, s);
                    }
                }
            }
        }
        std::sort(group.begin(), group.end());
        const int n = static_cast<int>(group.size());
        const bool column = group.front().second == group.back().second &&
                            group.back().first - group.front().first == n - 1;
        const bool row = group.front().first == group.back().first &&
                         group.back().second - group.front().second == n - 1;
        if (!column && !row)
            return {};
        lengths.push_back(n);
    }
    std::sort(lengths.rbegin(), lengths.rend());
    return lengths;
}

TEST(BattleshipRules, EveryFleetOverAThousandSeedsIsWholeStraightAndApart) {
    const std::vector<int> fleet(shell::kFleetLengths.begin(), shell::kFleetLengths.end());
    for (uint32_t seed = 1; seed <= 1000; ++seed) {
        platform::seedRandom(seed);
        Sea seas[2];
        for (Sea& sea : seas) {
            ASSERT_TRUE(shell::placeFleet(sea)) << seed;
            EXPECT_EQ(straightShips(sea), fleet) << "seed " << seed;
            EXPECT_EQ(cellsOf(sea, shell::kSeaIntact).size(), 20u) << "seed " << seed;
            for (int i = 0; i < 12; ++i) {
                const bool borderEmpty = sea.at(0, i) == 0 && sea.at(11, i) == 0 &&
                                         sea.at(i, 0) == 0 && sea.at(i, 11) == 0;
                ASSERT_TRUE(borderEmpty) << "seed " << seed;
            }
        }
    }
}

std::deque<int> g_draws;

int scriptedDraw() {
    const int value = g_draws.front();
    g_draws.pop_front();
    return value;
}

TEST(BattleshipRules, APlacementDrawsTheCellThenTwoValuesThatMayTurnIt) {
    struct Case {
        std::deque<int> draws;  // a, r1, r2 per try
        std::vector<Cell> ship;
    };
    const Case cases[] = {
        // r1 <= r2: (a / 10 + 1, a mod 10 + 1), laid towards lower first coordinates.
        {{137, 5, 5}, {{1, 8}, {2, 8}, {3, 8}, {4, 8}}},
        // r1 > r2: the two swapped.
        {{37, 9, 5}, {{5, 4}, {6, 4}, {7, 4}, {8, 4}}},
        // A first coordinate below the length: along the second instead.
        {{5, 1, 2}, {{1, 3}, {1, 4}, {1, 5}, {1, 6}}},
        // Neither is long enough: the next try's draws.
        {{22, 0, 0, 99, 0, 0}, {{7, 10}, {8, 10}, {9, 10}, {10, 10}}},
    };
    for (const Case& c : cases) {
        g_draws = c.draws;
        Sea sea;
        EXPECT_TRUE(shell::placeShip(4, sea, scriptedDraw));
        EXPECT_EQ(cellsOf(sea, shell::kSeaIntact), c.ship) << c.draws[0];
        EXPECT_TRUE(g_draws.empty());
    }
}

TEST(BattleshipRules, AFleetWithNoRoomFailsAndIsLoggedOnce) {
    // Every draw the same: the 4 fits once, the 3 never beside it.
    Sea sea;
    const shell::SeaDraw same = [] { return 99; };
    EXPECT_FALSE(shell::placeFleet(sea, same));
    EXPECT_EQ(cellsOf(sea, shell::kSeaIntact).size(), 4u);
    EXPECT_TRUE(cellsOf(sea, shell::kSeaHit).empty());

    test::ErrorLogCapture errors;
    Sea first, second;
    EXPECT_FALSE(shell::placeBothFleets(first, second, same));
    ASSERT_EQ(errors.lines().size(), 1u);
    EXPECT_NE(errors.lines()[0].find("Cannot place a Battleship fleet"), std::string::npos);
}

Sea seaWith(const std::vector<Cell>& parts) {
    Sea sea;
    for (const auto& [f, s] : parts)
        sea.at(f, s) = shell::kSeaIntact;
    return sea;
}

TEST(BattleshipRules, AShipSinksAtItsLastPartAlongEitherAxis) {
    struct Case {
        std::vector<Cell> ship;
        std::vector<Cell> shots;   // the last sinks it
        std::vector<Cell> misses;  // earlier misses around it
    };
    const Case cases[] = {
        {{{4, 4}}, {{4, 4}}, {}},
        {{{3, 5}, {4, 5}, {5, 5}}, {{3, 5}, {5, 5}, {4, 5}}, {}},  // along the first coordinate
        {{{3, 5}, {4, 5}, {5, 5}}, {{4, 5}, {3, 5}, {5, 5}}, {{2, 5}, {6, 5}, {4, 6}}},
        {{{7, 1}, {7, 2}, {7, 3}, {7, 4}},
         {{7, 4}, {7, 2}, {7, 1}, {7, 3}},
         {}},  // along the second
        {{{10, 9}, {10, 10}}, {{10, 10}, {10, 9}}, {{10, 8}, {9, 9}}},
        {{{1, 1}, {2, 1}}, {{1, 1}, {2, 1}}, {}},
    };
    for (const Case& c : cases) {
        Sea sea = seaWith(c.ship);
        for (const auto& [f, s] : c.misses)
            sea.at(f, s) = shell::kSeaMiss;
        for (std::size_t i = 0; i < c.shots.size(); ++i) {
            const bool last = i + 1 == c.shots.size();
            const auto [f, s] = c.shots[i];
            EXPECT_EQ(shell::fireAt(f, s, sea, true), last ? shell::Shot::Sunk : shell::Shot::Hit)
                << f << "," << s;
            EXPECT_EQ(cellsOf(sea, shell::kSeaSunk).size(), last ? c.ship.size() : 0u);
        }
        EXPECT_EQ(shell::fireAt(c.ship[0].first, c.ship[0].second, sea, true),
                  shell::Shot::Repeated);
        EXPECT_EQ(cellsOf(sea, shell::kSeaSunk).size(), c.ship.size());
    }
}

TEST(BattleshipRules, TheDeviceRefusesCellsBesideSunkPartsAndAtTheCornersOfHits) {
    Sea sea = seaWith({{5, 5}, {5, 6}});
    shell::fireAt(5, 5, sea, true);
    for (const Cell& corner : std::vector<Cell>{{4, 4}, {6, 4}, {4, 6}, {6, 6}})
        EXPECT_FALSE(shell::isCandidateTarget(corner.first, corner.second, sea));
    EXPECT_FALSE(shell::isCandidateTarget(5, 5, sea));
    EXPECT_TRUE(shell::isCandidateTarget(4, 5, sea));
    EXPECT_TRUE(shell::isCandidateTarget(5, 6, sea));
    shell::fireAt(5, 6, sea, true);
    for (const Cell& beside : std::vector<Cell>{{4, 5}, {6, 6}, {5, 4}, {5, 7}, {4, 7}})
        EXPECT_FALSE(shell::isCandidateTarget(beside.first, beside.second, sea));
    EXPECT_TRUE(shell::isCandidateTarget(5, 8, sea));
}

// Whole games of the device alone over many fleets: every target checked against the sea
// before the shot, and the fleet gone within one round of the sea.
TEST(BattleshipRules, TheDeviceSweepsTheSeaAndNeverShootsWhereNoShipCanBe) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        platform::seedRandom(seed);
        Sea sea;
        ASSERT_TRUE(shell::placeFleet(sea));
        SeaCursor cursor;
        int shots = 0;
        while (shell::hasIntactPart(sea) && shots < 100) {
            shell::stepToDeviceTarget(cursor, sea);
            const int f = cursor.first, s = cursor.second;
            ASSERT_TRUE(f >= 1 && f <= 10 && s >= 1 && s <= 10);
            const uint8_t code = sea.at(f, s);
            EXPECT_TRUE(code == shell::kSeaWater || code == shell::kSeaIntact) << seed;
            for (int df = -1; df <= 1; ++df) {
                for (int ds = -1; ds <= 1; ++ds) {
                    const uint8_t near = sea.at(f + df, s + ds);
                    EXPECT_NE(near, shell::kSeaSunk) << seed << " at " << f << "," << s;
                    if (df != 0 && ds != 0) {
                        EXPECT_NE(near, shell::kSeaHit) << seed << " at " << f << "," << s;
                    }
                }
            }
            shell::fireAt(f, s, sea, false);
            ++shots;
        }
        EXPECT_FALSE(shell::hasIntactPart(sea)) << seed;
        EXPECT_EQ(cellsOf(sea, shell::kSeaSunk).size(), 20u) << seed;
    }
}

// ---- turns and the game ----

constexpr const char* kCues[] = {"syrena.wav",     "strzal.wav",        "nietrafiony.wav",
                                 "trafiony.wav",   "trafiony-view.wav", "wrak.wav",
                                 "puste_pole.wav", "zatopiony.wav",     "fanfary.wav"};

int key(KeySlot slot) {
    return shell::shellState().keyMap.slot(slot);
}

class BattleshipGame : public testing::Test {
protected:
    BattleshipGame() {
        const std::string samples(64, '\0');
        for (const char* name : kCues) {
            root.writeFile(std::string("FlashDisk/Vondrel/Sounds/") + name,
                           platform::wavHeader(platform::WaveFormat::pcm(22050, 1, 16),
                                               static_cast<uint32_t>(samples.size())) +
                               samples);
        }
        platform::sim::clearTranscript();
    }
    ~BattleshipGame() override {
        platform::sim::clearFixedSeed();
        platform::sim::clearTranscript();
    }

    // The cues played since the last call, by file name.
    static Lines cues() {
        Lines names;
        for (const std::string& line : platform::sim::transcriptLines()) {
            if (line.rfind("cue\t", 0) != 0)
                continue;
            const std::size_t end = line.find('\t', 4);
            const std::size_t slash = line.rfind('\\', end);
            names.push_back(line.substr(slash + 1, end - slash - 1));
        }
        platform::sim::clearTranscript();
        return names;
    }

    test::AppFakesScope fakes;
    test::FakeCharClasses letters;
    test::TempDeviceRoot root;
};

TEST_F(BattleshipGame, TheCursorStaysInTheSeaAndEachMoveSaysTheCell) {
    Sea sea = seaWith({{10, 10}});
    sea.at(10, 9) = shell::kSeaMiss;
    SeaCursor cursor;
    g_app.keys = {key(KeySlot::kmPrevious), key(KeySlot::kmUp)};
    for (int i = 0; i < 10; ++i)
        g_app.keys.push_back(key(KeySlot::kmNext));
    for (int i = 0; i < 8; ++i)
        g_app.keys.push_back(key(KeySlot::kmDown));
    g_app.keys.insert(g_app.keys.end(), {0x4000, 0x4000, 'i', 0x1000, key(KeySlot::kmBack), ' '});
    EXPECT_EQ(shell::playerTurn(cursor, sea), key(KeySlot::kmBack));
    Lines wanted = {"text a 1", "text a 1"};
    for (int f = 2; f <= 10; ++f)
        wanted.push_back("text a " + std::to_string(f));
    wanted.push_back("text a 10");
    for (char s = 'b'; s <= 'i'; ++s)
        wanted.push_back(std::string("text ") + s + " 10");
    wanted.insert(wanted.end(), {"text j 10", "text j 10", "text i 10"});
    EXPECT_EQ(g_app.spoken, wanted);
    // The intact ship stays hidden; the miss at i 10 has its cue, 'i' only the cue.
    EXPECT_EQ(cues(), (Lines{"puste_pole.wav", "puste_pole.wav"}));
    EXPECT_EQ(cursor.first, 10);
    EXPECT_EQ(cursor.second, 9);
    EXPECT_EQ(g_app.keys, (std::deque<int>{' '}));
}

TEST_F(BattleshipGame, AShotHitsSinksOrMissesAndARepeatedShotIsNone) {
    Sea sea = seaWith({{1, 1}, {2, 1}, {5, 5}});
    SeaCursor cursor;
    g_app.keys = {' '};
    EXPECT_EQ(shell::playerTurn(cursor, sea), ' ');
    EXPECT_EQ(cues(), (Lines{"strzal.wav", "trafiony.wav"}));

    // On the hit again: its cue and nothing more; then the ship's last part.
    g_app.keys = {' ', key(KeySlot::kmNext), ' '};
    EXPECT_EQ(shell::playerTurn(cursor, sea), ' ');
    EXPECT_EQ(cues(), (Lines{"trafiony-view.wav", "strzal.wav", "trafiony.wav", "zatopiony.wav"}));
    EXPECT_EQ(sea.at(1, 1), shell::kSeaSunk);

    // The wreck, then water: a miss remembered, and itself no second shot.
    g_app.keys = {' ', key(KeySlot::kmNext), ' '};
    EXPECT_EQ(shell::playerTurn(cursor, sea), ' ');
    EXPECT_EQ(cues(), (Lines{"wrak.wav", "strzal.wav", "nietrafiony.wav"}));
    EXPECT_EQ(sea.at(3, 1), shell::kSeaMiss);
    g_app.keys = {' ', key(KeySlot::kmBack)};
    EXPECT_EQ(shell::playerTurn(cursor, sea), key(KeySlot::kmBack));
    EXPECT_EQ(cues(), (Lines{"puste_pole.wav"}));

    // The fleet's last part gives the over key.
    cursor = SeaCursor{5, 5};
    g_app.keys = {' '};
    EXPECT_EQ(shell::playerTurn(cursor, sea), shell::kBattleshipOverKey);
    EXPECT_EQ(cues(), (Lines{"strzal.wav", "trafiony.wav", "zatopiony.wav"}));
}

// Keys that take the cursor from `at` to `to` and shoot.
void shootAt(Cell& at, const Cell& to, std::deque<int>& keys) {
    for (; at.first < to.first; ++at.first)
        keys.push_back(key(KeySlot::kmNext));
    for (; at.first > to.first; --at.first)
        keys.push_back(key(KeySlot::kmPrevious));
    for (; at.second < to.second; ++at.second)
        keys.push_back(key(KeySlot::kmDown));
    for (; at.second > to.second; --at.second)
        keys.push_back(key(KeySlot::kmUp));
    keys.push_back(' ');
}

TEST_F(BattleshipGame, AgainstTheDeviceEachTurnIsOneShotAndTheLastSinkingWins) {
    platform::sim::setFixedSeed(12345);
    Sea first, second;
    ASSERT_TRUE(shell::placeBothFleets(first, second));
    // Every part of the second fleet, one shot a turn.
    g_app.keys = {key(KeySlot::kmYes)};
    Cell at = {1, 1};
    const std::vector<Cell> targets = cellsOf(second, shell::kSeaIntact);
    for (const Cell& target : targets)
        shootAt(at, target, g_app.keys);
    g_app.keys.push_back('x');
    shell::runBattleship();
    EXPECT_EQ(g_app.keys, (std::deque<int>{'x'}));

    // Each of the 20 turns is followed by one of the device's, but for the last: its message,
    // then the cell it shot at, in reading order from a 1.
    ASSERT_GE(g_app.spoken.size(), 3u);
    EXPECT_EQ(Lines(g_app.spoken.begin(), g_app.spoken.begin() + 3),
              (Lines{"message 691", "message 687", "message 689"}));
    SeaCursor device;
    Sea deviceTarget = first;
    long deviceSinkings = 0;
    std::string turns;  // H for each human turn, D for each of the device's
    for (std::size_t i = 0; i < g_app.spoken.size(); ++i) {
        if (g_app.spoken[i] == "message 689") {
            turns += 'H';
        } else if (g_app.spoken[i] == "message 690") {
            turns += 'D';
            shell::stepToDeviceTarget(device, deviceTarget);
            if (shell::fireAt(device.first, device.second, deviceTarget, false) ==
                shell::Shot::Sunk)
                ++deviceSinkings;
            const std::string cell = std::string(1, static_cast<char>('a' + device.second - 1)) +
                                     " " + std::to_string(device.first);
            ASSERT_LT(i + 1, g_app.spoken.size());
            EXPECT_EQ(g_app.spoken[i + 1], "text " + cell);
        }
    }
    std::string alternating;
    for (int turn = 0; turn < 20; ++turn)
        alternating += turn < 19 ? "HD" : "H";
    EXPECT_EQ(turns, alternating);
    const Lines played = cues();
    EXPECT_EQ(std::count(played.begin(), played.end(), "strzal.wav"), 20 + 19);
    EXPECT_EQ(std::count(played.begin(), played.end(), "zatopiony.wav"), 10 + deviceSinkings);
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.front(), "syrena.wav");
    EXPECT_EQ(played.back(), "fanfary.wav");
}

TEST_F(BattleshipGame, HelpKeepsTheTurnAndASleepRequestLeaves) {
    // Help in the first turn shows the game's file and the same shooter goes on; a move, then
    // the script runs dry, which the shell takes for a sleep request.
    shell::shellState().neighbours.applications.runHelpViewer = [] {
        g_app.spoken.push_back("help " +
                               test::ascii(shell::shellState().parameters.currentFileName.data()));
    };
    g_app.keys = {key(KeySlot::kmYes), key(KeySlot::kmHelp), key(KeySlot::kmNext)};
    shell::runBattleship();
    EXPECT_EQ(g_app.spoken, (Lines{"message 691", "message 687", "message 689",
                                   "help bitwa_morska_help.txt", "message 689", "text a 2"}));
    EXPECT_NE(shell::shellState().keys.sleepRequested, 0);
    EXPECT_EQ(cues(), (Lines{"syrena.wav"}));
}

TEST_F(BattleshipGame, TwoPlayersShootInTurnsByNameAtTheOtherFleet) {
    platform::sim::setFixedSeed(12345);
    Sea first, second;
    ASSERT_TRUE(shell::placeBothFleets(first, second));
    // Ala shoots at the second fleet, Ola at the first, both at a 1; Ala then leaves.
    g_app.keys = {'x',
                  'A',
                  'l',
                  'a',
                  key(KeySlot::kmConfirm),
                  'O',
                  'l',
                  'a',
                  key(KeySlot::kmConfirm),
                  ' ',
                  ' ',
                  key(KeySlot::kmBack)};
    shell::runBattleship();
    const auto index = [](const std::string& line) {
        return std::find(g_app.spoken.begin(), g_app.spoken.end(), line) - g_app.spoken.begin();
    };
    EXPECT_LT(index("message 596"), index("message 694"));
    EXPECT_LT(index("message 694"), index("text Ala"));
    EXPECT_LT(index("text Ala"), index("text Ola"));
    EXPECT_EQ(std::count(g_app.spoken.begin(), g_app.spoken.end(), "text Ala"), 2);
    EXPECT_EQ(index("message 689"), static_cast<long>(g_app.spoken.size()));
    const auto result = [](const Sea& sea) {
        return sea.at(1, 1) == shell::kSeaIntact ? "trafiony.wav" : "nietrafiony.wav";
    };
    const Lines played = cues();
    EXPECT_EQ(played,
              (Lines{"syrena.wav", "strzal.wav", result(second), "strzal.wav", result(first)}));

    // An empty name leaves before the second is asked.
    g_app.spoken.clear();
    g_app.keys = {'x', key(KeySlot::kmConfirm), ' '};
    shell::runBattleship();
    EXPECT_EQ(g_app.spoken, (Lines{"message 691", "message 687", "message 596"}));
    EXPECT_EQ(g_app.keys, (std::deque<int>{' '}));
}

}  // namespace
