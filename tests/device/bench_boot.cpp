// bench_boot: orlam's figures on a test root, meaningful in the Release build: the CPU time from
// exec to the greeting's transcript line and the memory held then (time scale 1000, null audio),
// the CPU share of the idle main loop over 10 s beside keyreader's own idle read (scale 1), and
// a main-menu step's delay from the key's release to the item's first wave-out write (the
// built-in voice, scale 1, median of 20 steps).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/device/test_device.h"
#include "tests/support/median.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"
#include "tests/support/text_lines.h"

namespace {

using Texts = std::vector<std::string>;
constexpr int kSteps = 20;
constexpr uint16_t kNext = 0x9E;

using test::median;

// A started program whose CPU time and memory can be read while it runs.
class Child {
public:
    explicit Child(const Texts& args, const std::string& output) {
        m_pid = ::fork();
        if (m_pid == 0) {
            std::FILE* out = std::freopen(output.c_str(), "w", stdout);
            std::FILE* err = std::freopen((output + ".err").c_str(), "w", stderr);
            static_cast<void>(out), static_cast<void>(err);
            std::vector<char*> argv;
            Texts copy = args;
            for (std::string& arg : copy)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Child() { wait(); }
    double cpuMs() const { return test::processCpuMs(m_pid); }
    double rssMb() const {
        std::ifstream in("/proc/" + std::to_string(m_pid) + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("VmRSS:", 0) == 0)
                return std::atof(line.c_str() + 6) / 1024.0;
        return -1;
    }
    int wait() {
        if (m_pid <= 0)
            return m_status;
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return m_status;
    }

private:
    pid_t m_pid = -1;
    int m_status = -1;
};

std::string script(const test::TestDevice& device, const std::string& name,
                   const std::string& text) {
    const std::string path = device.path() + "/.run/" + name;
    std::ofstream(path) << text;
    return path;
}

// Waits until the transcript holds the text; false after 60 s.
bool waitFor(const std::string& transcript, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (test::readHostFile(transcript).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

Texts orlam(const test::TestDevice& device, const std::string& keys, const std::string& scale,
            const Texts& more) {
    Texts args = {ORLAM,    "--root",       device.path(),
                  "--keys", keys,           "--time-scale",
                  scale,    "--transcript", device.path() + "/.run/transcript.txt"};
    args.insert(args.end(), more.begin(), more.end());
    std::filesystem::remove(device.path() + "/.run/transcript.txt");
    return args;
}

}  // namespace

int main() {
    const test::TestDevice device{{.testVoice = true}};
    const std::string run = device.path() + "/.run";
    std::filesystem::create_directories(run);
    const std::string transcript = run + "/transcript.txt";

    // Exec to the greeting, then the main loop idle at scale 1.
    double bootCpu = -1, bootRss = -1;
    {
        Child child(orlam(device, script(device, "boot.keys", "wait 2000\npress power for 4000\n"),
                          "1000", {"--audio", "null"}),
                    run + "/boot.out");
        if (waitFor(transcript, "m134.")) {
            bootCpu = child.cpuMs();
            bootRss = child.rssMb();
        }
        child.wait();
    }
    double idleShare = -1;
    {
        Child child(orlam(device, script(device, "idle.keys", "wait 14000\npress power for 4000\n"),
                          "1", {"--audio", "null"}),
                    run + "/idle.out");
        if (waitFor(transcript, "m134.")) {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            const double before = child.cpuMs();
            std::this_thread::sleep_for(std::chrono::seconds(10));
            idleShare = (child.cpuMs() - before) / 100.0;  // percent of one core over 10 s
        }
        child.wait();
    }
    double keyreaderShare = -1;
    {
        Child child({KEYREADER, "--root", device.path(), "--library", "Gorsen61", "--keys",
                     script(device, "reader.keys", "wait 13000\npress 1\n"), "--count", "1"},
                    run + "/reader.out");
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double before = child.cpuMs();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        keyreaderShare = (child.cpuMs() - before) / 100.0;
        child.wait();
    }
    // Menu steps with the built-in voice (the saved parameters' system voice 0).
    std::vector<double> delays;
    {
        std::string keys = "wait 2000\n";
        for (int i = 0; i < kSteps; ++i)
            keys += "press " + test::chordKeys(kNext) + "\nwait 1500\n";
        keys += "press power for 4000\n";
        const std::string audio = run + "/audio", board = run + "/board.log";
        Child child(orlam(device, script(device, "menu.keys", keys), "1",
                          {"--audio", "wav:" + audio, "--board-log", board}),
                    run + "/menu.out");
        child.wait();
        const std::vector<double> releases =
            test::stampsWith(test::readHostFile(board), " keys up");
        const std::vector<double> writes =
            test::stampsWith(test::readHostFile(audio + "/audio-events.log"), " write buffer=");
        // From the first release on, each "keys up" ends a press of the script.
        for (std::size_t i = 1; i < releases.size() && delays.size() < kSteps; ++i) {
            const auto next = std::lower_bound(writes.begin(), writes.end(), releases[i]);
            if (next != writes.end())
                delays.push_back(*next - releases[i]);
        }
    }
    std::printf(
        "{\"boot_cpu_ms\":%.0f,\"boot_rss_mb\":%.1f,\"idle_cpu_percent\":%.2f,"
        "\"keyreader_idle_cpu_percent\":%.2f,\"menu_step_ms_median\":%.1f,"
        "\"menu_steps\":%zu}\n",
        bootCpu, bootRss, idleShare, keyreaderShare, median(delays), delays.size());
    return bootCpu < 0 || idleShare < 0 || delays.empty() ? 1 : 0;
}
