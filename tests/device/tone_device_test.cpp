// shell-harness tone and music on a generated test root: one note through the tone output as
// its wave-out capture and events show it, and Braille music texts as the notes they play.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/wav_file.h"
#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"
#include "tests/support/text_lines.h"

namespace {

// What the tone device of a run left: its event lines (without stamps and device name) and
// its capture's samples.
struct ToneCapture {
    std::vector<std::string> events;
    // Filled together with events, so the same index in both belongs to the same log line.
    std::vector<double> stamps;  // device ms of each event
    std::vector<int16_t> samples;
};

// Reads the event log twice: first to find the name of the device opened as 44100 Hz, 16 bits,
// mono (the last such open wins), then to collect that device's lines. The capture file is found
// by the same name.
ToneCapture toneCapture(const std::string& audio) {
    ToneCapture capture;
    const std::string log = test::readHostFile(audio + "/audio-events.log");
    std::string device;
    for (const std::string& line : test::lines(log)) {
        const std::size_t at = line.find(" open rate=44100 bits=16 channels=1");
        // In "12 waveout2 open rate=44100 ..." the name's space is at 2 and the one before "open"
        // at 11, so 11 - 2 - 1 = 8 characters are taken: "waveout2".
        if (at != std::string::npos && line.find(" waveout") != std::string::npos)
            device = line.substr(line.find(" waveout") + 1, at - line.find(" waveout") - 1);
    }
    // A run that never opened such a device gives an empty capture, which is how a refused note
    // may look.
    if (device.empty())
        return capture;
    for (const std::string& line : test::lines(log)) {
        // The spaces on both sides keep waveout1 from matching the lines of waveout10.
        const std::size_t at = line.find(" " + device + " ");
        if (at != std::string::npos) {
            capture.events.push_back(line.substr(at + device.size() + 2));
            // atof reads the stamp at the start of the line and stops at the first character that
            // is not part of a number.
            capture.stamps.push_back(std::atof(line.c_str()));
        }
    }
    // Dropping the seven letters of "waveout" leaves the number: waveout2 was captured in
    // waveout-2.wav.
    const std::string bytes = test::readHostFile(audio + "/waveout-" + device.substr(7) + ".wav");
    platform::WavContents wav;
    if (platform::parseWav(bytes, wav) && wav.dataBytes > 0) {
        capture.samples.resize(wav.dataBytes / 2);
        std::memcpy(capture.samples.data(), bytes.data() + wav.dataOffset, wav.dataBytes);
    }
    return capture;
}

std::vector<std::string> eventsStarting(const ToneCapture& capture, const std::string& word) {
    std::vector<std::string> out;
    for (const std::string& event : capture.events)
        if (event.rfind(word, 0) == 0)
            out.push_back(event);
    return out;
}

// Every test gets a new device, but the runs within one test share its root.
class ShellTone : public ::testing::Test {
protected:
    test::HarnessRun run(const std::vector<std::string>& args, const std::string& keys = "") {
        std::filesystem::remove_all(audio());  // each run's own events and captures
        // This follows the null audio that runHarness gives and takes its place. The test's
        // arguments come after it, options before the command.
        std::vector<std::string> all = {"--audio", "wav:" + audio()};
        all.insert(all.end(), args.begin(), args.end());
        return test::runHarness(device, SHELL_HARNESS, all, keys);
    }
    std::string audio() const { return device.path() + "/.audio"; }

    const test::TestDevice device;
};

TEST_F(ShellTone, ANoteIsOneWriteOfWholePeriodsWithItsEnvelope) {
    const test::HarnessRun r = run({"tone", "21", "500"});
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(r.program.out, "tone 0\n");
    const ToneCapture capture = toneCapture(audio());
    // 500 ms at 44100 samples a second are 22050 samples, or 44100 bytes, all in one buffer.
    EXPECT_EQ(eventsStarting(capture, "write "),
              std::vector<std::string>{"write buffer=1 bytes=44100"});
    ASSERT_EQ(capture.samples.size(), 22050u);
    int firstPeak = 0;
    for (int x = 0; x < 100; ++x)
        firstPeak = std::max<int>(firstPeak, capture.samples[x]);
    // Note 21 has a period of 100 samples. The first one is at half of the full 30000, so its
    // peak, at sample 25, is 15000.
    EXPECT_EQ(firstPeak, 15000);
    // The second period is already at full height: at i = 125 the sine is 1 and the sample 30000.
    // Fractions are cut toward zero.
    for (std::size_t i = 100; i < 200; ++i)
        ASSERT_EQ(capture.samples[i],
                  static_cast<int16_t>(std::trunc(30000 * std::sin(2 * M_PI * (i % 100) / 100))));
    int lastPeak = 0;
    for (std::size_t i = 21900; i < 22050; ++i)
        lastPeak = std::max<int>(lastPeak, capture.samples[i]);
    // The note has faded by its last 150 samples: 30000 / 11 is 2727 in whole numbers.
    EXPECT_LE(lastPeak, 30000 / 11);
}

TEST_F(ShellTone, RestsDottedNotesAndRefusals) {
    // Notes 0 to 35 sound, 36 is a rest, and lengths go up to 3000 ms. A dot adds half: 4500 ms
    // are 198450 samples, or 396900 bytes. Refused values still exit with status 0 and print "tone
    // 0", so only the missing write tells them apart.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> writes;
    } kCases[] = {
        {{"tone", "36", "500"}, {"write buffer=1 bytes=44100"}},
        {{"tone", "0", "3000", "--dotted"}, {"write buffer=1 bytes=396900"}},
        {{"tone", "37", "500"}, {}},
        {{"tone", "-1", "500"}, {}},
        {{"tone", "0", "3001"}, {}},
        {{"tone", "0", "-1"}, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        const test::HarnessRun r = run(c.args);
        ASSERT_EQ(r.program.status, 0) << r.program.err;
        EXPECT_EQ(r.program.out, "tone 0\n");
        const ToneCapture capture = toneCapture(audio());
        EXPECT_EQ(eventsStarting(capture, "write "), c.writes);
        // A rest is played as silence of full length, not skipped.
        if (c.args[1] == "36") {
            for (int16_t s : capture.samples)
                ASSERT_EQ(s, 0);
        }
    }
    const test::HarnessRun closed = run({"tone", "0", "500", "--closed"});
    EXPECT_EQ(closed.program.out, "tone 0\n");
}

TEST_F(ShellTone, AKeyCutsTheNoteShortAndIsTheResult) {
    const test::HarnessRun r =
        run({"tone", "0", "2000"}, "wait 300\npress " + test::chordKeys('x') + "\n");
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    // The result is the code of the key, 120 for 'x'; a note that plays to its end gives 0.
    EXPECT_EQ(r.program.out, "tone 120\n");
    const ToneCapture capture = toneCapture(audio());
    EXPECT_EQ(eventsStarting(capture, "write ").size(), 1u);
    // The single reset is what ends the note early; the value after "returned=" is left unchecked.
    EXPECT_EQ(eventsStarting(capture, "reset returned=").size(), 1u);
}

TEST_F(ShellTone, EightEighthNotesPlayWithoutAGap) {
    // Period of each note number in samples at 44100 Hz: note 21 has 100, so 441 Hz, and twelve
    // notes up roughly halves the period (337 to 168).
    const int kPeriods[36] = {337, 318, 300, 283, 267, 252, 238, 225, 212, 200, 189, 178,
                              168, 159, 150, 141, 133, 126, 119, 112, 106, 100, 94,  89,
                              84,  79,  75,  70,  66,  63,  59,  56,  53,  50,  47,  44};
    // The later --time-scale 1 replaces the usual 20, so the notes are queued at the device's own
    // speed.
    const test::HarnessRun r = run({"--time-scale", "1", "music", "#d/\\r\\ndefghijd"});
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    std::vector<int> notes;
    for (const std::string& line : test::lines(r.program.out))
        if (line.rfind("note ", 0) == 0)
            notes.push_back(std::stoi(line.substr(5)));
    ASSERT_EQ(notes.size(), 8u) << r.program.out;
    const ToneCapture capture = toneCapture(audio());

    // Each note is queued before the one before it is done.
    std::vector<std::size_t> writeAt;
    std::vector<std::size_t> doneAt;
    for (std::size_t i = 0; i < capture.events.size(); ++i) {
        if (capture.events[i].rfind("write buffer=", 0) == 0)
            writeAt.push_back(i);
        if (capture.events[i].rfind("done buffer=", 0) == 0)
            doneAt.push_back(i);
    }
    ASSERT_EQ(writeAt.size(), 8u);
    ASSERT_EQ(doneAt.size(), 8u);
    for (std::size_t k = 1; k < 8; ++k) {
        EXPECT_EQ(capture.events[writeAt[k]].rfind("write buffer=" + std::to_string(k + 1), 0), 0u);
        // Places in the log are compared, not stamps: note 2 must be written before buffer 1 is
        // done, or the output would run dry between them.
        EXPECT_LT(writeAt[k], doneAt[k - 1]) << "note " << k + 1;
    }
    // 250 ms each: 22050 bytes, and 2000 ms from the first write to the last done.
    ASSERT_EQ(capture.samples.size(), 8u * 11025u);
    EXPECT_NEAR(capture.stamps[doneAt.back()] - capture.stamps[writeAt.front()], 2000.0, 10.0);
    for (std::size_t k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        const double period = test::measuredPeriod(capture.samples.data() + k * 11025, 11025);
        // The printed note number is the index here, so it must be 0 to 35; a rest would fall
        // outside the table.
        const double expected = kPeriods[notes[k]];
        // Frequencies may differ by half a percent, which for note 21 is about 2.2 Hz around 441.
        EXPECT_NEAR(44100 / period, 44100 / expected, 44100 / expected * 0.005);
    }
}

}  // namespace
