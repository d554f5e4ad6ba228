// nvl-say run as a user runs it, its WAV captures read back with libsndfile: the format and
// events of a short text, the loader's refusal, the input it refuses, and what the unit set sounds
// like (formants of held vowels, the order of the fricatives' noise, zero-crossing rates in
// "Sasza.").
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

namespace fs = std::filesystem;
constexpr double kPi = 3.14159265358979323846;

struct SayRun {
    int status = -1;
    std::string out, err;
};

// Inside single quotes the shell takes every character literally, so only the quote itself needs
// care: it closes the string, adds an escaped quote and opens it again. For example, it's becomes
// 'it'\''s'.
std::string shellQuoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg)
        q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

SayRun say(const std::vector<std::string>& args) {
    // The process id keeps test processes that run side by side from overwriting each other's
    // output files.
    const std::string base = testing::TempDir() + "nvl_say_" + std::to_string(getpid());
    std::string command = NVL_SAY;
    for (const std::string& a : args)
        command += " " + shellQuoted(a);
    command += " >" + base + ".out 2>" + base + ".err";
    int status = std::system(command.c_str());
    SayRun run;
    // A status of -1 means there was no normal exit, and no test expects that value.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream out, err;
    // An empty file sets the stringstream's fail bit, but str() still returns "", which is the
    // right result for a silent run.
    out << std::ifstream(base + ".out").rdbuf();
    err << std::ifstream(base + ".err").rdbuf();
    run.out = out.str();
    run.err = err.str();
    std::remove((base + ".out").c_str());
    std::remove((base + ".err").c_str());
    return run;
}

// Samples keep their 16-bit scale, -32768 to 32767, although stored as doubles; the loudness
// limits of 300 and 1000 in the tests are in those units.
struct Capture {
    int rate = 0, channels = 0, format = 0;
    std::vector<double> samples;
};

// Says the text into a fresh folder and reads back its one capture.
Capture sayToWav(const std::string& text, const std::string& folder) {
    // Clearing the folder first means a run that writes nothing cannot pass with a capture left by
    // an earlier one.
    fs::remove_all(folder);
    fs::create_directories(folder);
    SayRun run = say({"--root", NVL_DEVICE_DIR, "--audio", "wav:" + folder + ",instant", text});
    EXPECT_EQ(run.status, 0) << run.err;
    Capture capture;
    // libsndfile wants the format field to be zero before it opens a file for reading, hence the
    // cleared struct.
    SF_INFO info = {};
    SNDFILE* file = sf_open((folder + "/waveout-1.wav").c_str(), SFM_READ, &info);
    EXPECT_NE(file, nullptr) << text;
    // ASSERT macros cannot be used in a function that returns a value, so a failed open returns an
    // empty capture; the callers' own checks then fail on it.
    if (!file)
        return capture;
    capture.rate = info.samplerate;
    capture.channels = info.channels;
    capture.format = info.format;
    // The frame count is per channel, so the buffer needs frames times channels, while
    // sf_readf_short below counts in frames.
    std::vector<short> pcm(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_short(file, pcm.data(), info.frames);
    sf_close(file);
    for (short s : pcm)
        capture.samples.push_back(s);
    return capture;
}

std::string captureFolder(const std::string& name) {
    return testing::TempDir() + "nvl_say_" + std::to_string(getpid()) + "_" + name;
}

// Samples beyond the end are skipped but still counted in the divisor, so a stretch that overruns
// the capture reads quieter than it is. A count of 0 gives 0.
double rms(const std::vector<double>& s, std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t i = from; i < from + count && i < s.size(); ++i)
        sum += s[i] * s[i];
    return std::sqrt(sum / std::max<std::size_t>(count, 1));
}

// The caller must keep from + count within the samples, as there is no bounds check here, unlike
// in rms. Zero counts as positive, so digital silence gives 0. A pure tone of f Hz gives about 2f
// / rate: at 14000 Hz a rate of 0.3 matches 2100 Hz and 0.2 matches 1400 Hz.
double zeroCrossingRate(const std::vector<double>& s, std::size_t from, std::size_t count) {
    int crossings = 0;
    for (std::size_t i = from + 1; i < from + count; ++i)
        crossings += (s[i - 1] < 0) != (s[i] < 0);
    return static_cast<double>(crossings) / static_cast<double>(count);
}

// The two lowest resonances of a voiced stretch: the harmonics' amplitudes over a whole number
// of periods, and the two lowest of their peaks that stand out by more than 6.5 dB.
std::vector<double> lowestFormants(const std::vector<double>& s, std::size_t from, int rate) {
    int period = 0;
    double best = -1e300;
    // The period is the lag at which the stretch best matches itself. At 14000 Hz, lags of 80 to
    // 200 cover voices from 175 down to 70 Hz. The search reads 1000 samples from the start, which
    // the caller's 1,024-sample stretch provides.
    for (int lag = 80; lag <= 200; ++lag) {
        double c = 0;
        for (int i = 0; i < 800; ++i)
            c += s[from + i] * s[from + i + lag];
        if (c > best)
            best = c, period = lag;
    }
    // Eight periods can take 1600 samples, more than the caller's stretch, so the end is checked
    // again; an empty result fails the caller's peak count.
    if (from + 8 * static_cast<std::size_t>(period) > s.size())
        return {};
    const double f0 = static_cast<double>(rate) / period;
    std::vector<double> level;  // log power of harmonic k + 1
    // Over exactly eight periods harmonic k makes 8k full cycles, so the harmonics do not leak
    // into one another.
    for (int k = 1; k * f0 < 5000; ++k) {
        double re = 0, im = 0;
        for (int i = 0; i < 8 * period; ++i) {
            re += s[from + i] * std::cos(2 * kPi * k * i / period);
            im -= s[from + i] * std::sin(2 * kPi * k * i / period);
        }
        // The small term keeps the logarithm finite when a harmonic has no power.
        level.push_back(std::log(re * re + im * im + 1e-9));
    }
    std::vector<double> peaks;
    // A peak needs a neighbour on each side, so neither the first nor the last harmonic can be
    // one.
    for (std::size_t k = 1; k + 1 < level.size() && peaks.size() < 2; ++k) {
        // The uneven comparison counts a flat top of two equal harmonics once, at its left one.
        if (!(level[k] > level[k - 1] && level[k] >= level[k + 1]))
            continue;
        double left = level[k], right = level[k];
        // Walks outwards until a higher harmonic or the end, keeping the lowest level passed. The
        // higher of the two valleys is what the peak must stand out from, so a ripple on the flank
        // of a larger peak is dropped.
        for (std::size_t j = k; j-- > 0 && level[j] <= level[k];)
            left = std::min(left, level[j]);
        for (std::size_t j = k + 1; j < level.size() && level[j] <= level[k]; ++j)
            right = std::min(right, level[j]);
        // The levels are natural logarithms of power, so 1.5 is 1.5 * 10 / ln 10, about 6.5 dB.
        if (level[k] - std::max(left, right) < 1.5)
            continue;
        // A parabola through the three harmonics places the peak between them.
        double shift =
            0.5 * (level[k - 1] - level[k + 1]) / (level[k - 1] - 2 * level[k] + level[k + 1]);
        // Index k holds harmonic k + 1. With f0 at 140 Hz, index 4 and a shift of 0.2 give 5.2 *
        // 140 = 728 Hz.
        peaks.push_back((static_cast<double>(k) + 1 + shift) * f0);
    }
    return peaks;
}

// The mean frequency weighted by power, from a plain Fourier sum. Bin k lies at k * rate / n, so
// 280 samples at 14000 Hz give steps of 50 Hz. Bin 0 is left out so that a constant offset does
// not pull the mean down; silence returns 0.
double spectralCentroid(const std::vector<double>& s, std::size_t from, int n, int rate) {
    double weighted = 0, total = 0;
    for (int k = 1; k < n / 2; ++k) {
        double re = 0, im = 0;
        for (int i = 0; i < n; ++i) {
            re += s[from + i] * std::cos(2 * kPi * k * i / n);
            im -= s[from + i] * std::sin(2 * kPi * k * i / n);
        }
        double power = re * re + im * im;
        weighted += power * k * rate / n;
        total += power;
    }
    return total > 0 ? weighted / total : 0;
}

TEST(NvlSay, SpeaksAShortTextAsA14kHzWave) {
    SayRun events = say({"--root", NVL_DEVICE_DIR, "--audio", "null", "--events", "Dzień dobry."});
    EXPECT_EQ(events.status, 0) << events.err;
    // The second numbers match character positions: the words start at 0 and 6 and the text is 12
    // characters long, with ń counted as one although it takes two bytes in UTF-8.
    EXPECT_EQ(events.out, "0 0\n2 0\n2 6\n1 12\n");

    Capture capture = sayToWav("Dzień dobry.", captureFolder("dzien"));
    EXPECT_EQ(capture.rate, 14000);
    EXPECT_EQ(capture.channels, 1);
    // The mask leaves the sample encoding and drops the bits that name the container.
    EXPECT_EQ(capture.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
    const double seconds = capture.samples.size() / 14000.0;
    EXPECT_GE(seconds, 0.4);
    EXPECT_LE(seconds, 3.0);
    EXPECT_GT(rms(capture.samples, 0, capture.samples.size()), 1000.0);
    // A shorter capture would make size() - 500 below wrap round. The silent tail checked there is
    // about 36 ms long.
    ASSERT_GE(capture.samples.size(), 500u);
    for (std::size_t i = capture.samples.size() - 500; i < capture.samples.size(); ++i)
        ASSERT_EQ(capture.samples[i], 0) << i;
}

TEST(NvlSay, ReportsTheUnitFileThatDidNotLoad) {
    test::TempDeviceRoot empty;
    SayRun unbound = say({"--root", empty.path(), "tak"});
    EXPECT_EQ(unbound.status, 1);
    // rfind from position 0 tests only how the message begins, so the wording after the error
    // number is free to change.
    EXPECT_EQ(
        unbound.err.rfind("nvl-say: cannot bind \\FlashDisk\\Vondrel\\Nivla.dll (error 126", 0), 0u)
        << unbound.err;

    SayRun missing = say({"--root", NVL_DEVICE_DIR, "--units", "\\FlashDisk\\Nowhere\\", "tak"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              "nvl-say: cannot load units from \\FlashDisk\\Nowhere\\: daneshort.bin (code -1)\n");

    // This root holds the library and just four unit files, so loading gets past daneshort.bin,
    // where the run above stopped, and fails at a later file with another code.
    test::TempDeviceRoot root;
    root.makeFolder("FlashDisk/NVL");
    root.makeFolder("FlashDisk/Vondrel");
    fs::copy_file(NIVLA_LIBRARY, root.host("FlashDisk/Vondrel/libNivla.so"));
    for (const char* name : {"daneshort.bin", "adrlong.bin", "dlugvdl.bin", "lenvdl.bin"})
        fs::copy_file(std::string(NVL_DEVICE_DIR) + "/FlashDisk/TTS-DATA/NVL/" + name,
                      root.host(std::string("FlashDisk/NVL/") + name));
    // Here the folder has no closing backslash, unlike the one above; both messages repeat it as
    // it was given.
    SayRun partial = say({"--root", root.path(), "--units", "\\FlashDisk\\NVL", "tak"});
    EXPECT_EQ(partial.status, 1);
    EXPECT_EQ(partial.err,
              "nvl-say: cannot load units from \\FlashDisk\\NVL: intershort.bin (code -3)\n");
}

// Texts and settings nvl-say cannot use are refused with the reason on stderr, before the
// voice is loaded: 1 for a text the voice cannot take, 2 for bad usage. Each run has a time
// limit, so a hang fails its row.
TEST(NvlSay, BadInputExitsWithItsReason) {
    test::TempDeviceRoot scratch;
    scratch.makeFolder("folder");
    std::string polish512;
    for (int i = 0; i < 512; ++i)
        polish512 += "\xC5\xBC";  // ż: characters are counted, not bytes
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string err;  // stderr's first line ("" for no stderr at all)
        std::vector<std::string> environment = {};
    } rows[] = {
        {{std::string(512, 'a')}, 1, "nvl-say: text too long (512 characters, at most 511)"},
        {{polish512}, 1, "nvl-say: text too long (512 characters, at most 511)"},
        {{std::string(511, 'a')}, 0, ""},
        {{""}, 1, "nvl-say: no text to speak"},
        {{"a\xFF\x01"
          "b"},
         2,
         "nvl-say: the text is not UTF-8"},
        {{"tak", "nie"}, 2, "nvl-say: one TEXT expected"},
        {{"--colour", "red", "tak"}, 2, "nvl-say: unknown option --colour"},
        {{"--", "--colour"}, 0, ""},
        {{"--transcript", scratch.host("folder"), "tak"},
         2,
         "nvl-say: --transcript: cannot write " + scratch.host("folder") + ": Is a directory"},
        {{"tak"},
         2,
         "nvl-say: VONDREL_CLOCK needs \"YYYY-MM-DD HH:MM:SS\", not 'noon'",
         {"VONDREL_CLOCK=noon"}},
        {{"--help"}, 0, ""},
    };
    for (const auto& row : rows) {
        // env sets the row's variables for that one run, so they leave neither the test's own
        // environment nor later rows changed.
        std::vector<std::string> args{"/usr/bin/env"};
        args.insert(args.end(), row.environment.begin(), row.environment.end());
        args.insert(args.end(), {NVL_SAY, "--root", NVL_DEVICE_DIR, "--audio", "null"});
        args.insert(args.end(), row.arguments.begin(), row.arguments.end());
        // Shortened so that the rows with 512 letters keep their failure messages readable; every
        // row must have at least one argument.
        const std::string label = row.arguments[0].substr(0, 20);
        const test::ProgramRun run = test::runProgram(args, scratch.path(), 120000);
        EXPECT_EQ(run.status, row.status) << label << ": " << run.err;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), row.err) << label;
    }
}

TEST(NvlSay, HeldVowelsShowTheirFormants) {
    struct Vowel {
        const char* text;
        double f1, f2;  // the generator's targets
    } vowels[] = {{"aaaaa", 750, 1300}, {"iiiii", 300, 2300}, {"uuuuu", 320, 750}};
    for (const Vowel& v : vowels) {
        Capture capture = sayToWav(v.text, captureFolder(v.text));
        ASSERT_GT(capture.samples.size(), 6000u);
        // The loudest 1,024-sample stretch lies inside the held vowel.
        std::size_t best = 0;
        double loudest = 0;
        // Windows start every 256 samples, so neighbours overlap by three quarters and the loudest
        // stretch is not missed between two steps.
        for (std::size_t from = 0; from + 1024 < capture.samples.size(); from += 256) {
            double level = rms(capture.samples, from, 1024);
            if (level > loudest)
                loudest = level, best = from;
        }
        std::vector<double> peaks = lowestFormants(capture.samples, best, 14000);
        ASSERT_EQ(peaks.size(), 2u) << v.text;
        // The tolerance is a fifth of the target: for "aaaaa" the first peak may lie from 600 to
        // 900 Hz and the second from 1040 to 1560 Hz.
        EXPECT_NEAR(peaks[0], v.f1, 0.2 * v.f1) << v.text;
        EXPECT_NEAR(peaks[1], v.f2, 0.2 * v.f2) << v.text;
    }
}

TEST(NvlSay, FricativesHaveTheirOwnNoise) {
    const int frame = 280;  // 20 ms
    // Centroids of the noise frames: s is highest, then ś, then sz.
    double centroids[3] = {};
    const char* words[3] = {"sasa", "śaśa", "szasza"};
    for (int w = 0; w < 3; ++w) {
        Capture capture = sayToWav(words[w], captureFolder("noise" + std::to_string(w)));
        double sum = 0;
        int frames = 0;
        for (std::size_t from = 0; from + frame < capture.samples.size(); from += frame) {
            // Drops silence and the vowels, whose slow waves cross zero less often, so that only
            // the fricative's own frames enter the mean.
            if (rms(capture.samples, from, frame) < 300 ||
                zeroCrossingRate(capture.samples, from, frame) < 0.3)
                continue;
            sum += spectralCentroid(capture.samples, from, frame, 14000);
            ++frames;
        }
        // Also guards the division below.
        ASSERT_GT(frames, 0) << words[w];
        centroids[w] = sum / frames;
    }
    EXPECT_GT(centroids[0], centroids[1]);
    EXPECT_GT(centroids[1], centroids[2]);

    // "Sasza.": noise, vowel, noise, vowel, each at least a frame long.
    Capture capture = sayToWav("Sasza.", captureFolder("sasza"));
    std::string pattern;
    for (std::size_t from = 0; from + frame < capture.samples.size(); from += frame) {
        if (rms(capture.samples, from, frame) < 300)
            continue;
        double rate = zeroCrossingRate(capture.samples, from, frame);
        // Frames between the two limits become '?', which breaks the pattern, so the changes
        // between noise and vowel must be clear-cut. Repeats collapse into one letter: n n v v n v
        // gives "nvnv".
        char kind = rate >= 0.3 ? 'n' : rate <= 0.2 ? 'v' : '?';
        if (pattern.empty() || pattern.back() != kind)
            pattern += kind;
    }
    EXPECT_NE(pattern.find("nvnv"), std::string::npos) << pattern;
}

}  // namespace
