// The clocks and sound tools driven as their user drives them: orlam on a generated test root,
// each reached from the main menu by its key, on scaled device time, with the sounds from the
// audio event log. The stopwatch runs on after it is left and answers the hot keys; the countdown
// rings until stopped; the light detector speaks or plays the light; the metronome beats; the
// chess clock runs in shell-harness.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/audio/wav_file.h"
#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/temp_device_root.h"
#include "tests/support/text_lines.h"

namespace {

using test::inOrder;
using test::press;

constexpr char kStart[] = "rtc 2024-03-05 09:05:00 2\nbattery mv 4012\nbattery percent 87\n";
using test::kParameterFile;
constexpr int kRunLimitExit = 3;
constexpr int kStep = 1500;            // device ms after most keys
constexpr int kAfterScriptMs = 15000;  // the start-up before the script runs

// Built-in codes of the keys the script presses.
constexpr uint16_t kStopwatch = 0x73;
constexpr uint16_t kCountdown = 0xA9;
constexpr uint16_t kStopwatchTime = 0xA1;
constexpr uint16_t kStopwatchStartStop = 0x86;
constexpr uint16_t kBack = 0x1A;
constexpr uint16_t kNext = 0x9E;
constexpr uint16_t kPrevious = 0x82;
constexpr uint16_t kReset = 0x63;

using Texts = std::vector<std::string>;

using test::AudioEvent;
using test::audioEvents;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The samples of wave-out capture `device` ("waveout3") of an --audio wav: folder.
std::vector<int16_t> capturedSamples(const std::string& folder, const std::string& device) {
    const std::string bytes = test::readHostFile(folder + "/waveout-" + device.substr(7) + ".wav");
    platform::WavContents wav;
    std::vector<int16_t> samples;
    if (platform::parseWav(bytes, wav) && wav.dataBytes > 0) {
        samples.resize(wav.dataBytes / 2);
        std::memcpy(samples.data(), bytes.data() + wav.dataOffset, wav.dataBytes);
    }
    return samples;
}

bool startsWith(const std::string& text, const std::string& head) {
    return text.rfind(head, 0) == 0;
}

class OrlamClocks : public ::testing::Test {
protected:
    OrlamClocks() { device.root().writeFile(kParameterFile, test::kTestVoiceParameters); }

    test::HarnessRun run(const std::string& keys) {
        const std::string script = std::string(kStart) + "wait 3000\n" + keys;
        const std::vector<std::string> args = {
            "--run-for", std::to_string(test::scriptMs(script) + kAfterScriptMs), "--time-scale",
            "10"};
        return test::runHarness(device, ORLAM, args, script, 180000);
    }

    std::string audio() const { return device.path() + "/.audio"; }
    std::string boardLog() const { return device.path() + "/.board.log"; }

    const test::TestDevice device{{.testVoice = true}};
};

// The stopwatch started, stopped after 5 s, resumed for 3 s and stopped again, a lap read while
// stopped, reset; started again and left: the main menu's hot keys read and stop it. Then a
// one-minute countdown is set.
TEST_F(OrlamClocks, StopwatchAndCountdownFromTheMainMenu) {
    const test::HarnessRun r = run(
        press(kStopwatch, kStep) + press(kNext, 5000) + press(kNext, kStep) + press(kNext, 3000) +
        press(kNext, kStep) + press(kPrevious, kStep) + press(kReset, kStep) + press(kNext, 2000) +
        press(kBack, kStep) + press(kStopwatchTime, kStep) + press(kStopwatchStartStop, kStep) +
        press(kCountdown, kStep) + press('0', 500) + press('1', kStep));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    const Texts& said = r.spoken;
    EXPECT_TRUE(inOrder(
        said, {"m136.", "m129.", "m242.", "m129.", "m242.", "m138.", "m129.", "m242.", "m116."}))
        << testing::PrintToString(said);
    // The durations said: 5 s at the first stop, 8 s at the second (it resumed), the lap while
    // stopped the same 8 s (no lap read before), then the hot key's reading of about 3.5 s.
    Texts durations;
    const std::regex seconds("(\\d+) m20[45]( .*)?");
    std::smatch m;
    for (const std::string& line : said)
        if (std::regex_match(line, m, seconds))
            durations.push_back(m[1].str());
    EXPECT_EQ(durations, (Texts{"5", "8", "8", "3"})) << testing::PrintToString(said);
    EXPECT_TRUE(std::count(said.begin(), said.end(), "m130 m899")) << testing::PrintToString(said);
}

// The countdown's minutes prompt with the image's own Polish messages: dots 8 and 7 (next and
// previous) are no digits, so they are not said as characters but repeat the prompt; the set
// time and the time left are said in the forms their counts take.
TEST_F(OrlamClocks, CountdownPromptRefusesNavigationKeysAndSaysItsTimeInPolish) {
    const std::string messages = "FlashDisk/Vondrel/Languages/Polish/system_comments.vdl";
    device.root().writeFile(messages, test::readHostFile(test::deviceImagePath() + "/" + messages));
    const test::HarnessRun r =
        run(press(kCountdown, kStep) + press(kNext, kStep) + press(kPrevious, kStep) +
            press('0', 500) + press('1', 6500) + press(kCountdown, 4000));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    const Texts& said = r.spoken;
    const auto prompt = std::find(said.begin(), said.end(), "Minuty");
    const auto set = std::find(said.begin(), said.end(), "Minutnik ustawiony na jedną minutę");
    ASSERT_NE(set, said.end()) << testing::PrintToString(said);
    ASSERT_LT(prompt, set) << testing::PrintToString(said);
    // The prompt three times (once at the start, once for each refused key), the two digits.
    EXPECT_EQ(Texts(prompt, set), (Texts{"Minuty", "Minuty", "Minuty", "0", "1"}))
        << testing::PrintToString(said);
    // About 53 s left: the seconds' unit in the form of the number said before it.
    const std::regex left("Pozostało 0 minut (\\d+) (sekund|sekundy)");
    std::smatch m;
    const auto leftLine = std::find_if(
        set, said.end(), [&](const std::string& line) { return std::regex_match(line, m, left); });
    ASSERT_NE(leftLine, said.end()) << testing::PrintToString(said);
    const int seconds = std::stoi(m[1].str());
    const bool few = seconds % 10 >= 2 && seconds % 10 <= 4 && seconds / 10 != 1;
    EXPECT_EQ(m[2].str(), few ? "sekundy" : "sekund") << *leftLine;
}

// A one-minute countdown rings again and again, each ring 500 ms after the one before ended,
// past the idle limit without the device suspending, until the timer's key stops it.
TEST_F(OrlamClocks, CountdownRingsUntilStoppedAndKeepsTheDeviceAwake) {
    constexpr int kIdleLimitField = 13;  // idle steps of about a second each
    device.root().writeFile(kParameterFile, test::testParametersWith(kIdleLimitField, "66"));
    const std::string script = std::string(kStart) + "wait 3000\n" + press(kCountdown, kStep) +
                               press('0', 500) + press('1', 75000) + press(kCountdown, 3000);
    std::filesystem::remove_all(audio());
    std::vector<std::string> args = test::endWhenScriptDone(script);
    args.insert(args.end(),
                {"--time-scale", "20", "--audio", "wav:" + audio(), "--board-log", boardLog()});
    const test::HarnessRun r = test::runHarness(device, ORLAM, args, script, 180000);
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken, {"m116.", "m130 m899", "m132."}))
        << testing::PrintToString(r.spoken);
    // Each ring from its start to its device's close, and the next start after it.
    const std::vector<AudioEvent> events = audioEvents(audio());
    std::vector<double> starts;
    std::vector<double> ends;
    bool ringing = false;
    for (const AudioEvent& e : events) {
        if (contains(e.text, "cue play") && contains(e.text, "minutnik.wav")) {
            starts.push_back(e.ms);
            ringing = true;
        } else if (ringing && contains(e.text, " close")) {
            ends.push_back(e.ms);
            ringing = false;
        }
    }
    ASSERT_GE(starts.size(), 5u);  // 15 s of ringing at 900 ms a ring
    ASSERT_GE(ends.size(), starts.size() - 1);
    for (std::size_t i = 1; i < starts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(starts[i] - ends[i - 1], 500);
    }
    // The first ring a minute after the set, and none after the stop's message.
    const std::string transcript = test::readHostFile(device.path() + "/.run/transcript.txt");
    EXPECT_LT(transcript.rfind("minutnik.wav"), transcript.find("m132."));
    EXPECT_EQ(test::readHostFile(boardLog()).find("power suspend"), std::string::npos);
}

// The light detector spoken, then as tones over three light levels, each ended by one key; then
// the metronome with an accent after every beat, its tempo and accent stepped by the speed and
// pitch keys; outside it the speed key steps the voice. The tempo and accent are saved.
TEST_F(OrlamClocks, LightDetectorAndMetronome) {
    constexpr uint16_t kLightDetector = 0xA6;
    constexpr uint16_t kMetronome = 0x4D;
    constexpr uint16_t kYes = 0x74;
    constexpr uint16_t kOther = 'x';
    constexpr uint16_t kSpeedUp = 0x102C;
    constexpr uint16_t kPitchDown = 0x402E;
    constexpr int kAccentField = 31;
    constexpr int kTempoField = 32;
    device.root().writeFile(kParameterFile, test::testParametersWith(kAccentField, "1"));
    const std::string script =
        std::string(kStart) + "light 1000 1000 1000\nwait 3000\n" + press(kLightDetector, kStep) +
        press(kOther, 2500) + press(kOther, kStep) + press(kLightDetector, kStep) +
        press(kYes, 4000) + "light 4095 4095 4095\nwait 2000\nlight 0 0 0\nwait 2000\n" +
        press(kOther, kStep) + press(kMetronome, 2250) + press(kSpeedUp, 2000) +
        press(kPitchDown, 2500) + press(kBack, kStep) + press(kSpeedUp, kStep) + test::switchOff();
    std::filesystem::remove_all(audio());
    std::vector<std::string> args = test::endWhenScriptDone(script);
    args.insert(args.end(), {"--time-scale", "20", "--audio", "wav:" + audio()});
    const test::HarnessRun r = test::runHarness(device, ORLAM, args, script, 180000);
    ASSERT_EQ(r.program.status, 90) << r.program.err;
    const Texts& said = r.spoken;
    EXPECT_TRUE(inOrder(said, {"m878.", "3000", "3000", "m878.", "m561 130", "m158."}))
        << testing::PrintToString(said);
    EXPECT_EQ(std::count(said.begin(), said.end(), "m156."), 0);
    EXPECT_EQ(std::count(said.begin(), said.end(), "m157."), 0);

    // The tone device: 50 ms notes whose pitch followed the light, closed before the metronome.
    const std::vector<AudioEvent> events = audioEvents(audio());
    std::string toneDevice;
    for (const AudioEvent& e : events)
        if (contains(e.text, " open rate=44100 bits=16 channels=1") && toneDevice.empty())
            toneDevice = e.text.substr(0, e.text.find(' '));
    ASSERT_FALSE(toneDevice.empty());
    const std::vector<int16_t> samples = capturedSamples(audio(), toneDevice);
    constexpr std::size_t kNoteSamples = 2205;
    ASSERT_GT(samples.size(), 10 * kNoteSamples);
    ASSERT_EQ(samples.size() % kNoteSamples, 0u);
    std::vector<int> periods;
    for (std::size_t at = 0; at < samples.size(); at += kNoteSamples) {
        const int period =
            static_cast<int>(test::measuredPeriod(samples.data() + at, kNoteSamples) + 0.5);
        if (periods.empty() || periods.back() != period)
            periods.push_back(period);
    }
    EXPECT_EQ(periods, (std::vector<int>{100, 44, 318})) << testing::PrintToString(periods);
    std::size_t closed = events.size();
    std::size_t firstBeat = events.size();
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (closed == events.size() && events[i].text == toneDevice + " close")
            closed = i;
        if (firstBeat == events.size() && contains(events[i].text, "cue play") &&
            contains(events[i].text, "22.wav"))
            firstBeat = i;
    }
    EXPECT_LT(closed, firstBeat);

    // The beats: an accent after each plain beat, 500 ms apart; after the pitch key, after two.
    std::string pattern;
    std::vector<double> onsets;
    for (const AudioEvent& e : events) {
        if (!contains(e.text, "cue play"))
            continue;
        if (contains(e.text, "22.wav"))
            pattern += '.';
        else if (contains(e.text, "21.wav"))
            pattern += 'A';
        else
            continue;
        onsets.push_back(e.ms);
    }
    EXPECT_EQ(pattern.substr(0, 5), ".A.A.") << pattern;
    EXPECT_TRUE(contains(pattern, "..A..A")) << pattern;
    ASSERT_GE(onsets.size(), 5u);
    // Timed from the clock: the beats after the first keep 500 ms apart on average.
    EXPECT_GE(onsets[4] - onsets[1], 3 * 470.0);
    EXPECT_LT(onsets[4] - onsets[1], 3 * 560.0);
    for (std::size_t i = 1; i < 5; ++i)  // the first bar, before a key started a new one
        EXPECT_GE(onsets[i] - onsets[i - 1], 400) << i;

    const std::vector<std::string> saved =
        test::splitText(test::readHostFile(device.path() + "/" + kParameterFile), ',');
    ASSERT_GT(saved.size(), static_cast<std::size_t>(kTempoField));
    EXPECT_EQ(saved[kAccentField], "2");
    EXPECT_EQ(saved[kTempoField], "1846");
}

// The hours prompt repeats itself for dots 8 and 7 without saying them as characters; the
// minutes prompt too; the digits typed are echoed and the game's time is said in its form.
TEST_F(OrlamClocks, ChessClockPromptsRefuseNavigationKeys) {
    constexpr uint16_t kConfirm = 0x05;
    const std::string script = std::string(kStart) + "wait 3000\n" + press(kNext, kStep) +
                               press(kPrevious, kStep) + press(kConfirm, kStep) +
                               press(kNext, kStep) + press('2', 500) + press(kConfirm, 4000) +
                               press(kBack, kStep);
    const test::HarnessRun r = test::runHarness(
        device, SHELL_HARNESS, {"--time-scale", "20", "app", "chessclock"}, script, 120000);
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    const Texts& said = r.spoken;
    const auto first = std::find(said.begin(), said.end(), "m574.");
    const auto set = std::find_if(said.begin(), said.end(), [](const std::string& line) {
        return startsWith(line, "m568 ");
    });
    ASSERT_NE(set, said.end()) << testing::PrintToString(said);
    EXPECT_EQ(Texts(first, set), (Texts{"m574.", "m574.", "m574.", "m116.", "m116.", "2"}))
        << testing::PrintToString(said);
}

// A one-minute game: player A's key starts B's clock; A's key again changes nothing, Space
// pauses and resumes it, B's key switches to A's clock, which ticks until it runs out.
TEST_F(OrlamClocks, ChessClockPausesSwitchesAndRunsOut) {
    constexpr uint16_t kConfirm = 0x05;
    constexpr uint16_t kPlayerA = 0x2E;
    constexpr uint16_t kPlayerB = 0x5F;
    const std::string script = std::string(kStart) + "wait 3000\n" + press(kConfirm, kStep) +
                               press('1', 500) + press(kConfirm, 4000) + press(kPlayerA, 3000) +
                               press(kPlayerA, 2000) + press(' ', 3500) + press(' ', 2000) +
                               press(kPlayerB, 64000) + press(kBack, kStep);
    const test::HarnessRun r = test::runHarness(
        device, SHELL_HARNESS, {"--time-scale", "20", "app", "chessclock"}, script, 120000);
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    // B's clock ran first, so A is the second player, whose time ran out.
    EXPECT_TRUE(
        inOrder(r.spoken, {"m569.", "m574.", "m116.", "m568 m200", "m573.", "m572.", "m572 m570"}))
        << testing::PrintToString(r.spoken);
    // The cues in order: the gong, B's ticks, a pause without ticks, the switch, A's ticks.
    std::string heard;
    for (const std::string& l : r.transcript) {
        if (!startsWith(l, "cue\t"))
            continue;
        if (contains(l, "gong_pocz"))
            heard += 'G';
        else if (contains(l, "zegar2.wav"))
            heard += 'b';
        else if (contains(l, "zegar1.wav"))
            heard += 'a';
        else if (contains(l, "pauza.wav"))
            heard += 'P';
        else if (contains(l, "prze"))
            heard += 'S';
        else if (contains(l, "gong_ko"))
            heard += 'E';
    }
    const std::size_t pause = heard.find('P');
    const std::size_t resume = heard.find('P', pause + 1);
    const std::size_t switched = heard.find('S');
    ASSERT_NE(resume, std::string::npos) << heard;
    ASSERT_NE(switched, std::string::npos) << heard;
    EXPECT_EQ(heard.find_first_not_of('b', 1), pause) << heard;  // A's key changed nothing
    EXPECT_GE(pause, 4u) << heard;
    EXPECT_LE(resume - pause, 2u) << heard;  // at most a tick already on its way
    EXPECT_EQ(heard.substr(resume + 1, switched - resume - 1).find_first_not_of('b'),
              std::string::npos)
        << heard;
    const std::string after = heard.substr(switched + 1);
    EXPECT_EQ(heard[0], 'G');
    EXPECT_GE(std::count(after.begin(), after.end(), 'a'), 30) << heard;
    EXPECT_EQ(after.find('b'), std::string::npos) << heard;
    EXPECT_EQ(heard.back(), 'E') << heard;
}

}  // namespace
