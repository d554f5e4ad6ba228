// bench_document_reader_keys: the document reader's answer to the reading key on a test root with
// the test voice, in real time (meaningful in the Release build): from the key's release to the
// first sound of the reading it starts, the median of 20. Between two readings the position key
// stops the reading and is said, so each reading key meets a silent output.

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

namespace {

constexpr int kReadings = 20;
constexpr uint16_t kReadKey = 0x0020;      // default codes: pause and resume,
constexpr uint16_t kPositionKey = 0x0069;  // say the position,
constexpr uint16_t kBackKey = 0x001A;      // back

std::string numberedWords() {
    std::string text;
    for (int i = 1; text.size() < 20000; ++i)
        text += "słowo" + std::to_string(i) + " ";
    return text;
}

}  // namespace

int main() {
    const test::TestDevice device{{.testVoice = true}};
    device.root().makeFolder("FlashDisk/Docs");
    device.root().writeFile("FlashDisk/Docs/d.txt", "\xEF\xBB\xBF" + numberedWords());
    device.root().writeFile("FlashDisk/Vondrel_parametry/parametry.vdl",
                            test::kTestVoiceParameters);
    std::filesystem::create_directories(device.path() + "/.run");
    std::string script = "wait 3000\n";
    for (int i = 0; i < kReadings; ++i)
        script += "press " + test::chordKeys(kReadKey) + "\nwait 1500\npress " +
                  test::chordKeys(kPositionKey) + "\nwait 1500\n";
    script += "press " + test::chordKeys(kBackKey) + "\nwait 1000\n";
    const std::string keys = device.path() + "/.run/reader.keys";
    std::ofstream(keys) << script;
    const std::string audio = device.path() + "/.run/audio";
    const std::string board = device.path() + "/.run/board.log";
    const test::ProgramRun run = test::runProgram(
        {SHELL_HARNESS, "--root", device.path(), "--time-scale", "1", "--keys", keys, "--audio",
         "wav:" + audio, "--board-log", board, "app", "docreader", "\\FlashDisk\\Docs\\", "d.txt"},
        device.path() + "/.run", 180000);
    if (run.status != 0)
        std::fprintf(stderr, "app docreader ended with %d: %s\n", run.status, run.err.c_str());
    const std::vector<double> releases = test::stampsWith(test::readHostFile(board), " keys up");
    const std::vector<double> writes =
        test::stampsWith(test::readHostFile(audio + "/audio-events.log"), " write buffer=");
    std::vector<double> delays;
    // The first "keys up" is the board's start; then the reading keys are every other release.
    for (std::size_t i = 1; i < releases.size() && delays.size() < kReadings; i += 2) {
        const auto next = std::lower_bound(writes.begin(), writes.end(), releases[i]);
        if (next != writes.end())
            delays.push_back(*next - releases[i]);
    }
    std::printf("reading key to speech: median %.1f ms, longest %.1f ms, %zu readings\n",
                test::median(delays),
                delays.empty() ? -1.0 : *std::max_element(delays.begin(), delays.end()),
                delays.size());
    return delays.size() == kReadings ? 0 : 1;
}
