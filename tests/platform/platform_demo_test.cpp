// platform-demo run as a person or a device test runs it: what it prints, how long it takes, and
// what the captures hold, read back with libsndfile rather than our own WAV code.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/audio/wav_file.h"
#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

using HostClock = std::chrono::steady_clock;
constexpr double kPi = 3.14159265358979323846;

// The outcome of one child process. The seconds are host wall time for the whole process, start-up
// included, so lower bounds on them are firm and upper bounds need slack.
struct DemoRun {
    int status = -1;
    std::string out, err;
    double seconds = 0;
};

// What libsndfile found in a WAV file. When the file cannot be opened, opened stays false and
// samples stays empty, so tests check opened before they trust the rest.
struct Capture {
    SF_INFO info{};
    std::vector<short> samples;
    bool opened = false;
};

Capture readCapture(const std::string& path) {
    Capture c;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &c.info);
    if (!file)
        return c;
    c.opened = true;
    c.samples.resize(static_cast<std::size_t>(c.info.frames * c.info.channels));
    // The first resize makes room for what the header promises; this one shrinks to what was
    // really read. The size the tests compare is therefore the audio present, not the header's
    // claim.
    c.samples.resize(static_cast<std::size_t>(
        sf_read_short(file, c.samples.data(), static_cast<sf_count_t>(c.samples.size()))));
    sf_close(file);
    return c;
}

// Runs the demo as a separate process against a fresh device root for each test. Results come back
// through its exit status, its output and the files it leaves under that root.
class PlatformDemo : public ::testing::Test {
protected:
    // Runs the program with `args` and, first, `environment` ("NAME=VALUE"); stdout and stderr
    // go through files, so nothing blocks, and a run that hangs is killed (status 137).
    DemoRun run(const std::vector<std::string>& args,
                const std::vector<std::string>& environment = {}) {
        std::vector<std::string> all;
        if (!environment.empty()) {
            // The env program sets the variables for the child alone, so the test process keeps
            // its own environment and one run cannot affect the next.
            all.push_back("/usr/bin/env");
            all.insert(all.end(), environment.begin(), environment.end());
        }
        all.push_back(PLATFORM_DEMO);
        all.insert(all.end(), args.begin(), args.end());
        auto start = HostClock::now();
        test::ProgramRun program = test::runProgram(all, R, 120000);
        DemoRun r;
        r.seconds = std::chrono::duration<double>(HostClock::now() - start).count();
        r.status = program.status;
        r.out = program.out;
        r.err = program.err;
        return r;
    }
    void writeWav(const std::string& relative, uint32_t rate, const std::vector<short>& samples) {
        // Two bytes for each 16-bit mono sample, copied in the host's byte order. The header below
        // takes its data size from this string, so the two always agree.
        std::string data(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
        m_root.writeFile(relative, platform::wavHeader(platform::WaveFormat::pcm(rate, 1, 16),
                                                       static_cast<uint32_t>(data.size())) +
                                       data);
    }

    test::TempDeviceRoot m_root;
    // Both strings are built from m_root, and members are initialised in declaration order, so
    // m_root has to stay declared above them.
    std::string R = m_root.path(), W = m_root.host("captures");
};

// Builds the exact output expected of the tone command. For 2 buffers and 28000 bytes that is
// "done 1", "done 2", then "tone: 2 buffers, 2 done in order, 28000 bytes", each on its own line.
std::string toneLines(int buffers, std::size_t bytes) {
    std::string out;
    for (int k = 1; k <= buffers; ++k)
        out += "done " + std::to_string(k) + "\n";
    return out + "tone: " + std::to_string(buffers) + " buffers, " + std::to_string(buffers) +
           " done in order, " + std::to_string(bytes) + " bytes\n";
}

TEST_F(PlatformDemo, ToneIsASineInOrderedBuffersCapturedWhole) {
    DemoRun r = run({"--root", R, "--audio", "wav:" + W, "--time-scale", "20", "tone", "--rate",
                     "14000", "--freq", "440", "--ms", "1000", "--buffers", "8"});
    ASSERT_EQ(r.status, 0) << r.err;
    // One second at 14000 samples a second, two bytes each, gives 28000 bytes.
    EXPECT_EQ(r.out, toneLines(8, 28000));

    Capture c = readCapture(W + "/waveout-1.wav");
    ASSERT_TRUE(c.opened);
    EXPECT_EQ(c.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(c.info.samplerate, 14000);
    EXPECT_EQ(c.info.channels, 1);
    ASSERT_EQ(c.samples.size(), 14000u);
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        // The peak is 16000 and the comparison is exact, so a dropped, doubled or shifted sample
        // shows up. Sample 8, for example, lies just past the first crest and rounds from 15999.36
        // to 15999.
        long expected = std::lround(16000 * std::sin(2 * kPi * 440 * i / 14000.0));
        // An assertion rather than an expectation: one slipped sample would otherwise report
        // thousands of failures.
        ASSERT_EQ(c.samples[i], expected) << "sample " << i;
    }

    // The device's own lines, in order: open, writes 1..8, dones 1..8, close.
    std::istringstream log(test::readHostFile(W + "/audio-events.log"));
    std::vector<std::string> events, writes, dones;
    for (std::string line; std::getline(log, line);) {
        std::istringstream words(line);
        std::string ms, device, event, key;
        // A log line starts with four words separated by spaces: time, device, event and a key
        // such as buffer=3. Lines of other devices are skipped, so only this output's order is
        // judged.
        words >> ms >> device >> event >> key;
        if (device != "waveout1")
            continue;
        events.push_back(event);
        if (event == "write")
            writes.push_back(key);
        if (event == "done")
            dones.push_back(key);
    }
    // Must stop the test when it fails, because front and back on an empty vector are undefined.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "open");
    EXPECT_EQ(events.back(), "close");
    std::vector<std::string> inOrder;
    for (int k = 1; k <= 8; ++k)
        inOrder.push_back("buffer=" + std::to_string(k));
    EXPECT_EQ(writes, inOrder);
    EXPECT_EQ(dones, inOrder);
}

// The same command runs in real time on both sinks. The capture must last at least its one second,
// while the null sink must take a sixty-second tone, 60 * 14000 * 2 = 1680000 bytes, in under
// thirty.
TEST_F(PlatformDemo, ToneTakesItsTimeOnlyOnPacedSinks) {
    const struct {
        std::string sink;
        const char* ms;
        std::size_t bytes;
        double atLeast, below;
    } rows[] = {
        {"wav:" + W, "1000", 28000, 1.0, 30.0},
        {"null", "60000", 1680000, 0.0, 30.0},  // instant: well inside the tone's minute
    };
    for (const auto& row : rows) {
        DemoRun r = run({"--audio", row.sink, "--time-scale", "1", "tone", "--rate", "14000",
                         "--ms", row.ms, "--buffers", "8"});
        ASSERT_EQ(r.status, 0) << row.sink << ": " << r.err;
        EXPECT_EQ(r.out, toneLines(8, row.bytes)) << row.sink;
        EXPECT_GE(r.seconds, row.atLeast) << row.sink;
        EXPECT_LT(r.seconds, row.below) << row.sink;
    }
}

TEST_F(PlatformDemo, ResetReturnsTheQueuedBuffersAtOnceAndCutsTheCapture) {
    // In real time a buffer lasts 500 ms, so a busy machine cannot let a fourth one end before
    // the reset (at a scaled 50 ms it could).
    DemoRun r = run({"--audio", "wav:" + W, "--time-scale", "1", "reset", "--rate", "22050", "--ms",
                     "4000", "--buffers", "8", "--after", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Of the 8 buffers 3 have finished when the reset comes, so 5 come back from it, and all 8
    // still count as done in order.
    EXPECT_EQ(r.out, "reset: 5 returned at once, 8 done in order\n");
    Capture c = readCapture(W + "/waveout-1.wav");
    ASSERT_TRUE(c.opened);
    // A buffer is 500 ms at 22050 samples a second, so 11025 samples or 22050 bytes. The capture
    // must hold the three finished buffers, 33075 samples, and at most a fourth, 44100; the
    // halving turns bytes into samples.
    EXPECT_GE(c.samples.size(), 66150u / 2);
    EXPECT_LE(c.samples.size(), 88200u / 2);
}

TEST_F(PlatformDemo, PauseHoldsPlaybackAndLosesNothing) {
    DemoRun r = run({"--audio", "wav:" + W, "pause", "--rate", "22050", "--ms", "1000", "--buffers",
                     "4", "--pause-ms", "500"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "pause: 4 buffers, 4 done in order, 44100 bytes\n");
    // One second of tone plus the 500 ms pause. The full 22050 samples below show that the pause
    // neither cuts the sound nor adds silence to the capture.
    EXPECT_GE(r.seconds, 1.5);
    Capture c = readCapture(W + "/waveout-1.wav");
    ASSERT_TRUE(c.opened);
    EXPECT_EQ(c.samples.size(), 22050u);
}

TEST_F(PlatformDemo, CuesPlayFromTheSoundsFolderAndReachTheTranscript) {
    // 4410 samples at 22050 a second last 0.2 seconds, the least a synchronous run may take. The
    // second file lasts thirty seconds, so a run that waited for it would stand out.
    writeWav("FlashDisk/Vondrel/Sounds/pyk.wav", 22050, std::vector<short>(4410, 1000));
    writeWav("FlashDisk/Vondrel/Sounds/long.wav", 22050, std::vector<short>(22050 * 30, 1000));
    std::string transcript = m_root.host("transcript.txt");
    // All three runs name the same transcript file, and the checks below rely on each run adding
    // to it rather than starting it afresh.
    auto cue = [&](std::vector<std::string> args) {
        std::vector<std::string> all{"--root",       R,          "--audio", "wav:" + W,
                                     "--transcript", transcript, "cue"};
        all.insert(all.end(), args.begin(), args.end());
        return run(all);
    };

    DemoRun sync = cue({"pyk.wav"});
    EXPECT_EQ(sync.status, 0) << sync.err;
    EXPECT_EQ(sync.out, "cue: pyk.wav 1\n");
    EXPECT_GE(sync.seconds, 0.2);
    // The transcript doubles each backslash of the device path, and the C++ literal doubles them
    // once more, hence four for one.
    const std::string line = "cue\t\\\\FlashDisk\\\\Vondrel\\\\Sounds\\\\pyk.wav\tsync\n";
    EXPECT_EQ(test::readHostFile(transcript), line);

    DemoRun async = cue({"--async", "long.wav"});
    EXPECT_EQ(async.status, 0) << async.err;
    EXPECT_EQ(async.out, "cue: long.wav 1\n");
    EXPECT_LT(async.seconds, 15.0);  // a thirty-second cue

    DemoRun missing = cue({"nothere.wav"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "cue: nothere.wav 0\n");
    // The missing cue leaves no line: the transcript still ends with the asynchronous one.
    EXPECT_EQ(test::readHostFile(transcript),
              line + "cue\t\\\\FlashDisk\\\\Vondrel\\\\Sounds\\\\long.wav\tasync\n");
}

TEST_F(PlatformDemo, RecordTakesTheSourceAtItsOwnFormatOnly) {
    std::vector<short> source(16000 * 4);
    // A sawtooth from -30000 up to 29999 in steps of 7. As 7 and 60000 share no factor, no value
    // returns within 60000 samples, so a shifted or dropped stretch of the recording cannot match
    // by chance.
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<short>(i * 7 % 60000 - 30000);
    writeWav("IN.wav", 16000, source);
    std::string in = m_root.host("IN.wav");

    DemoRun r = run({"--root", R, "--audio-in", in, "--time-scale", "10", "record", "--rate",
                     "16000", "--ms", "3000", "--out", "\\FlashDisk\\rec.wav"});
    ASSERT_EQ(r.status, 0) << r.err;
    Capture c = readCapture(m_root.host("FlashDisk/rec.wav"));
    ASSERT_TRUE(c.opened);
    EXPECT_EQ(c.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(c.info.samplerate, 16000);
    EXPECT_EQ(c.info.channels, 1);
    ASSERT_EQ(c.samples.size(), 48000u);
    // The source holds four seconds and the recording takes three, so its 48000 samples must equal
    // the start of the source.
    EXPECT_TRUE(std::equal(c.samples.begin(), c.samples.end(), source.begin()));

    // The first refusal has an input of 16000 samples a second but is asked for 44100; the second
    // has no input at all. The messages tell the two apart.
    const struct {
        std::vector<std::string> args;
        std::string out;
    } refusals[] = {
        {{"--audio-in", in, "record", "--rate", "44100"}, "record: no device for this format\n"},
        {{"record", "--rate", "16000"}, "record: no wave-in device\n"},
    };
    for (const auto& row : refusals) {
        std::vector<std::string> args{"--root", R, "--out", "\\FlashDisk\\other.wav"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        DemoRun refused = run(args);
        EXPECT_EQ(refused.status, 1) << row.out;
        EXPECT_EQ(refused.out, row.out);
    }
}

// A save that does not fit says so with the device's code and leaves the old file and nothing
// else; a cut save ends with the power cut's status and leaves the old file too.
TEST_F(PlatformDemo, SaveFailsWholeOnAFullDriveOrAPowerCut) {
    m_root.writeFile("FlashDisk/Notes/a.txt", "old");
    const std::string text = "thirteen char";
    // The text is 13 bytes, so 12 is one short of enough and 13 just fits, for free space and
    // power cut alike. The rows depend on their order: the successful save replaces "old", which
    // the earlier rows expect to find, and so comes last.
    const struct {
        std::vector<std::string> options;
        int status;
        std::string out, content;
    } rows[] = {
        {{"--free", "FlashDisk=12"}, 1, "save: failed, error 112\n", "old"},
        {{"--power-cut-after", "12"}, 91, "", "old"},
        {{"--free", "flashdisk=13", "--power-cut-after", "13"}, 0, "save: 13 bytes\n", text},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args{"--root", R};
        args.insert(args.end(), row.options.begin(), row.options.end());
        // The path differs in letter case from the file made above. It must reach that same file,
        // and the count of entries below would show a second one.
        args.insert(args.end(), {"save", "\\flashdisk\\notes\\A.TXT", text});
        DemoRun r = run(args);
        EXPECT_EQ(r.status, row.status) << row.options[0] << r.err;
        EXPECT_EQ(r.out, row.out) << row.options[0];
        EXPECT_EQ(m_root.readFile("FlashDisk/Notes/a.txt"), row.content) << row.options[0];
        if (row.status == 91)
            continue;  // a cut leaves its temporary on the host, unlisted, as a real one would
        auto entries = std::filesystem::directory_iterator(m_root.host("FlashDisk/Notes"));
        EXPECT_EQ(std::distance(begin(entries), end(entries)), 1) << row.options[0];
    }
}

// Bad usage, from the command line or the environment, is refused before anything runs: a
// file the run would write, a tone too big for memory, a value the environment cannot give.
TEST_F(PlatformDemo, BadUsageExitsTwoWithUsage) {
    // These serve as targets that cannot be written: a folder where a file is wanted, and a file
    // where a folder is wanted. The folder "gone" used below is never made.
    m_root.makeFolder("folder");
    m_root.writeFile("file", "");
    const std::string folder = m_root.host("folder"), file = m_root.host("file");
    // The size limit is tested from far off and from close by. At 384000 samples a second a
    // millisecond takes 768 bytes, so 349526 ms need 268435968 bytes, 512 over the limit, while
    // one millisecond less would fit.
    const struct {
        std::vector<std::string> args;
        std::string says;
        // Empty by default, so rows about the command line alone can leave it out.
        std::vector<std::string> environment = {};
    } rows[] = {
        {{}, "no command"},
        {{"hum"}, "unknown command hum"},
        {{"tone", "loud"}, "unexpected loud"},
        {{"--wobble", "tone"}, "unknown option --wobble"},
        {{"tone", "--rate", "fast"}, "--rate needs"},
        {{"--audio", "bogus", "tone"}, "bad --audio value: bogus"},
        {{"reset", "--buffers", "4", "--after", "4"}, "--after must be below --buffers"},
        {{"cue"}, "cue needs one NAME"},
        {{"record"}, "record needs --out"},
        {{"--timing", "tone"}, "--timing takes no command"},
        {{"save", "\\FlashDisk\\a.txt"}, "save needs DEVICE-PATH and TEXT"},
        {{"--power-cut-after", "-5", "save", "\\FlashDisk\\a.txt", "x"}, "--power-cut-after needs"},
        {{"tone", "--rate", "384000", "--ms", "86400000"},
         "make a tone of 66355200000 bytes; at most 268435456 (256 MiB)"},
        {{"pause", "--rate", "384000", "--ms", "349526"}, "make a tone of 268435968 bytes"},
        {{"--audio", "wav:" + file + "/sub", "tone"},
         "--audio: cannot write the audio folder " + file + "/sub: Not a directory"},
        {{"--board-log", folder, "tone"}, "--board-log: cannot write " + folder + ": Is a"},
        {{"--serial-log", m_root.host("gone/x.log"), "tone"}, "--serial-log: cannot write"},
        {{"--transcript", folder, "tone"}, "--transcript: cannot write " + folder},
        {{"tone"},
         "VONDREL_TIME_SCALE needs a positive number or step, not 'fast'",
         {"VONDREL_TIME_SCALE=fast"}},
        {{"tone"},
         "VONDREL_TIME_SCALE needs a positive number or step, not '0'",
         {"VONDREL_TIME_SCALE=0"}},
        {{"tone"}, "VONDREL_CLOCK needs", {"VONDREL_CLOCK=2023-02-29 10:00:00"}},
        {{"tone"}, "bad VONDREL_AUDIO value: loud", {"VONDREL_AUDIO=loud"}},
        {{"tone"}, "VONDREL_AUDIO: cannot write the audio folder", {"VONDREL_AUDIO=wav:" + file}},
        {{"tone"}, "VONDREL_TRANSCRIPT: cannot write", {"VONDREL_TRANSCRIPT=" + folder}},
        {{"tone"}, "bad VONDREL_POWER_CUT_AFTER value: -1", {"VONDREL_POWER_CUT_AFTER=-1"}},
    };
    for (const auto& row : rows) {
        DemoRun r = run(row.args, row.environment);
        // Status 2 is kept apart from the 1 that a command gives when it starts properly and then
        // fails, as a missing cue does.
        EXPECT_EQ(r.status, 2) << row.says;
        // The rows hold only part of each message, so a search is used instead of a comparison.
        EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << row.says;
    }
    // Help that was asked for is a success and goes to standard output, whereas the refusals above
    // print their usage to standard error.
    DemoRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage:"), std::string::npos);

    // An option given on the command line replaces the environment's unusable value.
    DemoRun replaced = run({"--audio", "null", "--time-scale", "20", "tone", "--ms", "100"},
                           {"VONDREL_TIME_SCALE=fast", "VONDREL_AUDIO=loud"});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    // Empty error output shows that the replaced values are not even warned about.
    EXPECT_EQ(replaced.err, "");
}

}  // namespace
