// boardcall and keyreader run as a caller runs them: a device root with the libraries and the
// chord table, a key script with board lines, and the printed results and board log checked.

#include <gtest/gtest.h>

#include <KeyCode.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/drivers/driver_fixture.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace drivertest;
using Lines = std::vector<std::string>;

// Drives boardcall and keyreader and compares their exit status, output, error text and logs with
// literal expectations. Googletest builds a new fixture for each test, so every test starts from a
// freshly installed root, while runs inside one test share that root and whatever files earlier
// steps left in it. Calls go through run, which puts the root and any key script in front of the
// arguments. For boardcall the tests expect one "name = result" line per call; for keyreader, one
// line per chord, with the code in the first six characters and the held milliseconds from index
// 7.
class Tools : public ::testing::Test {
protected:
    void SetUp() override { installDevice(m_root.path()); }

    // Runs a tool on the root with an optional key script.
    ToolRun run(const std::string& tool, Lines args, const std::string& script = "",
                const std::string& input = "") {
        // Both inserts go to the front, so the tool gets --keys, then --root, then the caller's
        // options and calls in their own order. args is a copy, so a case table passed in stays as
        // it was.
        args.insert(args.begin(), {"--root", m_root.path()});
        // An empty script means no --keys at all, not an empty key file. Tests that pass their own
        // --keys leave script empty so that the option is given once.
        if (!script.empty()) {
            m_root.writeFile("keys.txt", script);
            args.insert(args.begin(), {"--keys", m_root.host("keys.txt")});
        }
        return runTool(tool, args, input);
    }

    // Has lines to give only after a run that was passed --board-log with this same path in the
    // root.
    Lines boardLog() { return lines(m_root.readFile("board.log")); }

    test::TempDeviceRoot m_root;
};

// One boardcall run. Options add nothing to out; it holds a line for each call, in call order. An
// empty script runs the tool without --keys.
struct BoardCase {
    const char* name;
    Lines args;  // library options and calls
    const char* script;
    Lines out;
};

// Each pair of registers makes one word, high byte first: 12 and 13 give 0xD480, 10 and 11 give
// 0x1900, 14 and 15 give 0xF830. The expected 25 is the high byte 0x19, and the expected -156
// needs 0xF830 taken as signed, which is -2000.
const char kGaugeWords[] =
    "i2c 0x34 12 0xD4\ni2c 0x34 13 0x80\ni2c 0x34 10 0x19\ni2c 0x34 11 0x00\n"
    "i2c 0x34 14 0xF8\ni2c 0x34 15 0x30\n";

// Where both libraries have a case for the same gauge script, the expected results are equal. An
// absent gauge answers 65535, while real negative readings such as -5 come through signed. In
// clock_za61 the first RTC_zapis gives -1 and the same call succeeds after an RTC_odczyt, so the
// order of calls there matters. Clock values go in as hex digits and come back as the same decimal
// digits: 0x24 reads as 24. In capacity_lowered_twice register 0x62 ends at 0x24, against the 0x2C
// that BatteryModelWriteOrder finds after battery_set alone.
const BoardCase kBoardCases[] = {
    {"gauge_words_gorsen61",
     {"--library", "Gorsen61", "Open_GPIO", "battery_get:1", "battery_get:0", "battery_get:2"},
     kGaugeWords,
     {"Open_GPIO = -", "battery_get = 8296", "battery_get = 25", "battery_get = -156"}},
    {"gauge_words_gorsen",
     {"--library", "Gorsen", "Open_GPIO", "battery_get:1", "battery_get:0", "battery_get:2"},
     kGaugeWords,
     {"Open_GPIO = -", "battery_get = 8296", "battery_get = 25", "battery_get = -156"}},
    {"board_state_gorsen61",
     {"--library", "Gorsen61", "Open_GPIO", "battery_get:0", "battery_get:2", "battery_get:3"},
     "battery temp -5\ncharger on\nbattery percent 42",
     {"Open_GPIO = -", "battery_get = -5", "battery_get = 500", "battery_get = 42"}},
    {"board_state_gorsen",
     {"--library", "Gorsen", "Open_GPIO", "battery_get:0", "battery_get:2", "battery_get:7"},
     "battery temp -5\nbattery ma -1000\nbattery percent 42",
     {"Open_GPIO = -", "battery_get = -5", "battery_get = -1000", "battery_get = 42"}},
    {"absent_gauge",
     {"--library", "Gorsen61", "Open_GPIO", "battery_get:1", "battery_get:3"},
     "i2c 0x34 absent",
     {"Open_GPIO = -", "battery_get = 65535", "battery_get = 65535"}},
    {"absent_gauge_pxa",
     {"--library", "Gorsen", "Open_GPIO", "battery_get:1", "battery_get:3"},
     "i2c 0x34 absent",
     {"Open_GPIO = -", "battery_get = 65535", "battery_get = 65535"}},
    {"capacity_lowered_twice",
     {"--library", "Gorsen61", "--time-scale", "50", "Open_GPIO", "battery_set", "battery_set_2",
      "battery_set_2", "i2c:0x34,0x62", "i2c:0x34,0x63", "i2c:0x34,0x10", "i2c:0x34,0x11"},
     "",
     {"Open_GPIO = -", "battery_set = 1", "battery_set_2 = 1", "battery_set_2 = 1", "i2c = 0x24",
      "i2c = 0x72", "i2c = 0x00", "i2c = 0xBA"}},
    {"clock_za61",
     {"--library", "Gorsen61", "Open_GPIO", "RTC_zapis:5,9,1,1,1,0x24", "RTC_odczyt:1",
      "RTC_zapis:5,9,1,1,1,0x24", "RTC_odczyt:2", "RTC_odczyt:3", "RTC_odczyt:4", "RTC_odczyt:5",
      "RTC_odczyt:6", "RTC_odczyt:7", "i2c:0x6F,8"},
     "rtc 2026-03-04 05:06:00 3",
     {"Open_GPIO = -", "RTC_zapis = -1", "RTC_odczyt = 0", "RTC_zapis = 0", "RTC_odczyt = 5",
      "RTC_odczyt = 9", "RTC_odczyt = 1", "RTC_odczyt = 1", "RTC_odczyt = 1", "RTC_odczyt = 24",
      "i2c = 0xFF"}},
    {"clock_falls_back_to_0x68",
     {"--library", "Gorsen61", "Open_GPIO", "RTC_odczyt:1", "RTC_odczyt:7"},
     "i2c 0x6F absent\ni2c 0x68 present\nrtc 2031-01-02 03:04:00 5\ni2c 0x68 1 0x42",
     {"Open_GPIO = -", "RTC_odczyt = 42", "RTC_odczyt = 31"}},
    {"clock_pxa_alarm",
     {"--library", "Gorsen", "Open_GPIO", "RTC_zapis:0x30,0x12,2,0x15,0x08,0x27",
      "RTC_alarm_set:0x12,0x23,0x31,0x45", "RTC_odczyt:2", "RTC_odczyt:3", "RTC_odczyt:5",
      "RTC_odczyt:8", "RTC_odczyt:9", "RTC_odczyt:10", "RTC_odczyt:11", "RTC_odczyt:0"},
     "",
     {"Open_GPIO = -", "RTC_zapis = 0", "RTC_alarm_set = 0", "RTC_odczyt = 30", "RTC_odczyt = 12",
      "RTC_odczyt = 15", "RTC_odczyt = 12", "RTC_odczyt = 23", "RTC_odczyt = 31", "RTC_odczyt = 45",
      "RTC_odczyt = 0"}},
    {"sensor_za61",
     {"--library", "Gorsen61", "Open_GPIO", "RGB_get:40", "Light_get:20"},
     "colour 100 2000 4095\nlight 1 2048 3",
     {"Open_GPIO = -", "RGB_get = 100 2000 4095", "Light_get = 1 2048 3"}},
    {"sensor_type9",
     {"--library", "Gorsen", "--module-type", "9", "Open_GPIO", "RGB_get:40", "Light_get:20"},
     "colour 7 8 9\nlight 4095 0 1",
     {"Open_GPIO = -", "RGB_get = 7 8 9", "Light_get = 4095 0 1"}},
    {"sensor_type2",
     {"--library", "Gorsen", "--module-type", "2", "Open_GPIO", "RGB_get:10"},
     "colour 3000 1500 750",
     {"Open_GPIO = -", "RGB_get = 3000 1500 750"}},
};

TEST_F(Tools, BoardCalls) {
    for (const BoardCase& c : kBoardCases) {
        ToolRun r = run("boardcall", c.args, c.script);
        // A call that returns -1 or 65535 is a result like any other, so the status is still 0 in
        // those cases.
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_EQ(lines(r.out), c.out) << c.name;
    }
}

// The accessory sense lines follow the audio supply while an accessory is plugged in.
TEST_F(Tools, AccessoryVariants) {
    // The answer depends on the board as well as on the plug: accessory 2 reads as 2 on Gorsen61
    // but as 1 on module type 17, and module type 2 answers 0 even with accessory 1 in place.
    const struct {
        Lines board;
        const char* accessory;
        const char* result;
    } kCases[] = {
        {{"--library", "Gorsen61"}, "none", "0"},
        {{"--library", "Gorsen61"}, "1", "1"},
        {{"--library", "Gorsen61"}, "2", "2"},
        {{"--library", "Gorsen", "--module-type", "9"}, "none", "0"},
        {{"--library", "Gorsen", "--module-type", "9"}, "1", "1"},
        {{"--library", "Gorsen", "--module-type", "17"}, "none", "0"},
        {{"--library", "Gorsen", "--module-type", "17"}, "2", "1"},
        {{"--library", "Gorsen", "--module-type", "2"}, "1", "0"},
    };
    for (const auto& c : kCases) {
        Lines args = c.board;
        // The board options stay in front and the calls follow them.
        args.insert(args.end(), {"Open_GPIO", "TOLU_PLUS_DET"});
        ToolRun r = run("boardcall", args, std::string("accessory ") + c.accessory);
        EXPECT_EQ(lines(r.out),
                  (Lines{"Open_GPIO = -", std::string("TOLU_PLUS_DET = ") + c.result}))
            << c.board.back() << " accessory " << c.accessory << r.err;
    }
}

// The first run covers a driven power-off, the second a power_off call made without Open_GPIO.
TEST_F(Tools, ClockStartsOnZa61AndPowerOffEndsTheProcess) {
    // RTC_odczyt comes before RTC_zapis because on this library a write before the first read
    // returns -1, as clock_za61 shows. battery_get stands last only to prove that it is not
    // reached.
    ToolRun r = run("boardcall", {"--library", "Gorsen61", "--board-log", m_root.host("board.log"),
                                  "Open_GPIO", "RTC_odczyt:1", "RTC_zapis:1,2,3,4,5,6",
                                  "i2c:0x6F,0", "power_off", "battery_get:1"});
    // 90 is the status expected when power_off ends the process, distinct from 0 for a finished
    // run and 2 for bad input.
    EXPECT_EQ(r.status, 90) << r.err;
    Lines out = lines(r.out);
    ASSERT_EQ(out.size(), 4u) << r.out;  // nothing after power_off
    // Takes the text from "0x" on; base 16 accepts that prefix. Only bit 0x80 of register 0 is
    // checked, so the other bits may hold anything.
    unsigned seconds = std::stoul(out[3].substr(out[3].find("0x")), nullptr, 16);
    EXPECT_TRUE(seconds & 0x80) << out[3];
    Lines log = boardLog();
    ASSERT_FALSE(log.empty());
    // The power-off entry must be the last one, so nothing is logged after it.
    EXPECT_NE(log.back().find("power off"), std::string::npos) << log.back();
    // Before Open_GPIO the latch is not driven.
    r = run("boardcall", {"--library", "Gorsen", "power_off", "battery_get:1"});
    // Here power_off returns, the next call still runs, and the process ends normally.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lines(r.out), (Lines{"power_off = -", "battery_get = 65535"}));
}

TEST_F(Tools, BadInputStopsBeforeAnythingRuns) {
    // Open_GPIO is valid and comes first, yet nothing may be printed: an unknown name later in the
    // list has to be found before the first call is made.
    ToolRun r = run("boardcall", {"--library", "Gorsen61", "Open_GPIO", "nosuch:1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "nosuch: no such export\n");
    const struct {
        const char* script;
        const char* error;
    } kScripts[] = {
        {"press 9", "keys:1: dot 9 outside 1-8\n"},
        {"wait 10\n# fine\nprss 1", "keys:3: unknown word 'prss'\n"},
        {"wait -5", "keys:1: negative time -5\n"},
        {"press 1 for -1", "keys:1: negative time -1\n"},
        {"battery volts 3", "keys:1: battery needs mv|ma|percent|temp N\n"},
        {"wait 10\npress 1 for", "keys:2: press needs KEYS [for MS]\n"},  // cut short
        {"\x01\xFF\xFEpress", "keys:1: unknown word '\x01\xFF\xFEpress'\n"},
    };
    for (const auto& c : kScripts) {
        r = run("keyreader", {"--library", "Gorsen61"}, c.script);
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_EQ(r.err, c.error) << c.script;
        EXPECT_EQ(r.out, "");
    }
    // A key script that is not a file, and options no tool has, are usage errors too.
    m_root.makeFolder("folder");
    // The error is a std::string because some messages hold paths under this test's own root.
    const struct {
        const char* tool;
        Lines args;
        std::string error;
    } kUsage[] = {
        {"keyreader",
         {"--library", "Gorsen61", "--keys", m_root.host("folder")},
         "keys: not a file: " + m_root.host("folder") + "\n"},
        {"keyreader",
         {"--library", "Gorsen61", "--keys", m_root.host("gone.txt")},
         "keys: no such file: " + m_root.host("gone.txt") + "\n"},
        {"keyreader", {"--library", "Gorsen61", "--colour", "red"}, "unknown option --colour\n"},
        {"boardcall", {"--library", "Gorsen61", "--colour", "red"}, "unknown option --colour\n"},
        {"boardcall",
         {"--library", "Gorsen61", "--board-log", m_root.host("folder"), "Open_GPIO"},
         "--board-log: cannot write " + m_root.host("folder") + ": Is a directory\n"},
    };
    for (const auto& c : kUsage) {
        // No script is passed, so the --keys inside a case is the only one the tool sees.
        r = run(c.tool, c.args);
        EXPECT_EQ(r.status, 2) << c.error;
        EXPECT_EQ(r.err, c.error);
        EXPECT_EQ(r.out, "");
    }
    // The environment's bad value, said once although the board is set up before the parse.
    ::setenv("VONDREL_TIME_SCALE", "fast", 1);
    // The variable is removed straight after this run, before the checks, so that later runs from
    // this process do not meet the bad value.
    r = run("keyreader", {"--library", "Gorsen"});
    ::unsetenv("VONDREL_TIME_SCALE");
    EXPECT_EQ(r.status, 2);
    // The whole of stderr is compared, so a second copy of the message would fail here.
    EXPECT_EQ(r.err, "VONDREL_TIME_SCALE needs a positive number or step, not 'fast'\n");
}

// Writes to the gauge in the order each library gives them.
TEST_F(Tools, BatteryModelWriteOrder) {
    // Both lists hold the 26 registers 0x61 to 0x7A once each and then 0xFE twice, 28 writes in
    // all. Gorsen goes straight up; Gorsen61 writes 0x6A and 0x6B right after 0x63.
    const struct {
        const char* library;
        std::vector<int> registers;
    } kCases[] = {
        {"Gorsen61",
         {0x61, 0x62, 0x63, 0x6A, 0x6B, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6C, 0x6D, 0x6E,
          0x6F, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0xFE, 0xFE}},
        {"Gorsen",
         {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E,
          0x6F, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0xFE, 0xFE}},
    };
    for (const auto& c : kCases) {
        // Both cases log to the same path, and the exact comparison below holds only if the log
        // contains this run's writes alone. The two i2c calls read registers back, and they too
        // must leave no gauge entry in the log.
        ToolRun r = run("boardcall", {"--library", c.library, "--board-log",
                                      m_root.host("board.log"), "--time-scale", "50", "Open_GPIO",
                                      "battery_set", "i2c:0x34,0x62", "i2c:0x34,0x6A"});
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<int> written;
        std::vector<std::string> values;
        for (const std::string& line : boardLog()) {
            // The searched text is 10 characters long, so the register, such as 0x61, is the 4
            // characters at at + 10, and the value is the last 4 of the line. Entries without this
            // text are skipped.
            std::size_t at = line.find(" i2c 0x34 ");
            if (at == std::string::npos)
                continue;
            written.push_back(std::stoi(line.substr(at + 10, 4), nullptr, 16));
            values.push_back(line.substr(line.size() - 4));
        }
        EXPECT_EQ(written, c.registers) << c.library;
        // Stops the test before indexes 26 and 27 are read from a shorter list.
        ASSERT_EQ(values.size(), 28u);
        // The last two values belong to the two writes to 0xFE, and their order counts: 0x44, then
        // 0xB4.
        EXPECT_EQ(values[26], "0x44");
        EXPECT_EQ(values[27], "0xB4");
        Lines out = lines(r.out);
        ASSERT_EQ(out.size(), 4u);
        bool za61 = std::string(c.library) == "Gorsen61";
        EXPECT_EQ(out[2], za61 ? "i2c = 0x2C" : "i2c = 0x0C") << c.library;
        EXPECT_EQ(out[3], za61 ? "i2c = 0x2C" : "i2c = 0x2D") << c.library;
    }
}

TEST_F(Tools, SerialLogFile) {
    // After C++ unescaping the last argument ends in \x00\\, which the tool turns into two bytes,
    // a NUL and one backslash.
    ToolRun r = run("boardcall", {"--library", "Halvic", "--serial-log", m_root.host("serial.log"),
                                  "--time-scale", "50", "WT32i_create_comm_connection",
                                  "WT32i_A2DP_HID_SET", "WT32i_send_data_RAW:\\x00\\\\"});
    ASSERT_EQ(r.status, 0) << r.err;
    Lines log = lines(m_root.readFile("serial.log"));
    // Line ends inside a message are written as \r and \n escapes, so each message takes one line
    // of the log, "> " for what is sent and "< " for what comes back.
    ASSERT_EQ(log.size(), 19u) << m_root.readFile("serial.log");
    EXPECT_EQ(log[0], "> SET RESET\\n");
    EXPECT_EQ(log[1], "< SET RESET\\r\\nWT32i READY\\r\\n");
    EXPECT_EQ(log[16], "> RESET\\n");
    EXPECT_EQ(log[17], "< RESET\\r\\nWT32i READY\\r\\n");
    // The raw bytes are escaped again in the log. No \n follows them, unlike the commands above,
    // so nothing is added to raw data.
    EXPECT_EQ(log[18], "> \\x00\\\\");
}

// The fixture's table as it stands; a broken one (a record lost behind a '#', void records, a
// NUL before its end) gives way whole to the built-in Polish table.
TEST_F(Tools, KeyreaderShowsTheChordTable) {
    // The explicit length 58 is needed because a plain literal would end at the NUL, which is byte
    // 50. Dot 1 gives 0x0061 from either table; the codes for dots 3, 5 and 6 tell the two apart.
    // The whole table must be tried first, since the broken one replaces it in the shared root.
    const struct {
        const char* what;
        std::string table;  // empty: the fixture's
        const char* codes[4];
    } kCases[] = {
        {"whole", "", {"0x0061", "0x0000", "0x0032", "0x0000"}},
        {"broken",
         std::string("#00611\n#006212#00423\n#0041 1\n#00a11\n#00315\n#00325\n\0#00336\n", 58),
         {"0x0061", "0x002E", "0x0022", "0x005F"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        if (!c.table.empty())
            m_root.writeFile("FlashDisk/Vondrel/Languages/Polish/braille_table.vdl", c.table);
        // The count of 4 includes chords that give 0x0000; they are printed like the others.
        ToolRun r = run("keyreader", {"--library", "Gorsen61", "--count", "4"},
                        "wait 40\npress 1\npress 3\npress 5\npress 6");
        ASSERT_EQ(r.status, 0) << r.err;
        Lines out = lines(r.out);
        ASSERT_EQ(out.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(out[i].substr(0, 6), c.codes[i]) << out[i];
            // A line reads as the code, a space and the held milliseconds, so the number starts at
            // index 7.
            int held = std::stoi(out[i].substr(7));
            EXPECT_GE(held, 40) << out[i];
            EXPECT_LE(held, 500) << out[i] << ": a stalled reader may see it longer";
        }
    }
}

// Dots 1 and 2 pressed together must give one line with one code, however long they are held.
TEST_F(Tools, LongHoldOnBothLibraries) {
    for (const char* library : {"Gorsen61", "Gorsen"}) {
        // The hold is expected in the script's milliseconds whatever the time scale. A value wrong
        // by the factor 2 would be 750 or 3000, and the bounds of 1000 and 2500 shut out both.
        ToolRun r = run("keyreader", {"--library", library, "--time-scale", "2"},
                        "wait 40\npress 12 for 1500");
        Lines out = lines(r.out);
        ASSERT_EQ(out.size(), 1u) << library << r.err;
        EXPECT_EQ(out[0].substr(0, 6), "0x0062");
        // Milliseconds of a 1.5 s hold, read late on a loaded machine: a wide bound.
        EXPECT_GE(std::stoi(out[0].substr(7)), 1000) << library;
        EXPECT_LE(std::stoi(out[0].substr(7)), 2500) << library;
    }
}

TEST_F(Tools, TerminalNotationReadsLikeAScript) {
    // The script is empty and --keys is "-", so the chords come from the input text: a plain
    // chord, a chord with its hold in front, and an extra key by name.
    ToolRun r = run("keyreader", {"--library", "Gorsen61", "--keys", "-", "--count", "3"}, "",
                    "12\n@1500 1\npower\n");
    ASSERT_EQ(r.status, 0) << r.err;
    Lines out = lines(r.out);
    ASSERT_EQ(out.size(), 3u) << r.out;
    EXPECT_EQ(out[0].substr(0, 6), "0x0062");
    EXPECT_EQ(out[1].substr(0, 6), "0x0061");
    EXPECT_GE(std::stoi(out[1].substr(7)), 1000);  // a 1.5 s hold, in milliseconds
    EXPECT_LE(std::stoi(out[1].substr(7)), 2500);
    EXPECT_EQ(std::stoi(out[2].substr(0, 6), nullptr, 16), kExtraKeyPower);
}

// A person's terminal: the typing line first, help and bad lines answered on stderr and skipped,
// a runaway line refused whole; the chords around them still arrive in order.
TEST_F(Tools, TerminalHelpAndBadLinesAreAnsweredAndSkipped) {
    // Long enough to be refused by length; it is made of valid dot digits, so its content alone
    // would not be an unknown word.
    const std::string runaway(100000, '1');
    ToolRun r = run("keyreader", {"--library", "Gorsen61", "--keys", "-", "--count", "2"}, "",
                    "12\nhelp\nxyz\n" + runaway + "\n  help  \n1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    Lines out = lines(r.out);
    ASSERT_EQ(out.size(), 2u) << r.out;
    EXPECT_EQ(out[0].substr(0, 6), "0x0062");
    EXPECT_EQ(out[1].substr(0, 6), "0x0061");
    Lines err = lines(r.err);
    ASSERT_FALSE(err.empty());
    // rfind with position 0 matches only at the start of the line, so this is a prefix test.
    EXPECT_EQ(err[0].rfind("keys: type the dots of a chord, e.g. 145, then Enter;", 0), 0u)
        << err[0];
    // Counts the stderr lines that contain the text, not the occurrences within a line.
    const auto count = [&](const std::string& part) {
        return std::count_if(err.begin(), err.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    };
    EXPECT_EQ(count("keys: extra keys by name: next (x1000)"), 2) << r.err;  // help, twice
    EXPECT_EQ(count("keys: a hold: @MS"), 2) << r.err;
    EXPECT_EQ(count("keys:3: unknown word 'xyz'"), 1) << r.err;
    EXPECT_EQ(count("keys:4: line of 100000 characters refused"), 1) << r.err;
    // The sum is 13: one typing line at the start, five lines for each of the two helps, and one
    // for each of the two bad lines.
    EXPECT_EQ(count("keys:"), 1 + 2 * 5 + 2) << r.err;  // nothing else said
}

// A hundred scripted chords at a high time scale: none lost, none doubled.
TEST_F(Tools, HundredChordsNoneLostOrDoubled) {
    // The two chords alternate, so a lost or doubled one puts two equal codes side by side and
    // breaks the match.
    std::string script = "wait 40\n";
    std::string expected;
    for (int i = 0; i < 100; ++i) {
        script += i % 2 ? "press 12\n" : "press 1\n";
        expected += i % 2 ? "0x0062\n" : "0x0061\n";
    }
    ToolRun r = run(
        "keyreader",
        {"--library", "Gorsen", "--count", "100", "--limit", "300", "--time-scale", "20"}, script);
    // Only the six characters of the code are kept, because the held times vary from run to run.
    std::string codes;
    for (const std::string& line : lines(r.out))
        codes += line.substr(0, 6) + "\n";
    EXPECT_EQ(codes, expected);
}

}  // namespace
