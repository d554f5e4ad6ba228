// orlam on a fresh test root, as a new user first meets it: the main menu's items that have
// nothing to do yet say so and give the menu back, and an item whose key the default map shares
// with another application never starts that other one. Checked on the transcript (message N
// says "mN.", menu line i "<menu> i.") and the exit status.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shell/core/key_map.h"
#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"

namespace {

using shell::KeySlot;
using test::inOrder;
using test::press;
using test::presses;
using Texts = std::vector<std::string>;

constexpr int kPowerLatchExit = 90;
constexpr uint16_t kNext = 0x9E;
constexpr uint16_t kPrevious = 0x82;
constexpr uint16_t kSpace = 0x20;
constexpr uint16_t kBack = 0x1A;

constexpr char kMainMenu[] = "m172. m238.";
constexpr char kBookNotOpened[] = "m346.";

constexpr int kAudioBookItem = 6;
constexpr int kDaisyBookItem = 7;
constexpr int kLastDocumentItem = 8;
constexpr int kToolsItem = 9;
constexpr int kEntertainmentItem = 12;

class OrlamMenu : public ::testing::Test {
protected:
    OrlamMenu() { device.root().writeFile(test::kParameterFile, test::kTestVoiceParameters); }

    // The script switches the device off, so a run that hangs ends only at its limit.
    test::HarnessRun run(const std::string& keys) {
        const std::string script = std::string(test::kEverydayStart) + "wait 3000\n" + keys;
        std::vector<std::string> args = test::endWhenScriptDone(script);
        args.insert(args.end(), {"--time-scale", "5"});
        return test::runHarness(device, ORLAM, args, script, 120000);
    }

    // The image's own book library: what it does with no last book is what a user meets.
    const test::TestDevice device{{.imageBookLibrary = true, .testVoice = true}};
};

// Each item on a device that never read a book: it says the book could not be opened, the main
// menu comes back, and its keys work again (the next item is said).
TEST_F(OrlamMenu, ResumeItemsWithNothingToResumeSayWhyAndGiveTheMenuBack) {
    for (const int item : {kAudioBookItem, kDaisyBookItem, kLastDocumentItem}) {
        SCOPED_TRACE("main menu item " + std::to_string(item));
        const test::HarnessRun r =
            run(test::openMainMenuItem(item) + press(kNext) + test::switchOff());
        ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
        EXPECT_TRUE(inOrder(r.spoken, {test::mainMenuLine(item), kBookNotOpened, kMainMenu,
                                       test::mainMenuLine(item + 1), "m121."}))
            << testing::PrintToString(r.spoken);
    }
}

// One item of a menu the main menu reaches: its entry, the keys that choose it from the main
// menu, and what its application says first when it starts (on a fresh root).
struct MenuItem {
    KeySlot entry;
    std::string choose;
    std::string startSaid;
};

std::string mainMenuItem(int item) {
    return test::openMainMenuItem(item);
}

std::string toolsItem(int item) {
    return test::openMainMenuItem(kToolsItem) + presses(kNext, item) + press(kSpace);
}

// The entertainment menu opens on its item 1 (Sudoku); item 0 is one step back.
std::string entertainmentItem(int item) {
    const std::string move = item == 0 ? press(kPrevious) : presses(kNext, item - 1);
    return test::openMainMenuItem(kEntertainmentItem) + move + press(kSpace);
}

// Every item of the three menus that starts an application named by a key-map entry, with the
// text its start says first on a fresh root, where the pairs below need one.
const std::vector<MenuItem>& menuItems() {
    static const std::vector<MenuItem> items = {
        {KeySlot::kmFileManager, mainMenuItem(0), ""},
        {KeySlot::kmFmItem11, mainMenuItem(1), ""},
        {KeySlot::kmRecordings, mainMenuItem(2), ""},
        {KeySlot::kmFmReturnCode, mainMenuItem(4), ""},
        {KeySlot::kmBluetooth, mainMenuItem(5), ""},
        {KeySlot::kmAudioBook, mainMenuItem(kAudioBookItem), kBookNotOpened},
        {KeySlot::kmDaisyBook, mainMenuItem(kDaisyBookItem), kBookNotOpened},
        {KeySlot::kmLastDocument, mainMenuItem(kLastDocumentItem), kBookNotOpened},
        {KeySlot::kmSettings, mainMenuItem(10), ""},
        {KeySlot::kmStatusInfo, mainMenuItem(11), ""},
        {KeySlot::kmEntertainment, mainMenuItem(kEntertainmentItem), "rozrywka_menu 1."},
        {KeySlot::kmHelp, mainMenuItem(13), ""},
        {KeySlot::kmColourTester, toolsItem(0), ""},
        {KeySlot::kmLongPress, toolsItem(1), ""},
        {KeySlot::kmCountdownTimer, toolsItem(2), ""},
        {KeySlot::kmStopwatch, toolsItem(3), ""},
        {KeySlot::kmCalculator, toolsItem(5), ""},
        {KeySlot::kmScheduler, toolsItem(6), ""},
        {KeySlot::kmFormatStorage, toolsItem(7), ""},
        {KeySlot::kmUpgrade, toolsItem(10), ""},
        {KeySlot::kmChessClock, entertainmentItem(0), "m569."},
        {KeySlot::kmSudoku, entertainmentItem(1), "m715."},
        {KeySlot::kmDice, entertainmentItem(2), ""},
        {KeySlot::kmLudo, entertainmentItem(3), ""},
    };
    return items;
}

uint16_t defaultCode(KeySlot entry) {
    return shell::kDefaultKeyMapEntries.at(static_cast<std::size_t>(entry));
}

// For every code two menu items' entries share, choosing one never starts the other, whether
// the chosen one had something to do (a game) or not (a book never read).
TEST_F(OrlamMenu, AnItemNeverStartsTheApplicationThatSharesItsKey) {
    int pairs = 0;
    for (const MenuItem& chosen : menuItems()) {
        for (const MenuItem& other : menuItems()) {
            if (chosen.entry == other.entry ||
                defaultCode(chosen.entry) != defaultCode(other.entry))
                continue;
            ++pairs;
            const std::string pair = "entry " + std::to_string(static_cast<int>(chosen.entry)) +
                                     " beside entry " +
                                     std::to_string(static_cast<int>(other.entry));
            SCOPED_TRACE(pair);
            // A new clash in the default map needs both starts named here.
            ASSERT_FALSE(chosen.startSaid.empty() || other.startSaid.empty()) << pair;
            const test::HarnessRun r =
                run(chosen.choose + press(kBack) + press(kBack) + press(kBack) + test::switchOff());
            ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
            EXPECT_TRUE(inOrder(r.spoken, {chosen.startSaid, kMainMenu, "m121."}))
                << testing::PrintToString(r.spoken);
            // The other's text counts from the chosen one's start on: a menu on the way there
            // may say it itself.
            const auto started = std::find(r.spoken.begin(), r.spoken.end(), chosen.startSaid);
            EXPECT_EQ(std::count(started, r.spoken.end(), other.startSaid), 0)
                << testing::PrintToString(r.spoken);
        }
    }
    // The default map has two such pairs today: the last DAISY book beside Sudoku, the
    // entertainment menu beside the chess clock, each seen from both sides.
    EXPECT_EQ(pairs, 4);
}

}  // namespace
