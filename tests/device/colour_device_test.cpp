// The colour recognizer driven as its user drives it: orlam on a generated test root, reached
// from the main menu by its key, `colour R G B` lines setting what the sensor sees. Recognition,
// teaching, comparing, the tolerance, the list with its delete and the calibration, checked on
// the transcript and on the colour files left behind.

#include <gtest/gtest.h>

#include <VStrings>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"
#include "tools/make-colours/factory_colours.h"

namespace {

using test::inOrder;
using test::press;
using test::typed;

constexpr char kStart[] = "rtc 2024-03-05 09:05:00 2\nbattery mv 4012\nbattery percent 87\n";
using test::kParameterFile;
constexpr char kFactoryList[] = "FlashDisk/Vondrel_parametry/colors_org.ini";
constexpr char kLanguage[] = "FlashDisk/Vondrel/Languages/Polish/";
constexpr int kRunLimitExit = 3;
constexpr int kAfterScriptMs = 15000;  // a cap only: a run ends when its script is done
constexpr int kStep = 1500;            // device ms after most keys
constexpr int kReadMs = 2000;          // after a key that measures: four readings of 40 ms
constexpr int kMeasureMs = 5000;       // after a key that saves the colour files
constexpr int kTypeMs = 500;           // between typed characters

// Built-in codes of the keys the scripts press.
constexpr uint16_t kColourTester = 0x6B;
constexpr uint16_t kTeach = 0x09;
constexpr uint16_t kCalibrate = 0x11;
constexpr uint16_t kBack = 0x1A;
constexpr uint16_t kNext = 0x9E;
constexpr uint16_t kYes = 0x74;
constexpr uint16_t kConfirm = 0x05;
constexpr uint16_t kDelete = 0x04;
constexpr uint16_t kSpace = 0x20;
constexpr uint16_t kMeasure = 'a';

std::string colour(int r, int g, int b) {
    return "colour " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) + "\n";
}

std::string key(uint16_t code, int thenMs = kStep) {
    return press(code, thenMs);
}

std::string measure() {
    return press(kMeasure, kReadMs);
}

std::vector<std::string> linesOf(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, at; (at = text.find(end, start)) != std::string::npos;
         start = at + end.size())
        lines.push_back(text.substr(start, at - start));
    return lines;
}

class OrlamColours : public ::testing::Test {
protected:
    OrlamColours() { device.root().writeFile(kParameterFile, test::kTestVoiceParameters); }

    test::HarnessRun run(const std::string& keys) {
        const std::string script = std::string(kStart) + "wait 3000\n" + keys;
        const std::vector<std::string> args = {
            "--run-for", std::to_string(test::scriptMs(script) + kAfterScriptMs), "--time-scale",
            "5"};
        return test::runHarness(device, ORLAM, args, script, 180000);
    }
    std::string file(const std::string& name) const {
        return device.root().readFile(kLanguage + name);
    }
    // The names file as UTF-8 lines (without its byte-order mark).
    std::vector<std::string> names() const {
        const std::string bytes = file("colors_names.vdl");
        return linesOf(
            utf16ToUtf8(utf16leToUtf16(bytes.substr(std::min<std::size_t>(2, bytes.size())))),
            "\r\n");
    }

    const test::TestDevice device{{.testVoice = true}};
};

// First run: both files made from the factory ones; a factory colour, darkness, a colour taught
// and taught again; then the next run compares, sets the tolerance, gives up a calibration and
// deletes the taught colour from the list.
TEST_F(OrlamColours, RecogniseTeachCompareAndDelete) {
    ASSERT_FALSE(device.root().exists(std::string(kLanguage) + "colors.ini"));
    // The image's factory files: 503 colours each.
    ASSERT_EQ(linesOf(device.root().readFile(kFactoryList), " \n").size(), 503u);
    ASSERT_EQ(linesOf(file("colors_names_ini.vdl"), std::string("\r\0\n\0", 4)).size(), 503u);
    const auto& record17 = colours::factoryColours()[17];
    const std::string name17 = record17.name + ".";
    test::HarnessRun r =
        run(colour(record17.red, record17.green, record17.blue) + key(kColourTester) + measure() +
            colour(3, 3, 3) + measure() + colour(0, 0, 0) + measure() + colour(3000, 200, 800) +
            key(kTeach) + measure() + typed("fiolet", kTypeMs) + key(kConfirm, kMeasureMs) +
            measure() + key(kTeach) + measure() + key(kYes, kMeasureMs) + typed("fiolet", kTypeMs) +
            key(kConfirm, kMeasureMs) + key(kBack));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_TRUE(
        inOrder(r.spoken, {"m508.", name17, "m499.", "m499.", "m502.", "m493.", "m506.", "m508.",
                           "fiolet.", "m502.", "m554.", "m493.", "m506.", "m508."}))
        << testing::PrintToString(r.spoken);
    const std::vector<std::string> table = linesOf(file("colors.ini"), "\n");
    ASSERT_EQ(table.size(), 504u);
    EXPECT_EQ(table.back(), "OLM0000\t75.00\t5.00\t20.00\t1333\r");
    EXPECT_EQ(std::count(table.begin(), table.end(), table.back()), 1);
    const std::vector<std::string> taught = names();
    ASSERT_EQ(taught.size(), 504u);
    EXPECT_EQ(taught.back(), "#0000\tfiolet.");

    r = run(key(kColourTester) + colour(3000, 200, 800) + key('s') + key(kNext) + key(kNext) +
            key(kBack) + key('s') + key(kNext) + key(kNext) + key(kSpace) + key('s') + key(kBack) +
            key('c') + measure() + measure() + colour(1200, 2100, 900) + measure() + key(kBack) +
            key(kCalibrate) + key(kYes) + key(kBack) + colour(3000, 200, 800) + measure() +
            key('l') + key(kDelete) + key(kBack));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken, {"m508.", "m500. 1",
                                   "2",     "3",
                                   "m508.", "m500. 1",
                                   "2",     "3",
                                   "m508.", "m500. 3",
                                   "m508.", "m502.",
                                   "m503.", "m510.",
                                   "m508.", "m151.",
                                   "m147.", "m501.",
                                   "m508.", "fiolet.",
                                   "m507.", "m505. m504. m508."}))
        << testing::PrintToString(r.spoken);
    EXPECT_EQ(std::count_if(r.transcript.begin(), r.transcript.end(),
                            [](const std::string& l) {
                                return l.rfind("cue\t", 0) == 0 &&
                                       l.find("tada.wav") != std::string::npos;
                            }),
              1)
        << testing::PrintToString(r.transcript);
    EXPECT_EQ(linesOf(file("colors.ini"), "\n").size(), 503u);
    EXPECT_EQ(names().size(), 503u);
}

// A table of 502 lines offers the calibration; declined it leaves, accepted it measures the
// three labelled colours and writes the factory list and the user's pair anew.
TEST_F(OrlamColours, CalibrationOfferedAndRun) {
    std::string table;
    for (int i = 0; i < 502; ++i)
        table += "OLM0000\t33.00\t33.00\t34.00\t 500\r\n";
    device.root().writeFile(std::string(kLanguage) + "colors.ini", table);
    const std::string three = test::utf16File(
        u"#0001\tczerwony.\r\n#0002\tzielony.\r\n"
        u"#0003\tniebieski.\r\n");
    device.root().writeFile(std::string(kLanguage) + "colors_names.vdl", three);
    device.root().writeFile(std::string(kLanguage) + "colors_names_ini.vdl", three);
    const test::HarnessRun r =
        run(key(kColourTester) + measure() + key(kColourTester) + key(kYes, kMeasureMs) +
            measure() + measure() + measure() + measure() + key(kBack));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken, {"m151.", "m151.", "m147.", "m501.", "0001.", "0002.", "0003.",
                                   "m148.", "m508."}))
        << testing::PrintToString(r.spoken);
    const std::string factory = device.root().readFile(kFactoryList);
    const std::vector<std::string> lines = linesOf(factory, "\n");
    ASSERT_EQ(lines.size(), 503u);
    EXPECT_EQ(lines[0], "OLM0001.\t29.00\t50.00\t21.00\t1400 ");
    EXPECT_EQ(lines[2].substr(0, 9), "OLM0003.\t");
    EXPECT_EQ(lines[3], "OLM\t0.00\t0.00\t0.00\t   0 ");
    EXPECT_TRUE(file("colors.ini") == factory) << "colors.ini is the new factory list";
    EXPECT_TRUE(file("colors_names.vdl") == three);
    // The ranging stopped at its first reading: parameter 26 is 1.
    const std::vector<std::string> fields =
        test::splitText(device.root().readFile(kParameterFile), ',');
    ASSERT_GT(fields.size(), 25u);
    EXPECT_EQ(fields[25], "1");
}

}  // namespace
