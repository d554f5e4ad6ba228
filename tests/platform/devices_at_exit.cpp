// A program that leaves every device thread running as it ends: wave-out (with a writer waiting
// for its buffer), wave-in, the terminal key reader and COM1:. The exit test drives it as a
// subprocess and reads what it prints.

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/wave_in.h"
#include "platform/audio/wave_out.h"
#include "platform/base/event.h"
#include "platform/base/options.h"
#include "platform/board/serial_port.h"

namespace {

// What the devices play and record into: statics, so they outlive the device threads.
std::vector<char> g_tone(8000 * 2 * 2);  // two seconds of 8 kHz mono 16-bit silence
std::vector<char> g_recording(8000);
platform::WaveHeader g_played{};
platform::WaveHeader g_recorded{};

// Writes a buffer and waits on its own thread until the device returns it, as a speech output
// does. A static built before the device: destroyed after the devices stop at exit, it joins
// its thread then, which only ends if the stop returned the buffer.
class WaitingWriter {
public:
    ~WaitingWriter() {
        if (m_thread.joinable())
            m_thread.join();
    }

    // Open, and with `busy` the buffer playing and its writer waiting.
    bool open(bool busy) {
        const platform::WaveFormat format = platform::WaveFormat::pcm(8000, 1, 16);
        if (platform::openWaveOut(&m_device, platform::kWaveMapper, &format, &onDevice,
                                  reinterpret_cast<uintptr_t>(this)) != platform::kWaveOk)
            return false;
        if (!busy)
            return true;
        g_played.data = g_tone.data();
        g_played.length = static_cast<uint32_t>(g_tone.size());
        if (platform::prepareWaveOutHeader(m_device, &g_played) != platform::kWaveOk)
            return false;
        m_thread = std::thread([this] {
            if (platform::writeWaveOut(m_device, &g_played) == platform::kWaveOk)
                m_returned.wait(platform::kInfinite);
        });
        return true;
    }

    // Until the device has returned the buffer (an instant capture has written it by then).
    bool waitPlayed() { return m_returned.wait(10000) == platform::kWaitObject0; }

private:
    static void onDevice(platform::WaveOutHandle, uint32_t message, uintptr_t instance, uintptr_t,
                         uintptr_t) {
        if (message == platform::kWaveOutDone)
            reinterpret_cast<WaitingWriter*>(instance)->m_returned.set();
    }

    platform::WaveOutHandle m_device = nullptr;
    platform::Event m_returned{platform::Event::Reset::Manual};
    std::thread m_thread;
};

// Open, and with `busy` recording into a buffer.
bool openWaveIn(bool busy) {
    platform::WaveFormat format;
    if (!platform::waveInSourceFormat(format))
        return false;
    platform::WaveInHandle device = nullptr;
    if (platform::openWaveIn(&device, platform::kWaveMapper, &format, nullptr, 0) !=
        platform::kWaveOk)
        return false;
    if (!busy)
        return true;
    g_recorded.data = g_recording.data();
    g_recorded.length = static_cast<uint32_t>(g_recording.size());
    return platform::prepareWaveInHeader(device, &g_recorded) == platform::kWaveOk &&
           platform::addWaveInBuffer(device, &g_recorded) == platform::kWaveOk &&
           platform::startWaveIn(device) == platform::kWaveOk;
}

bool isDeviceThread(const std::string& name) {
    return name.rfind("waveout", 0) == 0 || name.rfind("wavein", 0) == 0 || name == "key reader" ||
           name == "pty link";
}

// Context switches of the device threads so far: each is a wake-up.
long deviceThreadWakeUps() {
    long total = 0;
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return -1;
    while (dirent* entry = ::readdir(tasks)) {
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::string name;
        std::getline(std::ifstream(task + "/comm"), name);
        if (!isDeviceThread(name))
            continue;
        std::ifstream status(task + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.find("ctxt_switches:") != std::string::npos)
                total += std::atol(line.c_str() + line.find(':') + 1);
        }
    }
    ::closedir(tasks);
    return total;
}

}  // namespace

// devices-at-exit [common options] [--exit] [--idle-ms N] [--played]: opens the devices, prints
// "devices open" and returns from main (--exit: calls exit) with all of them still open.
// --idle-ms: the wave devices stay idle, and after N ms it first prints "wake-ups W", the
// device threads' wake-ups meanwhile. --played: first waits until the device has returned the
// buffer. Status 1 when a device does not open.
int main(int argc, char** argv) {
    bool callExit = false;
    bool waitPlayed = false;
    long idleMs = -1;
    platform::Options options;
    options.addFlag("--exit", "end through exit() rather than returning from main",
                    [&] { callExit = true; });
    options.addFlag("--played", "wait until the device has returned the buffer",
                    [&] { waitPlayed = true; });
    options.add("--idle-ms", "N", "count the idle device threads' wake-ups over N ms",
                [&](const std::string& value, std::string& error) {
                    idleMs = std::atol(value.c_str());
                    error = "--idle-ms needs a positive number";
                    return idleMs > 0;
                });
    std::vector<std::string> rest;
    std::string error;
    if (!options.parse(argc, argv, rest, error) || !rest.empty()) {
        std::fprintf(stderr, "devices-at-exit: %s\n", error.empty() ? "bad usage" : error.c_str());
        return 2;
    }
    const bool busy = idleMs < 0;
    static WaitingWriter writer;
    if (!writer.open(busy) || !openWaveIn(busy)) {
        std::fprintf(stderr, "devices-at-exit: a wave device did not open\n");
        return 1;
    }
    static std::unique_ptr<platform::SerialPort> port = platform::SerialPort::open(u"COM1:");
    if (!port) {
        std::fprintf(stderr, "devices-at-exit: COM1: did not open\n");
        return 1;
    }
    if (busy && waitPlayed && !writer.waitPlayed()) {
        std::fprintf(stderr, "devices-at-exit: the buffer did not come back\n");
        return 1;
    }
    if (!busy) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // every thread is waiting
        const long before = deviceThreadWakeUps();
        std::this_thread::sleep_for(std::chrono::milliseconds(idleMs));
        std::printf("wake-ups %ld\n", deviceThreadWakeUps() - before);
    }
    // Stdout is a file or a pipe here, so this line is still in its buffer as the program ends.
    std::printf("devices open\n");
    if (callExit)
        std::exit(0);
    return 0;
}
