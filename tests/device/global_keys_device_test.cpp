// shell-harness keys with the device-wide keys on a generated test root: the output level and
// its mute, the time and date, capitals and punctuation, pitch and speech volume, and a playing
// book paused around what a key says.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"

namespace {

using test::kParameterFile;
// parametry.vdl's built-in fields; masterVolume is field 28.
constexpr char kDefaults[] =
    "0,100,50,50,0,0,1,0,0,0,0,32,1,300,1,-1,0,0,100,50,50,0,5400,16000,0,40,0,2056,15,0,0,4,"
    "2000,0,0,29,0,0,5,1,1,10,100,100";
constexpr char kClockAndBattery[] =
    "rtc 2024-03-05 09:05:00 2\nbattery mv 3900\nbattery ma -150\nbattery percent 80\n"
    "wait 8000\n";

std::string press(uint16_t code, const std::string& hold = "") {
    return "press " + test::chordKeys(code) + hold + "\nwait 5000\n";
}

// The file's text with field `number` (counted from 1) replaced.
std::string withField(std::string text, int number, const std::string& value) {
    std::vector<std::string> all = test::splitText(text, ',');
    all.at(static_cast<std::size_t>(number - 1)) = value;
    text.clear();
    for (std::size_t i = 0; i < all.size(); ++i)
        text += (i ? "," : "") + all[i];
    return text;
}

// Whether codec register 4 took the values in this order. Other writes may come between: the
// speech manager re-sends the level it was last given before each buffer, and a step's message
// is said before the engines are given the new level.
bool volumeWritesInOrder(const std::string& eventsLog, const std::vector<std::string>& values) {
    std::size_t next = 0;
    for (const std::string& line : test::lines(eventsLog)) {
        const std::size_t at = line.find("codec reg=4 value=");
        if (at != std::string::npos && next < values.size() && line.substr(at + 18) == values[next])
            ++next;
    }
    return next == values.size();
}

using Texts = std::vector<std::string>;

class GlobalKeys : public ::testing::Test {
protected:
    test::HarnessRun run(const std::string& keys) {
        const std::string audio = device.path() + "/.audio";
        return test::runHarness(device, SHELL_HARNESS, {"--audio", "wav:" + audio, "keys"},
                                kClockAndBattery + keys + "press power\n");
    }
    std::string eventsLog() const { return device.root().readFile(".audio/audio-events.log"); }
    std::string doublesLog() const { return device.root().readFile(".doubles.log"); }

    const test::TestDevice device{{.testVoice = true}};
    const test::ScopedEnv m_doubles{"VONDREL_DOUBLES_LOG", device.path() + "/.doubles.log"};
};

TEST_F(GlobalKeys, TheOutputLevelStepsMutesAndComesBack) {
    const test::HarnessRun r =
        run(press(0x106C) + press(0x406C) + press(0x406C, " for 1300") + press(0x806C));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(r.program.out, "keys: 0 keys\n");
    EXPECT_EQ(Texts(r.spoken.begin() + 3, r.spoken.end()), (Texts{"m452.", "m453."}))
        << test::readHostFile(device.path() + "/.run/transcript.txt");
    EXPECT_TRUE(volumeWritesInOrder(eventsLog(), {"2056", "1542", "2056", "12079", "2056"}))
        << eventsLog();
    const Texts cues =
        test::linesWith(test::readHostFile(device.path() + "/.run/transcript.txt"), "cue");
    EXPECT_EQ(cues.size(), 2u);
    for (const std::string& cue : cues)
        EXPECT_EQ(cue, "cue\t\\\\Flashdisk\\\\Vondrel\\\\Sounds\\\\pyk.wav\tsync");
    EXPECT_EQ(test::linesWith(doublesLog(), "tmb_setGlobalVolume"),
              (Texts{"Tamblo tmb_setGlobalVolume 2056", "Tamblo tmb_setGlobalVolume 2056",
                     "Tamblo tmb_setGlobalVolume 1542", "Tamblo tmb_setGlobalVolume 2056",
                     "Tamblo tmb_setGlobalVolume 12079", "Tamblo tmb_setGlobalVolume 2056"}));
}

TEST_F(GlobalKeys, TheOutputLevelStopsAtItsEnds) {
    const struct {
        const char* label;
        const char* level;
        uint16_t key;
        const char* written;
        const char* message;
    } kCases[] = {
        {"quieter from 11565", "11565", 0x406C, "12079", "m455."},
        {"louder from 514", "514", 0x106C, "0", "m454."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        device.root().writeFile(kParameterFile, withField(kDefaults, 28, c.level));
        const test::HarnessRun r = run(press(c.key));
        ASSERT_EQ(r.program.status, 0) << r.program.err;
        EXPECT_EQ(r.spoken.back(), c.message);
        EXPECT_TRUE(volumeWritesInOrder(eventsLog(), {c.level, c.written})) << eventsLog();
    }
}

TEST_F(GlobalKeys, SpeechKeysAnswerAndTheirSettingsAreSaved) {
    const test::HarnessRun r = run(press(0x0014) + press(0x00B6) + press(0x00D7) + press(0x00AB) +
                                   press(0x00AB) + press(0x00AB) + press(0x00AB) + press(0x102E) +
                                   press(0x1061) + press(0x4061) + press(0x00B1) + press(0x009E));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(r.program.out, "key 0x009E\nkeys: 1 keys\n");
    EXPECT_EQ(Texts(r.spoken.begin() + 3, r.spoken.end()),
              (Texts{"m50 5", "m69 m98 m110 2024", "m22.", "m8.", "m9.", "m10.", "m7.", "m156.",
                     "m454.", "m453.", "m176.", "m3. 158"}));
    const std::vector<std::string> saved =
        test::splitText(device.root().readFile(kParameterFile), ',');
    EXPECT_EQ(saved.at(1), "90");  // field 2: system voice volume
    EXPECT_EQ(saved.at(3), "60");  // field 4: its pitch
    EXPECT_EQ(saved.at(4), "1");   // field 5: capitals announced
    EXPECT_EQ(saved.at(10), "1");  // field 11: angles in degrees, the settings' item 7 too
}

TEST_F(GlobalKeys, APlayingBookIsPausedAroundAnAnswerButNotByThePauseKey) {
    const test::ScopedEnv book("VONDREL_FAROVEN_DOUBLE", "open,progressing");
    test::HarnessRun r = run(press(0x009E));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(r.spoken.back(), "m3. 158");
    // The key, then the power key that ends the run: each paused and resumed once, in turn.
    EXPECT_EQ(test::linesWith(doublesLog(), "fv_pause").size(), 2u) << doublesLog();
    const std::string log = doublesLog();
    const std::size_t pause = log.find("Faroven fv_pause\n");
    EXPECT_LT(pause, log.find("Faroven fv_resume\n", pause));

    device.root().writeFile(".doubles.log", "");
    r = run(press(0x8000));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(r.program.out, "key 0x8000\nkeys: 1 keys\n");
    EXPECT_EQ(test::linesWith(doublesLog(), "fv_pause").size(), 1u)
        << doublesLog();  // the power key's
}

}  // namespace
