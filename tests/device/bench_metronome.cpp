// bench_metronome: the metronome's beats and the light detector's end, in one orlam run on a test
// root at scale 1 (meaningful in the Release build): the onsets of 60 s of beats at the default
// tempo (a whole note of 2000 ms, so 500 ms a beat) against the beat the clock sets, their
// largest deviation and the drift from the first beat to the last; then the tone mode of the
// light detector ended by a key, from the key's release to the tone device's close.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/child_process.h"
#include "tests/support/text_lines.h"

namespace {

using test::press;

constexpr uint16_t kMetronome = 0x4D;
constexpr uint16_t kLightDetector = 0xA6;
constexpr uint16_t kYes = 0x74;
constexpr uint16_t kBack = 0x1A;
constexpr double kBeatMs = 500;

bool has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

int main() {
    const test::TestDevice device{{.testVoice = true}};
    device.root().writeFile(test::kParameterFile, test::kTestVoiceParameters);
    const std::string run = device.path() + "/.run";
    std::filesystem::create_directories(run);
    const std::string script = std::string(test::kEverydayStart) + "light 2000 2000 2000\n" +
                               "wait 3000\n" + press(kMetronome, 62000) + press(kBack, 2000) +
                               press(kLightDetector, 2000) + press(kYes, 3000) +
                               press(kBack, 2000) + test::switchOff();
    const std::string keys = run + "/metronome.keys";
    std::ofstream(keys) << script;
    const std::string audio = run + "/audio", board = run + "/board.log";
    const test::ProgramRun ran =
        test::runProgram({ORLAM, "--root", device.path(), "--time-scale", "1", "--keys", keys,
                          "--audio", "wav:" + audio, "--board-log", board},
                         run, 300000);
    const std::vector<test::AudioEvent> events = test::audioEvents(audio);
    std::vector<double> onsets;
    std::string toneDevice;
    double toneClosed = -1;
    for (const test::AudioEvent& e : events) {
        if (has(e.text, "cue play") && (has(e.text, "22.wav") || has(e.text, "21.wav")))
            onsets.push_back(e.ms);
        if (toneDevice.empty() && has(e.text, " open rate=44100 bits=16 channels=1"))
            toneDevice = e.text.substr(0, e.text.find(' '));
        if (!toneDevice.empty() && e.text == toneDevice + " close")
            toneClosed = e.ms;
    }
    // Beats against the grid the first beat sets; the first bar after the key may start late.
    double worst = 0;
    for (std::size_t i = 1; i < onsets.size(); ++i)
        worst = std::max(worst, std::fabs(onsets[i] - onsets[1] - (i - 1) * kBeatMs));
    const double drift =
        onsets.size() > 2 ? onsets.back() - onsets[1] - (onsets.size() - 2) * kBeatMs : 0;
    // The key that ended the tone mode: the last release before the tone device closed.
    const std::vector<double> releases = test::stampsWith(test::readHostFile(board), " keys up");
    double endKey = -1;
    for (double r : releases)
        if (r <= toneClosed)
            endKey = r;
    std::printf(
        "{\"beats\":%zu,\"beat_deviation_ms_max\":%.1f,\"drift_ms\":%.1f,"
        "\"light_key_to_tone_close_ms\":%.1f,\"exit\":%d}\n",
        onsets.size(), worst, drift, toneClosed >= 0 && endKey >= 0 ? toneClosed - endKey : -1.0,
        ran.status);
    return onsets.size() >= 100 && toneClosed >= 0 ? 0 : 1;
}
