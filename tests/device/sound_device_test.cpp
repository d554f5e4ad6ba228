// orlam heard through a sound server of the test's own: the greeting and the prompts reach the
// server as long as the same run captures them, the volume key makes the next prompt louder, a
// server that dies mid-run leaves one entry in Errors.log, and no server outlives the test.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/wav_file.h"
#include "tests/device/test_device.h"
#include "tests/support/sound_server.h"
#include "tests/support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;
using Samples = std::vector<int16_t>;

constexpr uint16_t kNextCode = 0x9E;      // the key map's next and previous, typed on the
constexpr uint16_t kPreviousCode = 0x82;  // test language by their masks
constexpr uint16_t kLouderCode = 0x106C;  // the global key one output step louder
constexpr double kWindowSeconds = 0.01;
constexpr double kFloor = 200;  // RMS of a window that holds sound, at the start's level
constexpr double kShareOfLoudest = 0.05;
// Register 4 one step louder: 2056 to 1542, two 1.5 dB steps of the codec.
const double kOneStepLouder = std::pow(10.0, 3.0 / 20.0);

// A burst of sound: windows of 10 ms louder than a floor, gaps under 200 ms bridged.
struct Burst {
    double start = 0;   // seconds
    double length = 0;  // seconds, gaps included
    double rms = 0;     // over the loud windows
    int loudWindows = 0;
};

std::vector<double> windowRms(const Samples& samples, int rate) {
    const std::size_t window = static_cast<std::size_t>(rate * kWindowSeconds);
    std::vector<double> out;
    for (std::size_t at = 0; at + window <= samples.size(); at += window)
        out.push_back(test::rms(samples, at, at + window));
    return out;
}

std::vector<Burst> bursts(const std::vector<double>& windows, double floor) {
    std::vector<Burst> found;
    constexpr int kBridgedWindows = 20;
    int quiet = kBridgedWindows;
    double energy = 0;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (windows[i] < floor) {
            ++quiet;
            continue;
        }
        if (quiet >= kBridgedWindows) {
            found.push_back(Burst{i * kWindowSeconds, 0, 0, 0});
            energy = 0;
        }
        quiet = 0;
        Burst& b = found.back();
        ++b.loudWindows;
        energy += windows[i] * windows[i];
        b.rms = std::sqrt(energy / b.loudWindows);
        b.length = (i + 1) * kWindowSeconds - b.start;
    }
    return found;
}

std::string describe(const std::vector<Burst>& found) {
    std::string text;
    for (const Burst& b : found)
        text += "at " + std::to_string(b.start) + " s: " + std::to_string(b.length) + " s, rms " +
                std::to_string(b.rms) + "\n";
    return text;
}

// Seconds of 10 ms windows above `share` of the loudest window: the length of what was said,
// whatever the level it was played at.
double soundingSeconds(const std::vector<double>& windows, double share) {
    const double loudest = windows.empty() ? 0 : *std::max_element(windows.begin(), windows.end());
    return kWindowSeconds * std::count_if(windows.begin(), windows.end(),
                                          [&](double w) { return w > share * loudest; });
}

// The 16-bit mono samples of a capture file (left channel of a stereo one).
Samples captureSamples(const std::string& path, int& rate) {
    const std::string bytes = test::readHostFile(path);
    platform::WavContents wav;
    Samples samples;
    if (!platform::parseWav(bytes, wav) || wav.format.bitsPerSample != 16)
        return samples;
    rate = static_cast<int>(wav.format.samplesPerSecond);
    const std::size_t step = 2u * wav.format.channels;
    for (std::size_t at = wav.dataOffset; at + 2 <= wav.dataOffset + wav.dataBytes; at += step) {
        int16_t sample;
        std::memcpy(&sample, bytes.data() + at, 2);
        samples.push_back(sample);
    }
    return samples;
}

class Sound : public ::testing::Test {
protected:
    // orlam on the device with the key script, audio as given; real time unless told.
    test::ProgramRun runOrlam(const std::string& server, const std::string& audio,
                              const std::string& keys, const std::string& runFor,
                              const std::string& timeScale = "1") {
        const std::string folder = device.path() + "/.run";
        fs::create_directories(folder);
        const std::string script = folder + "/keys.keys";
        device.root().writeFile(".run/keys.keys", keys);
        return test::runProgram(
            {"/usr/bin/env", "PULSE_SERVER=" + server, ORLAM, "--root", device.path(), "--keys",
             script, "--audio", audio, "--transcript", folder + "/transcript.txt", "--time-scale",
             timeScale, "--run-for", runFor},
            folder, 120000);
    }

    test::TestDevice device;
};

TEST_F(Sound, TheGreetingAndPromptsReachTheServerAndTheVolumeKeyRaisesThem) {
    pid_t serverPid = -1;
    {
        test::SoundServer server;
        if (!server.available())
            GTEST_SKIP() << server.reason();
        serverPid = server.serverPid();
        // After the greeting: next, previous, one step louder, next again; each given time to
        // be said whole, so each is a burst of its own. The script counts from the greeting;
        // the run's limit counts from the start, with room for a boot on a loaded host.
        const std::string keys = "wait 3000\npress " + test::chordKeys(kNextCode) +
                                 "\nwait 2000\npress " + test::chordKeys(kPreviousCode) +
                                 "\nwait 2000\npress " + test::chordKeys(kLouderCode) +
                                 "\nwait 3000\npress " + test::chordKeys(kNextCode) + "\n";
        ASSERT_TRUE(server.startRecording());
        const test::ProgramRun heard = runOrlam(server.address(), "real", keys, "35000");
        const Samples recorded = server.stopRecording();
        ASSERT_EQ(heard.status, 3) << heard.err;  // the run limit ends it
        EXPECT_EQ(test::spokenTexts(device.path() + "/.run/transcript.txt"),
                  (Texts{"m134.", "main_menu 1.", "main_menu 0.", "m452.", "main_menu 1."}));

        const std::string captures = device.path() + "/.captures";
        const test::ProgramRun captured =
            runOrlam(server.address(), "wav:" + captures, keys, "35000", "20");
        ASSERT_EQ(captured.status, 3) << captured.err;

        // The bursts heard: the greeting's cue and words, next, previous, the louder key's
        // answer and next again.
        const std::vector<double> windows = windowRms(recorded, test::SoundServer::kRecordRate);
        const std::vector<Burst> heardBursts = bursts(windows, kFloor);
        ASSERT_EQ(heardBursts.size(), 6u) << describe(heardBursts);
        const Burst& greeting = heardBursts[1];
        EXPECT_GE(greeting.loudWindows * kWindowSeconds, 0.3) << describe(heardBursts);
        EXPECT_NEAR(heardBursts[5].rms / heardBursts[2].rms, kOneStepLouder, 0.15)
            << describe(heardBursts);

        // The words heard last as long as the words captured: the speech device's file holds
        // them without the pauses between.
        const std::vector<double> spokenWindows(
            windows.begin() + static_cast<std::ptrdiff_t>(greeting.start / kWindowSeconds),
            windows.end());
        std::vector<double> capturedWindows;
        for (const auto& entry : fs::directory_iterator(captures)) {
            int rate = 0;
            const Samples samples = captureSamples(entry.path().string(), rate);
            if (rate != 0 && samples.size() > capturedWindows.size() * rate * kWindowSeconds)
                capturedWindows = windowRms(samples, rate);
        }
        const double heardSeconds = soundingSeconds(spokenWindows, kShareOfLoudest);
        const double capturedSeconds = soundingSeconds(capturedWindows, kShareOfLoudest);
        std::printf("greeting %.2f s loud, heard %.2f s, captured %.2f s, louder x%.3f\n",
                    greeting.loudWindows * kWindowSeconds, heardSeconds, capturedSeconds,
                    heardBursts[5].rms / heardBursts[2].rms);
        EXPECT_GT(heardSeconds, 3.0);
        // Nothing is dropped; nothing is added only where the host keeps up with real time: a
        // host busier than its cores starves the server, and its underruns stretch what is heard.
        EXPECT_GT(heardSeconds / capturedSeconds, 0.9)
            << heardSeconds << " s heard, " << capturedSeconds << " s captured";
        if (test::hostHasACoreToSpare()) {
            EXPECT_LT(heardSeconds / capturedSeconds, 1.1)
                << heardSeconds << " s heard, " << capturedSeconds << " s captured";
        }
    }
    // The server is gone with its owner: no process of that id is left, not even a zombie.
    EXPECT_EQ(::kill(serverPid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

// The server killed while the device talks: the device goes on answering keys, and Errors.log
// holds one entry for the outage however much is said after it.
TEST_F(Sound, AServerDyingMidRunLeavesOneErrorEntryAndTheDeviceAnswering) {
    test::SoundServer server;
    if (!server.available())
        GTEST_SKIP() << server.reason();
    const std::string next = "press " + test::chordKeys(kNextCode) + "\n";
    const std::string keys = "wait 3000\n" + next + "wait 2000\n" + next + "wait 1500\n" + next +
                             "wait 1500\npress " + test::chordKeys(kPreviousCode) + "\n";
    // Killed as the first answer starts to be said: start-up's length varies with the host.
    const std::string transcript = device.path() + "/.run/transcript.txt";
    std::atomic<bool> ended{false};
    std::thread killer([&] {
        while (!ended && test::readHostFile(transcript).find("main_menu 1.") == std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        server.kill();
    });
    const test::ProgramRun run = runOrlam(server.address(), "real", keys, "25000");
    ended = true;
    killer.join();
    ASSERT_EQ(run.status, 3) << run.err;  // ran to its limit (a power-off would clear the log)
    const Texts spoken = test::spokenTexts(transcript);
    EXPECT_EQ(Texts(spoken.begin(), spoken.begin() + std::min<std::size_t>(spoken.size(), 5)),
              (Texts{"m134.", "main_menu 1.", "main_menu 2.", "main_menu 3.", "main_menu 2."}));
    const Texts errors = test::lines(device.root().readFile("FlashDisk/Vondrel/Errors.log"));
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& line) {
                                return line.find("sound output lost") != std::string::npos;
                            }),
              1)
        << device.root().readFile("FlashDisk/Vondrel/Errors.log");
}

// Where neither a sound server nor an ALSA card answers: auto boots and speaks silently, real is
// refused before start-up.
TEST_F(Sound, WithoutAnyOutputAutoIsSilentAndRealIsRefused) {
    const test::ScopedEnv noAlsa("ALSA_CONFIG_PATH", "/nonexistent");
    // Eight seconds of host time: the greeting comes after a start-up under the sanitizers,
    // over 3 s on a loaded host.
    const test::ProgramRun silent =
        runOrlam("unix:/nonexistent/native", "auto", "wait 500\n", "40000", "5");
    EXPECT_EQ(silent.status, 3) << silent.err;  // booted and ran until the limit
    EXPECT_NE(silent.err.find("audio: no sound device, speaking silently"), std::string::npos)
        << silent.err;
    EXPECT_EQ(test::spokenTexts(device.path() + "/.run/transcript.txt"), Texts{"m134."});
    fs::remove(device.path() + "/.run/transcript.txt");
    const test::ProgramRun refused =
        runOrlam("unix:/nonexistent/native", "real", "wait 500\n", "60000", "20");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--audio: no sound output: "), std::string::npos) << refused.err;
    EXPECT_TRUE(test::spokenTexts(device.path() + "/.run/transcript.txt").empty());
}

}  // namespace
