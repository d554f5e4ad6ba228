// bench_games_keys: a Battleship move's answer beside a main-menu step, in one orlam run on a
// test root with the built-in voice, in real time (meaningful in the Release build): from each
// key's release to the first wave-out write of its answer (the menu item, the cell's name), the
// median of 20 of each.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/core/key_map.h"
#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/child_process.h"
#include "tests/support/median.h"
#include "tests/support/text_lines.h"

namespace {

using test::press;

constexpr int kSteps = 20;
constexpr uint16_t kMenuNext = 0x9E;
constexpr uint16_t kBattleshipKey = 0x0042;

// The delays from the releases [first, first + count) to the next write after each.
std::vector<double> delaysFrom(const std::vector<double>& releases,
                               const std::vector<double>& writes, std::size_t first,
                               std::size_t count) {
    std::vector<double> delays;
    for (std::size_t i = first; i < releases.size() && i < first + count; ++i) {
        const auto next = std::lower_bound(writes.begin(), writes.end(), releases[i]);
        if (next != writes.end())
            delays.push_back(*next - releases[i]);
    }
    return delays;
}

}  // namespace

int main() {
    const test::TestDevice device{{.testVoice = true}};
    const std::string run = device.path() + "/.run";
    std::filesystem::create_directories(run);
    static const shell::KeyMap defaults;  // the cursor's two keys, chosen per move
    const uint16_t next = defaults.slot(shell::KeySlot::kmNext);
    const uint16_t previous = defaults.slot(shell::KeySlot::kmPrevious);

    std::string script = std::string(test::kEverydayStart) + "wait 2000\n";
    for (int i = 0; i < kSteps; ++i)
        script += press(kMenuNext, 1500);
    // Into the game (a new one, against the device), then 20 moves of the cursor that each
    // reach a new cell: nine right, nine back, two right.
    script += press(kBattleshipKey, 5000) + test::pressSlot(shell::KeySlot::kmYes, 3000);
    for (int i = 0; i < kSteps; ++i)
        script += press(i < 9 || i >= 18 ? next : previous, 1500);
    script += test::pressSlot(shell::KeySlot::kmBack, 1500) + "press power for 4000\n";
    const std::string keys = run + "/games.keys";
    std::ofstream(keys) << script;
    const std::string audio = run + "/audio", board = run + "/board.log";
    const test::ProgramRun ran =
        test::runProgram({ORLAM, "--root", device.path(), "--time-scale", "1", "--keys", keys,
                          "--audio", "wav:" + audio, "--board-log", board, "--seed", "12345"},
                         run, 300000);
    const std::vector<double> releases = test::stampsWith(test::readHostFile(board), " keys up");
    const std::vector<double> writes =
        test::stampsWith(test::readHostFile(audio + "/audio-events.log"), " write buffer=");
    // The first "keys up" is the board's start; then the menu steps, the game's key and the
    // yes, then the moves.
    const std::vector<double> menu = delaysFrom(releases, writes, 1, kSteps);
    const std::vector<double> moves = delaysFrom(releases, writes, 3 + kSteps, kSteps);
    std::printf(
        "{\"menu_step_ms_median\":%.1f,\"cell_name_ms_median\":%.1f,"
        "\"cell_name_ms_longest\":%.1f,\"menu_steps\":%zu,\"moves\":%zu,\"exit\":%d}\n",
        test::median(menu), test::median(moves),
        moves.empty() ? -1.0 : *std::max_element(moves.begin(), moves.end()), menu.size(),
        moves.size(), ran.status);
    return menu.size() == kSteps && moves.size() == kSteps ? 0 : 1;
}
