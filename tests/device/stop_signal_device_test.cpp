// orlam run by a person: keys typed at the terminal, and Ctrl-C or SIGTERM switching the device
// off in order (status 90, the parameters saved); a second signal during it ends at once.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/device/test_device.h"
#include "tests/support/temp_device_root.h"
#include "tests/support/text_lines.h"

namespace {

using Texts = std::vector<std::string>;

using test::kParameterFile;
constexpr char kErrorLog[] = "FlashDisk/Vondrel/Errors.log";
constexpr int kPowerLatchExit = 90;
constexpr int kParameterValues = 44;
constexpr uint16_t kNextCode = 0x9E;  // the key map's next; the test language types it by mask

class StopSignal : public ::testing::Test {
protected:
    // orlam on the terminal keyboard (or a key script), its transcript and board log in files
    // the test watches.
    std::unique_ptr<test::RunningProgram> start(const std::string& timeScale,
                                                const std::string& keys = "-") {
        m_folder = device.path() + "/.run";
        std::filesystem::create_directories(m_folder);
        m_transcript = m_folder + "/transcript.txt";
        m_boardLog = m_folder + "/board.log";
        // Appended to: each run starts them anew.
        std::filesystem::remove(m_transcript);
        std::filesystem::remove(m_boardLog);
        return std::make_unique<test::RunningProgram>(
            Texts{ORLAM, "--root", device.path(), "--keys", keys, "--transcript", m_transcript,
                  "--board-log", m_boardLog, "--time-scale", timeScale, "--audio", "null:paced",
                  "--run-for", "600000"},
            m_folder);
    }

    // Waits (up to 30 s) until `done` holds.
    template <typename Done>
    static bool waitUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Until the transcript has said `text` (`times` times).
    bool waitForSpoken(const std::string& text, long times = 1) {
        return waitUntil([&] {
            const Texts said = spoken();
            return std::count(said.begin(), said.end(), text) >= times;
        });
    }
    // Until the board log has `event` (`times` times): "power suspend", "power wake".
    bool waitForBoard(const std::string& event, std::size_t times = 1) {
        return waitUntil(
            [&] { return test::linesWith(test::readHostFile(m_boardLog), event).size() >= times; });
    }

    Texts spoken() const { return test::spokenTexts(m_transcript); }

    static bool clean(const test::ProgramRun& run) {
        return run.err.find("Sanitizer") == std::string::npos &&
               run.err.find("runtime error") == std::string::npos;
    }

    // Status 90, the power-off's own words last, the parameters saved whole.
    void expectOrderlyPowerOff(const test::ProgramRun& run) const {
        EXPECT_EQ(run.status, kPowerLatchExit) << run.err;
        EXPECT_TRUE(clean(run)) << run.err;
        const Texts said = spoken();
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.back(), "m121.");
        ASSERT_TRUE(device.root().exists(kParameterFile));
        EXPECT_EQ(test::splitText(device.root().readFile(kParameterFile), ',').size(),
                  static_cast<std::size_t>(kParameterValues));
    }

    test::TestDevice device;
    std::string m_folder, m_transcript, m_boardLog;
};

// Awake or asleep (a stop is a reason to wake), either signal switches the device off in order;
// asleep, with no greeting first.
TEST_F(StopSignal, EitherSignalSwitchesOffInOrder) {
    for (const bool asleep : {false, true}) {
        for (int signal : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(asleep ? "asleep, " : "awake, ") +
                         (signal == SIGINT ? "SIGINT" : "SIGTERM"));
            std::filesystem::remove(device.root().host(kParameterFile));
            auto orlam = start("20");
            ASSERT_TRUE(orlam->started());
            ASSERT_TRUE(waitForSpoken("m134.")) << orlam->errorsSoFar();
            if (asleep) {
                orlam->type("@1500 power\n");  // a short hold of the power key: sleep
                ASSERT_TRUE(waitForBoard("power suspend")) << orlam->errorsSoFar();
            } else {
                // The menu's next item: the keys still work before the signal.
                orlam->type(test::chordKeys(kNextCode) + "\n");
                ASSERT_TRUE(waitForSpoken("main_menu 1.")) << orlam->errorsSoFar();
            }
            orlam->signal(signal);
            const test::ProgramRun run = orlam->finish(60000);
            expectOrderlyPowerOff(run);
            EXPECT_NE(run.err.find("stopping: switching the device off"), std::string::npos)
                << run.err;
            EXPECT_FALSE(device.root().exists(kErrorLog));  // the orderly power-off's logs handled
            if (asleep) {
                const Texts said = spoken();
                EXPECT_EQ(std::count(said.begin(), said.end(), "m134."), 1) << run.out;
                const std::string board = test::readHostFile(m_boardLog);
                const std::size_t wake = board.find("power wake");
                EXPECT_NE(wake, std::string::npos) << board;
                EXPECT_LT(board.find("power suspend"), wake) << board;
            } else {
                // The transcript goes to the person's terminal too.
                EXPECT_NE(run.out.find("main_menu 1."), std::string::npos) << run.out;
            }
        }
    }
}

// Every key source wakes the sleeping device: a chord typed, a hold typed, a scripted press and
// a scripted hold. Awake again it speaks, and a stop then switches it off.
TEST_F(StopSignal, AsleepEveryKeySourceWakesIt) {
    const std::string chord = test::chordKeys(kNextCode);
    const std::string sleep = "wait 1500\npress power for 1500\nwait 6000\n";
    struct Row {
        const char* label;
        std::string typed;   // at the terminal once asleep
        std::string script;  // or the whole key script
    };
    const Row rows[] = {
        {"typed", chord + "\n", ""},
        {"held at the terminal", "@800 " + chord + "\n", ""},
        {"scripted", "", sleep + "press " + chord + "\n"},
        {"scripted hold", "", sleep + "press " + chord + " for 800\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        std::string keys = "-";
        if (!row.script.empty()) {
            keys = device.path() + "/.keys";
            std::ofstream(keys) << row.script << "wait 99999999\n";
        }
        auto orlam = start("20", keys);
        ASSERT_TRUE(orlam->started());
        ASSERT_TRUE(waitForSpoken("m134.")) << orlam->errorsSoFar();
        if (!row.typed.empty())
            orlam->type("@1500 power\n");
        ASSERT_TRUE(waitForBoard("power suspend"))
            << orlam->errorsSoFar() << test::readHostFile(m_boardLog);
        if (!row.typed.empty())
            orlam->type(row.typed);
        ASSERT_TRUE(waitForBoard("power wake")) << orlam->errorsSoFar();
        // Woken from the power key's sleep, it says the time after the sleep message.
        EXPECT_TRUE(waitUntil([&] {
            const Texts said = spoken();
            const auto asleep = std::find(said.begin(), said.end(), "m417.");
            return asleep != said.end() && asleep + 1 != said.end();
        })) << orlam->errorsSoFar()
            << test::readHostFile(m_transcript) << [&] {
                   std::string events;
                   for (const std::string& line : test::lines(test::readHostFile(m_boardLog)))
                       if (line.find("keys") != std::string::npos ||
                           line.find("power") != std::string::npos)
                           events += line + "\n";
                   return events;
               }();
        orlam->signal(SIGTERM);
        const test::ProgramRun run = orlam->finish(60000);
        EXPECT_EQ(run.status, kPowerLatchExit) << run.err;
        EXPECT_TRUE(clean(run)) << run.err;
    }
}

// In real time the power-off's words take long enough for a person's second Ctrl-C.
TEST_F(StopSignal, ASecondCtrlCEndsAtOnce) {
    auto orlam = start("1");
    ASSERT_TRUE(orlam->started());
    ASSERT_TRUE(waitForSpoken("m134.")) << orlam->errorsSoFar();
    orlam->signal(SIGINT);
    ASSERT_TRUE(waitForSpoken("m121.")) << orlam->errorsSoFar();
    orlam->signal(SIGINT);
    const test::ProgramRun run = orlam->finish(30000);
    EXPECT_EQ(run.status, 128 + SIGINT) << run.err;
    EXPECT_TRUE(clean(run)) << run.err;
}

// Bad typing never ends the run: help and the key-script message, then the keys go on.
TEST_F(StopSignal, TypedLinesAnsweredThenThePowerKeySwitchesOff) {
    auto orlam = start("20");
    ASSERT_TRUE(orlam->started());
    ASSERT_TRUE(waitForSpoken("m134.")) << orlam->errorsSoFar();
    const std::string next = test::chordKeys(kNextCode);
    orlam->type("help\nxyz\n" + std::string(100000, next[0]) + "\n" + next + "\n@3400 power\n");
    const test::ProgramRun run = orlam->finish(60000);
    EXPECT_EQ(run.status, kPowerLatchExit) << run.err;
    const Texts err = test::lines(run.err);
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err[0].rfind("keys: type the dots of a chord", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("keys: a hold: @MS"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("keys:2: unknown word 'xyz'"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("keys:3: line of 100000 characters refused"), std::string::npos)
        << run.err;
    const Texts said = spoken();
    // One step of the menu, not a hundred thousand: the runaway line moved nothing.
    EXPECT_EQ(std::count(said.begin(), said.end(), "main_menu 1."), 1) << run.out;
    EXPECT_EQ(std::count(said.begin(), said.end(), "main_menu 2."), 0) << run.out;
    EXPECT_EQ(said.back(), "m121.");
}

}  // namespace
