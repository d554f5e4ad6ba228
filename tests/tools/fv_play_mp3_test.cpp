// fv-play with MP3 books on the real engine stand-in: tracks made by lame at test time (tones
// of distinct pitches), played, moved through, closed and resumed, with the engine's lines of
// the audio event log and the captured sound checked.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/platform/standins/tamblo/mp3_fixture.h"
#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

namespace fs = std::filesystem;

const std::string kImage = DEVICE_IMAGE_DIR;

struct Track {
    const char* name;
    int ms;
    double hz;
};
const Track kTracks[] = {{"b.mp3", 4000, 440}, {"A.mp3", 3000, 660}, {"c.MP3", 5000, 880}};

class FvPlayMp3 : public ::testing::Test {
protected:
    void SetUp() override {
        m_root.makeFolder("FlashDisk/Vondrel");
        for (const char* name :
             {"libFaroven.so", "libTamblo.so", "libUlmet.so", "libplatform.so.1"})
            fs::copy_file(kImage + "/" + name,
                          m_root.host("FlashDisk/Vondrel/" + std::string(name)));
        m_root.makeFolder("FlashDisk/Books/mp3");
        for (const Track& t : kTracks) {
            test::Tone tone;
            tone.ms = t.ms;
            tone.hz = t.hz;
            ASSERT_TRUE(test::makeToneMp3(m_root.host("FlashDisk/Books/mp3/") + t.name, tone, {}));
        }
        m_root.writeFile("FlashDisk/Books/mp3/notes.txt", "notes");
    }
    // Runs a script with a fresh capture folder; the output and the engine's log lines.
    std::string run(const std::string& script, int expectedStatus = 0) {
        m_captures = m_root.host("W" + std::to_string(++m_runs));
        fs::create_directories(m_captures);
        const std::string scriptPath = m_root.host("script.txt");
        std::ofstream(scriptPath) << script;
        const test::ProgramRun r =
            test::runProgram({FV_PLAY, "--root", m_root.path(), "--audio", "wav:" + m_captures,
                              "--time-scale", "10", scriptPath},
                             m_root.path(), 120000);
        EXPECT_EQ(r.status, expectedStatus) << r.out << r.err;
        m_engine.clear();
        std::ifstream log(m_captures + "/audio-events.log");
        for (std::string line; std::getline(log, line);)
            if (line.find(" tamblo ") != std::string::npos)
                m_engine.push_back(line.substr(line.find("tamblo ") + 7));
        return r.out;
    }
    // The engine's play lines: "start=MS file=NAME" with the folder cut off.
    std::vector<std::pair<int, std::string>> plays() const {
        std::vector<std::pair<int, std::string>> out;
        const std::regex play(R"(play start=(\d+) device=\d+ file=.*\\([^\\]+))");
        std::smatch m;
        for (const std::string& line : m_engine)
            if (std::regex_search(line, m, play))
                out.emplace_back(std::stoi(m[1]), m[2]);
        return out;
    }
    bool engineSaid(const std::string& text) const {
        for (const std::string& line : m_engine)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    test::TempDeviceRoot m_root;
    std::string m_captures;
    std::vector<std::string> m_engine;
    int m_runs = 0;
};

TEST_F(FvPlayMp3, AFolderPlaysItsTracksInNameOrderAndKeepsTheirDurations) {
    const std::string out = run("open \\FlashDisk\\Books\\mp3\nwhere\nwait 40000\nwhere\n");
    EXPECT_NE(out.find("time=0 total=12000 heading=1/3"), std::string::npos) << out;
    EXPECT_NE(out.find("event 2"), std::string::npos) << out;
    EXPECT_NE(out.find("time=12000 total=12000 heading=3/3"), std::string::npos) << out;
    using Play = std::pair<int, std::string>;
    EXPECT_EQ(plays(), (std::vector<Play>{{0, "A.mp3"}, {0, "b.mp3"}, {0, "c.MP3"}}));
    const Track* order[] = {&kTracks[1], &kTracks[0], &kTracks[2]};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(order[i]->name);
        test::Capture capture;
        ASSERT_TRUE(
            test::readCapture(m_captures + "/waveout-" + std::to_string(i + 1) + ".wav", capture));
        EXPECT_NEAR(capture.ms(), order[i]->ms, 50);
        EXPECT_NEAR(capture.hz(), order[i]->hz, 5);
    }

    // The table holds libmpg123's durations in track order; the next open measures nothing
    // (the engine is asked for no duration, so the table's values are what it shows).
    const std::string table = m_root.readFile("FlashDisk/Books/mp3/durationtab.vdl");
    ASSERT_EQ(table.size(), 12u);
    for (int i = 0; i < 3; ++i) {
        uint32_t ms = 0;
        for (int b = 3; b >= 0; --b)
            ms = ms << 8 | uint8_t(table[4 * i + b]);
        EXPECT_NEAR(double(ms),
                    test::decodedMs(m_root.host("FlashDisk/Books/mp3/") + order[i]->name), 2.0);
    }
    std::string handWritten;
    for (uint32_t ms : {10000u, 20000u, 30000u})
        for (int b = 0; b < 4; ++b)
            handWritten.push_back(char(ms >> (8 * b)));
    m_root.writeFile("FlashDisk/Books/mp3/durationtab.vdl", handWritten);
    EXPECT_NE(run("open \\FlashDisk\\Books\\mp3\nwhere\n").find("total=60000"), std::string::npos);
    m_root.writeFile("FlashDisk/Books/mp3/durationtab.vdl", handWritten.substr(0, 8));
    EXPECT_NE(run("open \\FlashDisk\\Books\\mp3\nwhere\n").find("total=12000"), std::string::npos);
    EXPECT_EQ(m_root.readFile("FlashDisk/Books/mp3/durationtab.vdl").size(), 12u);
}

TEST_F(FvPlayMp3, MovesCountTracksFromOneAndJumpAcrossTrackEnds) {
    std::string out =
        run("open \\FlashDisk\\Books\\mp3\nheading 2\nwhere\ntime 8000\nwait 200\npause\n"
            "prev item\nwait 100\ntime 3000\nwait 100\ntime 3500\nnext item\nwait 100\n"
            "heading 4\n");
    EXPECT_NE(out.find("heading=2/3"), std::string::npos) << out;
    EXPECT_NE(out.find("event 2"), std::string::npos) << out;
    const auto p = plays();
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p[1], (std::pair<int, std::string>{0, "b.mp3"}));
    EXPECT_EQ(p[2], (std::pair<int, std::string>{1000, "c.MP3"}));
    // Three seconds back from 1,000 ms + the time played before the pause, into b.mp3.
    EXPECT_EQ(p[3].second, "b.mp3");
    EXPECT_GE(p[3].first, 2001);
    EXPECT_LE(p[3].first, 2400);
    EXPECT_EQ(p[4], (std::pair<int, std::string>{0, "b.mp3"}));
    EXPECT_EQ(p[5], (std::pair<int, std::string>{500, "b.mp3"}));
    EXPECT_TRUE(engineSaid("rewind ms=+3000")) << out;
    EXPECT_TRUE(engineSaid("stop"));
}

TEST_F(FvPlayMp3, ACloseKeepsThePlaceAndTheNextOpenResumesThere) {
    run("open \\FlashDisk\\Books\\mp3\ntime 5000\nwait 1000\nclose\n");
    ASSERT_TRUE(m_root.exists("FlashDisk/Books/mp3/Zakładki/default.bmk"));
    run("open \\FlashDisk\\Books\\mp3\nwait 200\n");
    const auto p = plays();
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p[0].second, "b.mp3");
    EXPECT_GE(p[0].first, 2500);  // 1,000 ms in plus the second waited, less a late start
    EXPECT_LE(p[0].first, 3300);
}

TEST_F(FvPlayMp3, OneFileBooksCorruptTracksAndFoldersWithoutMp3s) {
    m_root.makeFolder("FlashDisk/Books/one");
    fs::copy_file(m_root.host("FlashDisk/Books/mp3/A.mp3"),
                  m_root.host("FlashDisk/Books/one/x.mp3"));
    std::string out = run("open \\FlashDisk\\Books\\one\\x.mp3\nwhere\nclose\n");
    EXPECT_NE(out.find("total=3000 heading=1/1"), std::string::npos) << out;
    EXPECT_TRUE(m_root.exists("FlashDisk/Books/one/Zakładki/[x.mp3]/x.mp3.bmk"));

    m_root.makeFolder("FlashDisk/Books/bad");
    std::string noise(3000, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    m_root.writeFile("FlashDisk/Books/bad/bad.mp3", noise);
    out = run("open \\FlashDisk\\Books\\bad\nwait 100\nwhere\n");
    EXPECT_NE(out.find("event 109"), std::string::npos) << out;
    EXPECT_NE(out.find("open=0"), std::string::npos) << out;

    m_root.makeFolder("FlashDisk/Books/text");
    m_root.writeFile("FlashDisk/Books/text/a.txt", "text");
    out = run("open \\FlashDisk\\Books\\text\nwait 100\n");
    EXPECT_NE(out.find("open 0"), std::string::npos) << out;
    EXPECT_EQ(out.find("event"), std::string::npos) << out;

    // A folder with an NCC is a DAISY book, even a broken one (no body: 101): its MP3 files are
    // not a book of their own.
    m_root.makeFolder("FlashDisk/Books/daisy");
    m_root.writeFile("FlashDisk/Books/daisy/NCC.html", "<html/>");
    fs::copy_file(m_root.host("FlashDisk/Books/mp3/A.mp3"),
                  m_root.host("FlashDisk/Books/daisy/a.mp3"));
    out = run("open \\FlashDisk\\Books\\daisy\nwait 100\n");
    EXPECT_NE(out.find("event 101"), std::string::npos) << out;
    EXPECT_EQ(out.find("play "), std::string::npos) << out;
}

TEST_F(FvPlayMp3, SpeedAndVolumeReachTheEngineAtOnceAndTheNextTrackIsHeardSo) {
    std::string script = "open \\FlashDisk\\Books\\mp3\nwait 300\n";
    for (int i = 0; i < 5; ++i)
        script += "fv fv_increaseSpeedAdj\n";
    script += "settle\nheading 2\nwait 2000\n";
    for (int i = 0; i < 5; ++i)
        script += "fv fv_decreaseVolumeAdj\n";
    script += "settle\nheading 3\nwait 2000\n";
    const std::string out = run(script);
    // The fifth step sets the tempo before the next play line.
    std::size_t tempo = 0, nextPlay = 0;
    for (std::size_t i = 0; i < m_engine.size(); ++i) {
        if (!tempo && m_engine[i] == "tempo factor=3.000")
            tempo = i;
        if (m_engine[i].find("file=\\FlashDisk\\Books\\mp3\\b.mp3") != std::string::npos)
            nextPlay = i;
    }
    ASSERT_GT(tempo, 0u) << out;
    EXPECT_LT(tempo, nextPlay);
    EXPECT_TRUE(engineSaid("gain db=0.0"));

    // b.mp3 at three times the tempo lasts a third, at its pitch; c.MP3 played at volume 50
    // (0.0 dB) beside its first play at volume 100 (+4.0 dB): 10^(-4/20) = 0.631 of the RMS.
    test::Capture fast, loud, quiet;
    ASSERT_TRUE(test::readCapture(m_captures + "/waveout-2.wav", fast));
    EXPECT_NEAR(fast.ms(), 4000 / 3.0, 50);
    EXPECT_NEAR(fast.hz(), 440, 5);
    const auto p = plays();
    ASSERT_GE(p.size(), 4u);
    EXPECT_EQ(p[2].second, "c.MP3");  // after b.mp3 ended, at volume 100
    EXPECT_EQ(p[3].second, "c.MP3");  // heading 3, at volume 50
    ASSERT_TRUE(test::readCapture(m_captures + "/waveout-3.wav", loud));
    ASSERT_TRUE(test::readCapture(m_captures + "/waveout-4.wav", quiet));
    EXPECT_NEAR(quiet.rms() / loud.rms(), 0.631, 0.631 * 0.03);
}

}  // namespace
