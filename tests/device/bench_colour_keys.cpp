// bench_colour_keys: the colour recognizer's answer to a measuring key on a test root with the
// test voice, in real time (meaningful in the Release build): from the key's release to the first
// sound of the colour's name, the median of 20, at the default integration time of 40 ms.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/median.h"
#include "tests/support/temp_device_root.h"
#include "tests/support/text_lines.h"
#include "tools/make-colours/factory_colours.h"

namespace {

constexpr int kMeasurements = 20;
constexpr uint16_t kColourTester = 0x006B;  // default codes: the recognizer from the main menu,
constexpr uint16_t kMeasure = 'a';          // any key that is no action measures,
constexpr uint16_t kBack = 0x001A;          // back

}  // namespace

int main() {
    const test::TestDevice device{{.testVoice = true}};
    device.root().writeFile(test::kParameterFile, test::kTestVoiceParameters);
    std::filesystem::create_directories(device.path() + "/.run");
    // A factory colour's sensor values, so every measurement is named.
    const colours::FactoryColour& colour = colours::factoryColours()[17];
    std::string script = "colour " + std::to_string(colour.red) + " " +
                         std::to_string(colour.green) + " " + std::to_string(colour.blue) +
                         "\nwait 3000\npress " + test::chordKeys(kColourTester) + "\nwait 2000\n";
    for (int i = 0; i < kMeasurements; ++i)
        script += "press " + test::chordKeys(kMeasure) + "\nwait 2000\n";
    script += "press " + test::chordKeys(kBack) + "\nwait 2000\npress power for 4000\n";
    const std::string keys = device.path() + "/.run/colour.keys";
    std::ofstream(keys) << script;
    const std::string audio = device.path() + "/.run/audio";
    const std::string board = device.path() + "/.run/board.log";
    const std::string transcript = device.path() + "/.run/transcript.txt";
    const test::ProgramRun run =
        test::runProgram({ORLAM, "--root", device.path(), "--time-scale", "1", "--keys", keys,
                          "--audio", "wav:" + audio, "--board-log", board, "--transcript",
                          transcript, "--run-for", std::to_string(test::scriptMs(script) + 3000)},
                         device.path() + "/.run", 180000);
    const std::vector<double> releases = test::stampsWith(test::readHostFile(board), " keys up");
    const std::vector<double> writes =
        test::stampsWith(test::readHostFile(audio + "/audio-events.log"), " write buffer=");
    // The first "keys up" is the board's start, the second the recognizer's key.
    std::vector<double> delays;
    for (std::size_t i = 2; i < releases.size() && delays.size() < kMeasurements; ++i) {
        const auto next = std::lower_bound(writes.begin(), writes.end(), releases[i]);
        if (next != writes.end())
            delays.push_back(*next - releases[i]);
    }
    const std::string spoken = test::readHostFile(transcript);
    std::size_t names = 0;
    for (std::size_t at = 0; (at = spoken.find(colour.name + ".", at)) != std::string::npos; ++at)
        ++names;
    std::printf(
        "key to the colour's name: median %.1f ms, longest %.1f ms, %zu answers, %zu names "
        "(orlam ended %d)\n",
        test::median(delays),
        delays.empty() ? -1.0 : *std::max_element(delays.begin(), delays.end()), delays.size(),
        names, run.status);
    return delays.size() == kMeasurements && names == kMeasurements ? 0 : 1;
}
