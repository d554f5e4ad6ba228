// orlam on a fresh test root: a stop signal (a key script's `signal term`) or the power key held
// inside an application. The application leaves as on a sleep request, saving what it saves
// (the editor its "kopia-" copies), and the main loop switches off (status 90) or suspends; a
// main loop that reads no key is switched off all the same. Device times come from the board
// log's stamps; what was said before the signal from the transcript's event line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using test::press;
using test::presses;
using test::typed;
using Texts = std::vector<std::string>;

constexpr const char* kStart = test::kEverydayStart;
using test::kParameterFile;
constexpr char kNotes[] = "FlashDisk/Notes/";
constexpr char kBoardLog[] = ".board.log";
constexpr int kPowerLatchExit = 90;
constexpr int kParameterValues = 44;
constexpr int kMostStopMs = 2000;  // from the signal to the power latch, device time
constexpr int kTypeMs = 700;       // between typed characters

constexpr uint16_t kBack = 0x1A;
constexpr uint16_t kNext = 0x9E;
constexpr uint16_t kPrevious = 0x82;
constexpr uint16_t kSpace = 0x20;
constexpr uint16_t kYes = 0x74;
constexpr uint16_t kEnter = 0x05;
constexpr uint16_t kDocumentEnd = 0x1F;

constexpr int kNewNoteItem = 4;
constexpr int kToolsItem = 9;
constexpr int kEntertainmentItem = 12;
constexpr int kCalculatorTool = 5;
constexpr int kSchedulerTool = 6;

const char kMainMenu[] = "m172. m238.";
const char kSignal[] = "signal term\n";

std::string utf16(const std::u16string& text) {
    return test::utf16File(text);
}

// The editor on note `name`, typed at its prompt.
std::string openNote(const std::string& name) {
    return test::openMainMenuItem(kNewNoteItem) + typed(name, kTypeMs) + press(kEnter);
}

// Item `item` of a menu that the main menu's item `menuItem` opens, from the greeting.
std::string openSubmenuItem(int menuItem, int item) {
    return test::openMainMenuItem(menuItem) + presses(kNext, item, 1500) + press(kSpace, 0);
}

class PowerRequests : public ::testing::Test {
protected:
    // The built-in voice reads (field 17), so that the settings' first item has a name to say.
    PowerRequests() { device.root().writeFile(kParameterFile, test::testParametersWith(17, "0")); }

    test::HarnessRun run(const std::string& keys) {
        const std::string script = std::string(kStart) + "wait 3000\n" + keys;
        std::vector<std::string> args = test::endWhenScriptDone(script);
        args.insert(args.end(),
                    {"--time-scale", "3", "--board-log", device.path() + "/" + kBoardLog});
        return test::runHarness(device, ORLAM, args, script, 180000);
    }
    std::string file(const std::string& relative) const { return device.root().readFile(relative); }
    bool exists(const std::string& relative) const {
        return fs::exists(device.root().host(relative));
    }
    std::string note(const std::string& name) const {
        return exists(kNotes + name) ? file(kNotes + name) : "(none)";
    }
    // The device ms of the board log's first line with `event`, or -1.
    long boardMs(const std::string& event) const {
        for (const std::string& line : test::lines(file(kBoardLog)))
            if (line.find(event) != std::string::npos)
                return std::stol(line);
        return -1;
    }

    // Status 90 at most kMostStopMs after the signal, the power-off's words last, the
    // parameters saved whole.
    void expectSwitchedOffAfterTheSignal(const test::HarnessRun& r) const {
        EXPECT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
        const long signal = boardMs("signal SIGTERM");
        const long off = boardMs("power off");
        ASSERT_GE(signal, 0) << file(kBoardLog);
        ASSERT_GE(off, signal) << file(kBoardLog);
        EXPECT_LE(off - signal, kMostStopMs) << file(kBoardLog);
        ASSERT_FALSE(r.spoken.empty());
        EXPECT_EQ(r.spoken.back(), "m121.");
        EXPECT_EQ(test::splitText(file(kParameterFile), ',').size(),
                  static_cast<std::size_t>(kParameterValues));
    }

    const test::TestDevice device{{.testVoice = true}};
};

// The main loop going round without reading a key (a test switch makes READ skip its read):
// the first signal still ends in the orderly power-off.
TEST_F(PowerRequests, AStopEndsAMainLoopThatReadsNoKey) {
    const test::ScopedEnv spin("VONDREL_TEST_SPIN_MAIN_LOOP", "1");
    const test::HarnessRun r = run(std::string("wait 2000\n") + kSignal + "wait 5000\n");
    expectSwitchedOffAfterTheSignal(r);
}

// The power key held 3400 ms inside an application switches off once it has left; held 1500 ms
// it suspends. The editor leaves its unsaved note as a "kopia-" copy either way.
TEST_F(PowerRequests, ThePowerKeyHeldInsideAnApplicationSwitchesOffOrSuspends) {
    struct Row {
        const char* label;
        std::string keys;  // from the greeting into the application
        int holdMs;
        const char* copy;  // the editor's copy and its text, or nullptr
    };
    const Row rows[] = {
        {"editor, off", openNote("test") + typed("x", kTypeMs), 3400, "kopia-test.txt"},
        {"editor, suspend", openNote("test") + typed("x", kTypeMs), 1500, "kopia-test.txt"},
        {"calculator", openSubmenuItem(kToolsItem, kCalculatorTool) + "wait 2000\n", 3400, nullptr},
        {"scheduler", openSubmenuItem(kToolsItem, kSchedulerTool) + "wait 2000\n", 3400, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        fs::remove_all(device.root().host(kNotes));
        device.root().writeFile(std::string(kNotes) + "test.txt", utf16(u"ala"));
        const test::HarnessRun r =
            run(row.keys + "press power for " + std::to_string(row.holdMs) + "\nwait 6000\n");
        if (row.holdMs >= 3200) {
            EXPECT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
            ASSERT_FALSE(r.spoken.empty());
            EXPECT_EQ(r.spoken.back(), "m121.");
        } else {
            EXPECT_GE(boardMs("power suspend"), 0) << file(kBoardLog);
            EXPECT_NE(std::find(r.spoken.begin(), r.spoken.end(), "m417."), r.spoken.end())
                << testing::PrintToString(r.spoken);
        }
        EXPECT_EQ(note("test.txt"), utf16(u"ala"));
        if (row.copy) {
            EXPECT_EQ(note(row.copy), utf16(u"xala"));
        }
    }
}

// A stop while the editor holds typed text: the note stays as it was and the typing is in its
// "kopia-" copy, whether the signal comes while typing or at the question whether to write over
// the note on leaving.
TEST_F(PowerRequests, AStopInTheEditorKeepsTheTypedTextInACopy) {
    struct Row {
        const char* label;
        std::string keys;  // after the typing
    };
    const Row rows[] = {
        {"typing", "wait 200\n"},
        {"at the write-over question", press(kBack, 1500) + press(kYes, 1500)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        fs::remove_all(device.root().host(kNotes));
        device.root().writeFile(std::string(kNotes) + "test.txt", utf16(u"ala"));
        const test::HarnessRun r = run(openNote("test") + press(kDocumentEnd, 1500) +
                                       typed("xyz", kTypeMs) + row.keys + kSignal + "wait 5000\n");
        expectSwitchedOffAfterTheSignal(r);
        EXPECT_EQ(note("test.txt"), utf16(u"ala"));
        EXPECT_EQ(note("kopia-test.txt"), utf16(u"alaxyz"));
    }
}

// Every application of the main menu, the tools menu and the entertainment menu, on a fresh
// root: it says something within 2 s, its back key gives the main menu again, and a stop inside
// it switches off in order within 2 s, keeping what was typed.
struct MenuApplication {
    const char* name;
    int menuItem;     // the main menu's item
    int submenuItem;  // the item of the menu it opens, or -1
    std::string typing = {};
    const char* keptFile = nullptr;  // a note the typing must be kept in, with its text
    std::u16string keptText = {};
    // Before its back key: the built-in voice says the settings' first item slowly, and a key
    // while it speaks only cuts the speech.
    int dwellMs = 2000;
    // Sudoku's back key at its level question starts the easiest game; its back key then asks
    // whether to save.
    std::string leaving = press(kBack, 6000);
    // The stop comes this long after the second choice. Bluetooth powers its module first (a
    // second's pause) and waits for the module's replies, which a key cuts short: it says nothing
    // for more than 2 s, and a key in that time only ends the wait.
    int signalAfterMs = 2000;
};

std::string PrintToString(const MenuApplication& app) {
    return app.name;
}

class EveryMenuApplication : public PowerRequests,
                             public ::testing::WithParamInterface<MenuApplication> {};

// The transcript's say lines between the event lines `from` and `to`, as spokenTexts gives them.
Texts saidBetween(const Texts& transcript, const std::string& from, const std::string& to) {
    Texts said;
    bool inside = false;
    for (const std::string& line : transcript) {
        if (line == "event\t" + from)
            inside = true;
        else if (line == "event\t" + to)
            break;
        else if (inside && line.rfind("say\t", 0) == 0) {
            std::string text = line.substr(line.rfind('\t') + 1);
            if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\\r") == 0)
                text.resize(text.size() - 2);  // a message line's own line end
            said.push_back(text);
        }
    }
    return said;
}

// Steps from the main menu's item 0 to an application's item, and from the menu that its back
// key gave back to the same item again (the main menu stays on its item, the tools menu opens
// at its first, the entertainment menu one past the item chosen last, at first item 1).
struct MenuSteps {
    std::string first, again;
};

// What an item of the outside games library says when chosen on a root without the library
// (the entertainment menu's items from 6, the tools menu's timer), or nullptr.
const char* missingMessage(const MenuApplication& app) {
    constexpr int kFirstOutsideGame = 6;
    constexpr int kTimerTool = 4;
    if (app.menuItem == kEntertainmentItem && app.submenuItem >= kFirstOutsideGame)
        return "m940.";
    if (app.menuItem == kToolsItem && app.submenuItem == kTimerTool)
        return "m941.";
    return nullptr;
}

MenuSteps menuSteps(const MenuApplication& app) {
    constexpr int kStepMs = 500;
    const std::string toItem = presses(kNext, app.menuItem, kStepMs);
    if (app.submenuItem < 0)
        return {toItem, ""};
    const std::string open = press(kSpace, 1500);
    if (app.menuItem == kToolsItem) {
        const std::string within = presses(kNext, app.submenuItem, kStepMs);
        return {toItem + open + within, open + within};
    }
    const std::string within = app.submenuItem == 0 ? press(kPrevious, kStepMs)
                                                    : presses(kNext, app.submenuItem - 1, kStepMs);
    return {toItem + open + within, open + press(kPrevious, kStepMs)};
}

TEST_P(EveryMenuApplication, SpeaksGoesBackAndStopsInOrder) {
    const MenuApplication& app = GetParam();
    const MenuSteps steps = menuSteps(app);
    // Chosen, left with back 2 s later; chosen again, typed in, and stopped 2 s later.
    const std::string keys = steps.first + "mark first\n" + press(kSpace, app.dwellMs) +
                             app.leaving + steps.again + "mark again\n" + press(kSpace, 0) +
                             app.typing + "wait " + std::to_string(app.signalAfterMs) + "\n" +
                             kSignal + "wait 5000\n";
    const test::HarnessRun r = run(keys);
    expectSwitchedOffAfterTheSignal(r);
    const Texts first = saidBetween(r.transcript, "mark first", "mark again");
    EXPECT_FALSE(first.empty()) << testing::PrintToString(r.transcript);
    EXPECT_NE(std::find(first.begin(), first.end(), std::string(kMainMenu)), first.end())
        << testing::PrintToString(r.transcript);
    const Texts again = saidBetween(r.transcript, "mark again", "signal SIGTERM");
    EXPECT_FALSE(again.empty()) << testing::PrintToString(r.transcript);
    // A game that is not on the device says so, and its menu stays until the back key.
    if (const char* missing = missingMessage(app)) {
        EXPECT_TRUE(test::inOrder(first, {missing, kMainMenu})) << testing::PrintToString(first);
        EXPECT_EQ(again, Texts{missing}) << testing::PrintToString(again);
    }
    if (app.keptFile) {
        EXPECT_EQ(note(app.keptFile), utf16(app.keptText));
    }
}

const MenuApplication kMenuApplications[] = {
    {"FileManager", 0, -1},
    {"Places", 1, -1},
    {"Recordings", 2, -1},
    {"Notes", 3, -1},
    {"NewNote", kNewNoteItem, -1, typed("t", kTypeMs) + press(kEnter) + typed("xyz", kTypeMs),
     "kopia-t.txt", u"xyz"},
    {"Bluetooth", 5, -1, "", nullptr, u"", 6000, press(kBack, 6000), 6000},
    {"LastAudioBook", 6, -1},
    {"LastDaisyBook", 7, -1},
    {"LastDocument", 8, -1},
    {"Settings", 10, -1, "", nullptr, u"", 8000},
    {"StatusInfo", 11, -1},
    {"Help", 13, -1},
    {"ColourTester", kToolsItem, 0},
    {"Recorder", kToolsItem, 1},
    {"CountdownTimer", kToolsItem, 2},
    {"Stopwatch", kToolsItem, 3},
    {"Timer", kToolsItem, 4},
    {"Calculator", kToolsItem, kCalculatorTool},
    {"Scheduler", kToolsItem, kSchedulerTool},
    {"FormatStorage", kToolsItem, 7},
    {"LightDetector", kToolsItem, 8},
    {"Metronome", kToolsItem, 9},
    {"Upgrade", kToolsItem, 10},
    {"ChessClock", kEntertainmentItem, 0},
    {"Sudoku", kEntertainmentItem, 1, "", nullptr, u"", 2000,
     press(kBack, 3000) + press(kBack, 3000) + press(kYes, 3000) + press(kBack, 6000)},
    {"Dice", kEntertainmentItem, 2},
    {"Ludo", kEntertainmentItem, 3},
    {"Minesweeper", kEntertainmentItem, 4},
    {"Battleship", kEntertainmentItem, 5},
    {"JakaToLiczba", kEntertainmentItem, 6},
    {"Puzzle", kEntertainmentItem, 7},
    {"Flashcards", kEntertainmentItem, 8},
    {"Ukladanka", kEntertainmentItem, 9},
    {"Labirynt", kEntertainmentItem, 10},
    {"Testy", kEntertainmentItem, 11},
    {"Swieta", kEntertainmentItem, 12},
    {"GeoRadar", kEntertainmentItem, 13},
    {"Monopoly", kEntertainmentItem, 14},
    {"JakiToWyraz", kEntertainmentItem, 15},
    {"Gra33", kEntertainmentItem, 16},
};

INSTANTIATE_TEST_SUITE_P(Menus, EveryMenuApplication, ::testing::ValuesIn(kMenuApplications),
                         [](const ::testing::TestParamInfo<MenuApplication>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
