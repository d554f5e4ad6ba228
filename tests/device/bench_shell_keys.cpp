// bench_shell_keys: the shell core's key figures on a test root with the test voice, in real time
// (meaningful in the Release build): the delay from a key's release to the first sound of its
// answer (median of 20 shell-harness keys answers), and the CPU share of waiting idle in getKey
// (shell-harness keys --cpu) beside that of keyreader's own idle read, each the median of three.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/device/test_device.h"
#include "tests/support/median.h"
#include "tests/support/temp_device_root.h"
#include "tests/support/text_lines.h"

namespace {

constexpr int kKeys = 20;
constexpr int kRepeats = 3;
constexpr char kIdleScript[] = "wait 10000\npress power\n";

using test::median;

double childrenCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

std::string writeScript(const test::TestDevice& device, const std::string& name,
                        const std::string& text) {
    const std::string path = device.path() + "/.run/" + name;
    std::ofstream(path) << text;
    return path;
}

test::ProgramRun runHarness(const test::TestDevice& device, const std::vector<std::string>& args) {
    std::vector<std::string> command = {SHELL_HARNESS, "--root", device.path(), "--time-scale",
                                        "1"};
    command.insert(command.end(), args.begin(), args.end());
    return test::runProgram(command, device.path() + "/.run", 120000);
}

// Each key's release (the board log's "keys up" after a press) to the first wave-out write
// after it.
std::vector<double> keyToSpeech(const test::TestDevice& device) {
    std::string script = "wait 3000\n";
    for (int i = 0; i < kKeys; ++i)
        script += "press 1\nwait 1000\n";
    script += "press power\n";
    const std::string audio = device.path() + "/.run/audio";
    const std::string board = device.path() + "/.run/board.log";
    const test::ProgramRun run =
        runHarness(device, {"--keys", writeScript(device, "answers.keys", script), "--audio",
                            "wav:" + audio, "--board-log", board, "keys"});
    if (run.status != 0)
        std::fprintf(stderr, "keys ended with %d: %s\n", run.status, run.err.c_str());
    const std::vector<double> releases = test::stampsWith(test::readHostFile(board), " keys up");
    const std::vector<double> writes =
        test::stampsWith(test::readHostFile(audio + "/audio-events.log"), " write buffer=");
    std::vector<double> delays;
    // The first "keys up" is the board's start, not a release.
    for (std::size_t i = 1; i < releases.size() && delays.size() < kKeys; ++i) {
        const auto next = std::lower_bound(writes.begin(), writes.end(), releases[i]);
        if (next != writes.end())
            delays.push_back(*next - releases[i]);
    }
    return delays;
}

// "cpu: X ms over Y device ms" as a share of one core, in percent.
double idleKeysCpu(const test::TestDevice& device) {
    const test::ProgramRun run = runHarness(
        device, {"--keys", writeScript(device, "idle.keys", kIdleScript), "keys", "--cpu"});
    double cpu = 0, deviceMs = 0;
    if (std::sscanf(run.out.c_str(), "cpu: %lf ms over %lf device ms", &cpu, &deviceMs) != 2 ||
        deviceMs <= 0)
        return -1;
    return 100 * cpu / deviceMs;
}

double idleKeyreaderCpu(const test::TestDevice& device) {
    const double before = childrenCpuMs();
    const auto start = std::chrono::steady_clock::now();
    test::runProgram(
        {KEYREADER, "--root", device.path(), "--library", "Gorsen61", "--keys",
         writeScript(device, "idle.keys", kIdleScript), "--count", "1", "--limit", "5000"},
        device.path() + "/.run", 60000);
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return 100 * (childrenCpuMs() - before) / wallMs;
}

}  // namespace

int main() {
    const test::TestDevice device{{.testVoice = true}};
    std::filesystem::create_directories(device.path() + "/.run");
    const std::vector<double> delays = keyToSpeech(device);
    std::printf("key to speech: median %.1f ms, longest %.1f ms, %zu answers\n", median(delays),
                delays.empty() ? -1.0 : *std::max_element(delays.begin(), delays.end()),
                delays.size());
    std::vector<double> keys, keyreader;
    for (int i = 0; i < kRepeats; ++i) {
        keys.push_back(idleKeysCpu(device));
        keyreader.push_back(idleKeyreaderCpu(device));
    }
    std::printf("idle getKey (keys --cpu, 10 s): %.2f %% of a core\n", median(keys));
    std::printf("idle keyreader (10 s): %.2f %% of a core\n", median(keyreader));
    return delays.size() == kKeys ? 0 : 1;
}
