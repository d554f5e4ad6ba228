// fv-play with DAISY books end to end: the fv-play program over a root holding the MP3 engine
// stand-in, its clips captured by the wav sink; the engine's play lines, the events and the
// places a session leaves. The books are written by the tests, their MP3s are tones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <utility>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/wav_file.h"
#include "tests/player/engine/daisy_book_fixture.h"
#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

constexpr char kBookFolder[] = "FlashDisk/Books/d1";

class FvPlayDaisyTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root.makeFolder("FlashDisk/Vondrel");
        for (const char* library :
             {"libUlmet.so", "libTamblo.so", "libFaroven.so", "libplatform.so.1"})
            std::filesystem::copy_file(std::string(DEVICE_IMAGE_DIR) + "/" + library,
                                       m_root.host(std::string("FlashDisk/Vondrel/") + library));
        // Three files of 1-second tones (clip k a sine of 300 + 20k Hz) for s1..s3.mp3.
        const test::ProgramRun made =
            test::runProgram({MAKE_DAISY_BOOK, "--smil", "3", "--pars", "3", "--clip-ms", "1000",
                              "--mp3", "tones", m_root.host("tones")},
                             m_root.path());
        ASSERT_EQ(made.status, 0) << made.err;
    }

    void writeBook(const test::DaisyBookSpec& spec) {
        test::writeDaisyBook(m_root, kBookFolder, spec);
        for (int s = 1; s <= 3; ++s) {
            const std::string to =
                m_root.host(std::string(kBookFolder) + "/s" + std::to_string(s) + ".mp3");
            std::filesystem::remove(to);
            std::filesystem::copy_file(m_root.host("tones/s000" + std::to_string(s) + ".mp3"), to);
        }
    }
    // Runs a script; the output lines, the engine's play lines ("file start") in `played`.
    std::vector<std::string> run(const std::string& script, std::vector<std::string>& played) {
        const std::string captures = m_root.host("w" + std::to_string(++m_runs));
        std::filesystem::create_directories(captures);
        m_root.writeFile("script.txt", script);
        const test::ProgramRun result =
            test::runProgram({FV_PLAY, "--root", m_root.path(), "--audio", "wav:" + captures,
                              "--time-scale", "10", m_root.host("script.txt")},
                             m_root.path());
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        std::ifstream log(captures + "/audio-events.log");
        const std::regex playLine(R"(tamblo play start=(\d+) device=\d+ file=.*\\(s\d\.mp3))");
        played.clear();
        for (std::string line; std::getline(log, line);) {
            std::smatch m;
            if (std::regex_search(line, m, playLine))
                played.push_back(m[2].str() + " " + m[1].str());
        }
        std::vector<std::string> lines;
        std::istringstream out(result.out);
        for (std::string line; std::getline(out, line);)
            lines.push_back(line);
        return lines;
    }
    // The tones a capture holds, in order: per 100 ms window the nearest of 300, 320 and 340 Hz
    // (its frequency from the span of its rising zero crossings); windows at a change of tone
    // (a run of one) are left out.
    static std::vector<int> tonesOf(const std::string& wavPath) {
        std::ifstream in(wavPath, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        platform::WavContents wav;
        std::vector<int> runs;
        if (!platform::parseWav(bytes, wav) || wav.format.bitsPerSample != 16)
            return runs;
        const std::size_t frame = 2u * wav.format.channels;
        const std::size_t count = wav.dataBytes / frame;
        const std::size_t window = wav.format.samplesPerSecond / 10;
        auto sample = [&](std::size_t i) {
            const auto* p =
                reinterpret_cast<const unsigned char*>(bytes.data() + wav.dataOffset + i * frame);
            return static_cast<int16_t>(p[0] | (p[1] << 8));
        };
        std::vector<std::pair<int, int>> tones;  // tone, windows in a row
        for (std::size_t start = 0; start + window <= count; start += window) {
            double first = -1, last = -1;
            int rises = 0;
            for (std::size_t i = start + 1; i < start + window; ++i) {
                const int16_t a = sample(i - 1), b = sample(i);
                if (a < 0 && b >= 0) {
                    const double at = double(i - 1) + double(-a) / double(b - a);
                    (first < 0 ? first : last) = at;
                    ++rises;
                }
            }
            int tone = 0;
            if (rises > 3 && last > first) {
                const double hz =
                    (rises - 1) * double(wav.format.samplesPerSecond) / (last - first);
                tone = hz < 310 ? 300 : hz < 330 ? 320 : 340;
            }
            if (!tones.empty() && tones.back().first == tone)
                ++tones.back().second;
            else
                tones.push_back({tone, 1});
        }
        for (const auto& [tone, windows] : tones)
            if (tone != 0 && windows > 1 && (runs.empty() || runs.back() != tone))
                runs.push_back(tone);
        return runs;
    }
    static bool has(const std::vector<std::string>& lines, const std::string& text) {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    static int field(const std::vector<std::string>& lines, const std::string& name,
                     int occurrence) {
        for (const std::string& line : lines) {
            if (line.rfind("where ", 0) != 0 || --occurrence > 0)
                continue;
            const std::size_t at = line.find(" " + name + "=");
            return at == std::string::npos ? -1 : std::stoi(line.substr(at + name.size() + 2));
        }
        return -1;
    }

    test::TempDeviceRoot m_root;
    int m_runs = 0;
};

TEST_F(FvPlayDaisyTest, PlaysTheBookThroughAndReportsItsEnd) {
    writeBook(test::defaultDaisyBook());
    std::vector<std::string> played;
    const std::vector<std::string> lines =
        run("open \\FlashDisk\\Books\\d1\nwait 300\nwhere\nwait 15000\nwhere\n", played);
    EXPECT_EQ(played,
              (std::vector<std::string>{"s1.mp3 0", "s2.mp3 0", "s2.mp3 2600", "s3.mp3 0"}));
    EXPECT_TRUE(has(lines, "event 2"));
    // Each playback's capture: s1 whole; s2 to 2500, then from 2600; s3 to 2000 (clip k of a
    // file is the tone 300 + 20k Hz).
    const std::string captures = m_root.host("w1");
    EXPECT_EQ(tonesOf(captures + "/waveout-1.wav"), (std::vector<int>{300, 320, 340}));
    EXPECT_EQ(tonesOf(captures + "/waveout-2.wav"), (std::vector<int>{300, 320, 340}));
    EXPECT_EQ(tonesOf(captures + "/waveout-3.wav"), (std::vector<int>{340}));
    EXPECT_EQ(tonesOf(captures + "/waveout-4.wav"), (std::vector<int>{300, 320}));
    EXPECT_TRUE(has(lines, "heading=1/3 level=1/2 page=0/2 phrase=1/3"));
    EXPECT_EQ(field(lines, "total", 1), 7900);
    EXPECT_GE(field(lines, "time", 1), 0);
}

TEST_F(FvPlayDaisyTest, MovesPlayTheirClipsAndTheClosedPlaceIsPlayedAgain) {
    writeBook(test::defaultDaisyBook());
    std::vector<std::string> played;
    std::vector<std::string> lines =
        run("open \\FlashDisk\\Books\\d1\nwait 100\nnext heading\nheading 3\nprev heading\n"
            "heading 1\nprev heading\npage 2\ntime 4600\nwait 300\nwhere\nclose\n",
            played);
    EXPECT_EQ(played,
              (std::vector<std::string>{"s1.mp3 0", "s2.mp3 0", "s3.mp3 0", "s2.mp3 0", "s1.mp3 0",
                                        "s1.mp3 0", "s2.mp3 1500", "s2.mp3 1600"}));
    EXPECT_TRUE(has(lines, "event 1"));
    // Time runs on while the script waits (a loaded machine starts the engine late): inside
    // the clip reached.
    EXPECT_GE(field(lines, "time", 1), 4600);
    EXPECT_LT(field(lines, "time", 1), 5500);
    const std::string saved = m_root.readFile(std::string(kBookFolder) + "/Zakładki/default.bmk");
    std::smatch place;
    ASSERT_TRUE(
        std::regex_search(saved, place, std::regex(R"(s2\.smil#s2\.mp3#(\d+)\n(\d+) -1\n)")))
        << saved;
    const int savedMs = std::stoi(place[1].str());
    EXPECT_GE(savedMs, 1600);
    EXPECT_LT(savedMs, 2500);
    EXPECT_EQ(std::stoi(place[2].str()), 1500 + savedMs - 1500);  // the time line offset

    lines = run("open \\FlashDisk\\Books\\d1\nwait 100\nwhere\nclose\n", played);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].substr(0, 7), "s2.mp3 ");
    EXPECT_NEAR(std::stoi(played[0].substr(7)), savedMs, 200);

    // The SMIL file renamed, the NCC with it: the place is gone, the book starts over.
    std::string ncc = m_root.readFile(std::string(kBookFolder) + "/ncc.html");
    for (std::size_t at = ncc.find("s2.smil"); at != std::string::npos; at = ncc.find("s2.smil"))
        ncc.replace(at, 7, "s7.smil");
    m_root.writeFile(std::string(kBookFolder) + "/ncc.html", ncc);
    std::filesystem::rename(m_root.host(std::string(kBookFolder) + "/s2.smil"),
                            m_root.host(std::string(kBookFolder) + "/s7.smil"));
    lines = run("open \\FlashDisk\\Books\\d1\nwait 100\nclose\n", played);
    EXPECT_TRUE(has(lines, "event 112"));
    EXPECT_EQ(played, std::vector<std::string>{"s1.mp3 0"});
}

TEST_F(FvPlayDaisyTest, BrokenBooksReportTheirEventAndPlayNothing) {
    test::DaisyBookSpec spec = test::defaultDaisyBook();
    spec.items[0].par = 9;  // a fragment its SMIL file does not hold
    writeBook(spec);
    std::vector<std::string> played;
    const std::vector<std::string> lines =
        run("open \\FlashDisk\\Books\\d1\\ncc.html\nwait 200\nwhere\n", played);
    EXPECT_TRUE(has(lines, "event 106")) << lines.size();
    EXPECT_TRUE(played.empty());
}

// A missing MP3 is 109 once; its pars are read from their text in its place, and the book plays
// on into the next file; a move still works.
TEST_F(FvPlayDaisyTest, AMissingMp3Is109OnceItsParsAreReadAndTheBookPlaysOn) {
    writeBook(test::defaultDaisyBook());
    std::filesystem::remove(m_root.host(std::string(kBookFolder) + "/s2.mp3"));
    std::vector<std::string> played;
    const std::vector<std::string> lines =
        run("open \\FlashDisk\\Books\\d1\nwait 5000\nheading 3\nwait 100\nclose\n", played);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("event 109") != std::string::npos;
                            }),
              1);
    EXPECT_TRUE(has(lines, "say Podrozdział"));
    EXPECT_TRUE(has(lines, "say 2"));
    EXPECT_EQ(played, (std::vector<std::string>{"s1.mp3 0", "s3.mp3 0", "s3.mp3 0"}));
}

// As the shell switches modes: the time kept, the text read aloud, then the clip again.
TEST_F(FvPlayDaisyTest, ToggleReadsTheTextAndBackPlaysTheClip) {
    test::DaisyBookSpec spec = test::defaultDaisyBook();
    writeBook(spec);
    std::vector<std::string> played;
    std::vector<std::string> lines =
        run("open \\FlashDisk\\Books\\d1\nwait 100\ntoggle\nwait 2000\ntoggle\nwait 100\nclose\n",
            played);
    EXPECT_TRUE(has(lines, "audio 0"));
    EXPECT_TRUE(has(lines, "say Rozdział pierwszy"));
    EXPECT_TRUE(has(lines, "Rozdział trzeci"));  // reading went on
    EXPECT_TRUE(has(lines, "audio 1"));
    ASSERT_GE(played.size(), 2u);
    EXPECT_EQ(played.front(), "s1.mp3 0");

    // With content, text mode reads the content; a text-only book opens reading it.
    spec.contentHtml = "<p><span id=\"c1\">Pierwsze zdanie. Drugie zdanie.</span></p>";
    for (test::DaisySmil& smil : spec.smils)
        for (test::DaisyPar& par : smil.pars)
            par.textTarget = "content.html#c1";
    std::filesystem::remove_all(m_root.host(kBookFolder));
    writeBook(spec);
    lines = run("open \\FlashDisk\\Books\\d1\nwait 100\ntoggle\nwait 1000\nclose\n", played);
    EXPECT_TRUE(has(lines, "Pierwsze zdanie.")) << lines.size();
    for (test::DaisySmil& smil : spec.smils)
        for (test::DaisyPar& par : smil.pars)
            par.clips.clear();
    std::filesystem::remove_all(m_root.host(kBookFolder));
    writeBook(spec);
    lines = run("open \\FlashDisk\\Books\\d1\nwait 1000\nwhere\nclose\n", played);
    EXPECT_TRUE(has(lines, "Drugie zdanie."));
    EXPECT_TRUE(has(lines, "audio=0"));
    EXPECT_TRUE(played.empty());
}

// The navigation mode set to 8 (audio rewinds) and the mode switched to text: the next element
// answers at once with a mode the text mode offers.
TEST_F(FvPlayDaisyTest, AnAudioOnlyModeGivesWayAfterTheSwitchToText) {
    writeBook(test::defaultDaisyBook());
    std::vector<std::string> played;
    std::string script = "open \\FlashDisk\\Books\\d1\nwait 100\n";
    for (int i = 0; i < 10; ++i)
        script += "mode\n";
    const std::vector<std::string> cycled = run(script + "close\n", played);
    EXPECT_TRUE(has(cycled, "mode 8 "));
    // Again, stopping at 8.
    script = "open \\FlashDisk\\Books\\d1\nwait 100\n";
    int steps = 0;
    for (const std::string& line : cycled) {
        if (line.rfind("mode ", 0) != 0)
            continue;
        ++steps;
        if (line.rfind("mode 8 ", 0) == 0)
            break;
    }
    for (int i = 0; i < steps; ++i)
        script += "mode\n";
    const std::vector<std::string> lines = run(script + "toggle\nelement\nclose\n", played);
    EXPECT_TRUE(has(lines, "audio 0"));
    // Each command's answer is the first mode line after it (reading may print between).
    std::string lastMode, element;
    std::string* waiting = nullptr;
    for (const std::string& line : lines) {
        if (line == "> mode")
            waiting = &lastMode;
        else if (line == "> element")
            waiting = &element;
        else if (waiting && line.rfind("mode ", 0) == 0) {
            *waiting = line;
            waiting = nullptr;
        }
    }
    EXPECT_EQ(lastMode.rfind("mode 8 ", 0), 0u) << lastMode;
    ASSERT_EQ(element.rfind("mode ", 0), 0u) << element;
    const int mode = std::stoi(element.substr(5));
    EXPECT_TRUE(mode == 0 || mode == 2 || mode == 4 || mode == 5 || mode == 6 || mode == 7 ||
                mode == 9)
        << element;
}

// A text-only book of 38 pages, a page's first sentence "Zdanie 2 rozdziału N.", read by a fake
// voice whose every text waits a quarter second to be taken: a move every 600 ms meets the
// reading as it hands its next sentence over. Each move speaks its page's sentence; the
// sentence the move cut off is never said after the move's stop.
TEST_F(FvPlayDaisyTest, APageMoveAsTheNextSentenceIsHandedOverSpeaksTheNewPage) {
    const test::ProgramRun made =
        test::runProgram({MAKE_DAISY_BOOK, "--smil", "38", "--pars", "4", "--pages", "--text-only",
                          m_root.host("FlashDisk/Books/pages")},
                         m_root.path());
    ASSERT_EQ(made.status, 0) << made.err;
    constexpr int kMoves = 36;
    std::string script = "open \\FlashDisk\\Books\\pages\nbegin\n";
    for (int i = 0; i < kMoves; ++i)
        script += "wait 600\nnext page\n";
    m_root.writeFile("script.txt", script + "wait 2000\nclose\n");
    const test::ProgramRun result =
        test::runProgram({FV_PLAY, "--root", m_root.path(), "--time-scale", "20", "--cps", "60",
                          "--callback-delay", "250", m_root.host("script.txt")},
                         m_root.path());
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    std::vector<std::string> lines;
    std::istringstream out(result.out);
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    // Per move, the texts said after its last stop, up to the next command.
    int move = 0;
    std::vector<std::vector<std::string>> saidAfterStop(kMoves + 1);
    for (const std::string& line : lines) {
        if (line == "> next page")
            ++move;
        else if (move > 0 && line == "stop")
            saidAfterStop[static_cast<std::size_t>(move)].clear();
        else if (move > 0 && line.rfind("say ", 0) == 0)
            saidAfterStop[static_cast<std::size_t>(move)].push_back(line.substr(4));
    }
    ASSERT_EQ(move, kMoves) << result.out;
    for (int k = 1; k <= kMoves; ++k) {
        const std::vector<std::string>& said = saidAfterStop[static_cast<std::size_t>(k)];
        // A slow host may reach the next move before anything is said; never the old sentence.
        if (!said.empty()) {
            EXPECT_EQ(said.front(), "Zdanie 2 rozdziału " + std::to_string(k) + ".")
                << "move " << k;
        }
    }
    EXPECT_FALSE(saidAfterStop[kMoves].empty()) << "the last page is read";
}

}  // namespace
