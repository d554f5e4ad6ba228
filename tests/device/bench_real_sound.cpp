// bench_real_sound: orlam heard through a private sound server at time scale 1 with the built-in
// voice. A key typed on the terminal to the first sample of its answer in the server's capture
// (median of 20), and orlam's CPU over 10 s idle with the real output open. Release build.

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/device/test_device.h"
#include "tests/support/median.h"
#include "tests/support/child_process.h"
#include "tests/support/sound_server.h"
#include "tests/support/temp_device_root.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPresses = 20;
constexpr int kBetweenMs = 2500;  // each answer said whole before the next key
constexpr int kLoud = 64;         // the null sink's monitor is exact zeros between sounds
constexpr int kIdleSeconds = 10;

// When each byte count of the recording had arrived: the recorder's file polled every 1 ms.
class ArrivalLog {
public:
    explicit ArrivalLog(std::string path) : m_path(std::move(path)) {
        m_thread = std::thread([this] {
            while (!m_stop) {
                struct stat st {};
                if (::stat(m_path.c_str(), &st) == 0) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    if (m_points.empty() || m_points.back().second != st.st_size)
                        m_points.emplace_back(Clock::now(), st.st_size);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~ArrivalLog() { stop(); }
    void stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // Samples (16-bit) that had arrived by `when`.
    std::size_t samplesBy(Clock::time_point when) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::size_t bytes = 0;
        for (const auto& [at, size] : m_points) {
            if (at > when)
                break;
            bytes = static_cast<std::size_t>(size);
        }
        return bytes / 2;
    }
    // When sample `index` had arrived; max() when it never did.
    Clock::time_point arrivalOf(std::size_t index) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [at, size] : m_points)
            if (static_cast<std::size_t>(size) >= 2 * (index + 1))
                return at;
        return Clock::time_point::max();
    }

private:
    const std::string m_path;
    mutable std::mutex m_mutex;
    std::vector<std::pair<Clock::time_point, off_t>> m_points;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

using test::median;

bool waitFor(const std::string& transcript, const std::string& text) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
        if (test::readHostFile(transcript).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace

int main() {
    test::SoundServer server;
    if (!server.available()) {
        std::fprintf(stderr, "no sound server: %s\n", server.reason().c_str());
        return 2;
    }
    const test::TestDevice device;
    const std::string run = device.path() + "/.run";
    std::filesystem::create_directories(run);
    const std::string transcript = run + "/transcript.txt";
    if (!server.startRecording())
        return 2;
    ArrivalLog arrivals(server.recordingPath());
    test::RunningProgram orlam({"/usr/bin/env", "PULSE_SERVER=" + server.address(), ORLAM, "--root",
                                device.path(), "--keys", "-", "--audio", "real", "--time-scale",
                                "1", "--transcript", transcript, "--run-for", "600000"},
                               run);
    if (!waitFor(transcript, "m134.")) {
        std::fprintf(stderr, "no greeting: %s\n", orlam.errorsSoFar().c_str());
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));

    // Next and previous in turn (the dots of the test language's chords), each answer said:
    // first as typed (the terminal holds a key 60 ms, and a chord answers on its release),
    // then as quick taps of 10 ms.
    std::vector<Clock::time_point> typed;
    for (const char* hold : {"", "@10 "}) {
        for (int i = 0; i < kPresses; ++i) {
            typed.push_back(Clock::now());
            orlam.type(hold + std::string(i % 2 == 0 ? "12478\n" : "27\n"));
            std::this_thread::sleep_for(std::chrono::milliseconds(kBetweenMs));
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    const double before = test::processCpuMs(orlam.pid());
    std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
    const double idlePercent = (test::processCpuMs(orlam.pid()) - before) / (kIdleSeconds * 10.0);
    orlam.signal(SIGINT);
    const test::ProgramRun ended = orlam.finish(30000);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    arrivals.stop();
    const std::vector<int16_t> samples = server.stopRecording();

    std::vector<double> delays;  // the typed presses, then the taps
    for (const Clock::time_point& key : typed) {
        std::size_t at = arrivals.samplesBy(key);
        while (at < samples.size() && std::abs(samples[at]) < kLoud)
            ++at;
        if (at >= samples.size())
            continue;
        const Clock::time_point heard = arrivals.arrivalOf(at);
        if (heard != Clock::time_point::max())
            delays.push_back(std::chrono::duration<double, std::milli>(heard - key).count());
    }
    const std::vector<double> held(delays.begin(),
                                   delays.begin() + std::min<std::size_t>(delays.size(), kPresses));
    const std::vector<double> taps(delays.begin() + static_cast<std::ptrdiff_t>(held.size()),
                                   delays.end());
    const auto range = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        char text[96];
        std::snprintf(text, sizeof text, "{\"n\":%zu,\"median\":%.1f,\"min\":%.1f,\"max\":%.1f}",
                      v.size(), median(v), v.empty() ? -1 : v.front(), v.empty() ? -1 : v.back());
        return std::string(text);
    };
    std::printf(
        "{\"key_to_server_ms\":%s,\"tap_to_server_ms\":%s,\"idle_cpu_percent\":%.2f,"
        "\"exit\":%d}\n",
        range(held).c_str(), range(taps).c_str(), idlePercent, ended.status);
    return delays.size() == 2u * kPresses && ended.status == 90 ? 0 : 1;
}
