// The settings ring and the tools menu over scripted keys: what each step says and changes,
// the wraps, and the module renaming against a scripted module.

#include "shell/system/settings_app.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "shell/core/shell_state.h"
#include "shell/system/module_name.h"
#include "shell/system/tools_menu.h"
#include "tests/shell/system/app_fakes.h"
#include "tests/shell/core/text_fakes.h"

namespace {

using Lines = std::vector<std::string>;
using test::entryKey;
using test::g_app;

constexpr int kSpace = ' ';

// These three are functions because the codes come from the key map through entryKey and are not
// constants of this file.
int next() {
    return entryKey(3);
}
int previous() {
    return entryKey(2);
}
int back() {
    return entryKey(1);
}

// What was said after the first `skip` lines.
Lines spokenFrom(std::size_t skip) {
    // At least `skip` lines must have been said, or the first iterator would lie past the end.
    return Lines(g_app.spoken.begin() + static_cast<std::ptrdiff_t>(skip), g_app.spoken.end());
}

class Settings : public testing::Test {
protected:
    // Runs the settings with the keys after moving `moves` items on; returns what was said
    // after the moves.
    Lines run(int moves, std::vector<int> keys) {
        // The ring opens at item 1, so `moves` presses lead to item moves + 1, each saying one
        // line: run(4, ...) acts on item 5 and drops the four lines of items 2 to 5. The count
        // starts at the beginning of g_app.spoken, so a test that calls run again has to clear it
        // first.
        for (int i = 0; i < moves; ++i)
            g_app.keys.push_back(next());
        g_app.keys.insert(g_app.keys.end(), keys.begin(), keys.end());
        g_app.keys.push_back(back());
        shell::runSettings();
        return spokenFrom(static_cast<std::size_t>(moves));  // item 1's voice name is silent
    }
    shell::Parameters& parameters() { return shell::shellState().parameters; }

    test::FakeCharClasses m_classes;
    test::AppFakesScope m_fakes;
};

// The limit is stored in units of which 30 make one spoken step of 1: 300 stands for 10, and the
// value 150 at the end for 5. After 25 comes the off setting, said as message 248, and then 5
// again.
TEST_F(Settings, IdleLimitStepsAndWrapsThroughOff) {
    parameters().idleLimit = 300;
    EXPECT_EQ(
        run(4, {kSpace, kSpace, kSpace, kSpace, kSpace}),
        (Lines{"text 15 m202.", "text 20 m202.", "text 25 m202.", "message 248", "text 5 m202."}));
    EXPECT_EQ(parameters().idleLimit, 150);
}

TEST_F(Settings, EachItemSaysItsNewValue) {
    parameters().systemVoiceSpeed = 100;
    // The speed is said as a tenth of its stored value, so 10 is spoken as 1 and 20 as 2.
    EXPECT_EQ(run(1, {kSpace, kSpace}), (Lines{"text m243. 1 .", "text m243. 2 ."}));
    EXPECT_EQ(parameters().systemVoiceSpeed, 20);  // 100 starts again from 0

    g_app.spoken.clear();
    // Three presses go through all the keyboard modes, which is why the mode is back at 0 below.
    EXPECT_EQ(run(7, {kSpace, kSpace, kSpace}),
              (Lines{"message 615", "message 616", "message 614"}));
    EXPECT_EQ(parameters().keyboardMode, 0);

    g_app.spoken.clear();
    parameters().systemVoiceVolume = 100;
    EXPECT_EQ(run(3, {kSpace}), (Lines{"text m260. 1 ."}));
    EXPECT_EQ(parameters().readingVoiceVolume, 10);

    g_app.spoken.clear();
    parameters().lowBatteryWarnPercent = 15;
    // The warning level wraps from 15 straight to 5.
    EXPECT_EQ(run(11, {kSpace}), (Lines{"text 5 ."}));
}

TEST_F(Settings, PreviousFromItemOneReachesFourteenAndNextWrapsBack) {
    // Previous leads to item 14, which says message 552, and not to 15. The first next returns to
    // the silent item 1 and the second reaches item 2, so three moves give two lines.
    g_app.keys = {previous(), next(), next(), back()};
    shell::runSettings();
    EXPECT_EQ(g_app.spoken, (Lines{"message 552", "text m243. 5 ."}))
        << "item 1 says the voice name, which the fakes leave silent";
}

// Item 13 sets the date and time, then has today's scheduler list read for the date now set.
TEST_F(Settings, TheDateTimeItemReloadsTodaysEventsForTheNewDate) {
    // Static, so that the lambda below can use it without a capture. It outlives the test, which
    // is why it is emptied before use.
    static std::vector<platform::SystemTime> reloads;  // the device clock at each reload
    reloads.clear();
    shell::ShellState& state = shell::shellState();
    // Notes the clock at the moment of the reload, so the test fails if the events are read before
    // the new date has been set.
    state.neighbours.tools.reloadTodayEvents = [] {
        reloads.push_back(platform::localTime());
        return 0;
    };
    // Accepts the new time without passing it on, so the test needs no hardware clock.
    state.boundFunctions.keyboard.RTC_zapis = [](int, int, int, int, int, int) { return 0; };
    test::setClockFields(24, 3, 5, 2, 9, 0);
    // Weekday 3, day 06, then the month, year, hour and minute as they are.
    run(12, {kSpace, '3', kSpace, '0', '6', kSpace, kSpace, kSpace, kSpace, kSpace});
    ASSERT_EQ(reloads.size(), 1u);
    EXPECT_EQ(reloads[0].year, 2024);
    EXPECT_EQ(reloads[0].month, 3);
    EXPECT_EQ(reloads[0].day, 6);
}

// The flag decides whether item 15 follows 14, while going back from item 1 gives 14. The sleep
// limit grows by 450 up to 5,400, twelve times 450, and then starts again at 450. The volume goes
// from 100 to 10 and does not pass through 0.
TEST(SettingsSteps, WrapAsTheDeviceDoes) {
    EXPECT_EQ(shell::nextSettingsItem(14, false), 1);
    EXPECT_EQ(shell::nextSettingsItem(14, true), 15);
    EXPECT_EQ(shell::nextSettingsItem(15, true), 1);
    EXPECT_EQ(shell::previousSettingsItem(1), 14);
    int limit = 450;
    std::vector<int> sleep;
    // Each result is kept as the start of the next step, so the list follows one full turn.
    for (int i = 0; i < 12; ++i)
        sleep.push_back(limit = shell::nextSleepLimit(limit));
    EXPECT_EQ(sleep, (std::vector<int>{900, 1350, 1800, 2250, 2700, 3150, 3600, 4050, 4500, 4950,
                                       5400, 450}));
    EXPECT_EQ(shell::nextSpeechVolume(90), 100);
    EXPECT_EQ(shell::nextSpeechVolume(100), 10);
}

class ModuleName : public testing::Test {
protected:
    test::FakeCharClasses m_classes;
    test::AppFakesScope m_fakes;
};

TEST_F(ModuleName, AcceptedNameIsSentThenTheModuleReset) {
    // The replies are handed out in order, whatever was sent, so their number and order must match
    // the reads the renaming makes. The present name has to be picked out of a reply that also has
    // a class line.
    g_app.replies = {"READY\r\n", "SET BT NAME OLM-TOLU\r\nSET BT CLASS 200404\r\n", "", ""};
    // Typing replaces the proposed name; confirm accepts it.
    g_app.keys = {'T', 'o', 'l', 'u', '2', 0x0005};
    shell::renameBluetoothModule();
    // The new name goes out before the reset, and the supply is switched off last. The name
    // command ends in "\r\n", while SET and RESET end in "\n" alone.
    EXPECT_EQ(g_app.module, (Lines{"power on", "send SET\n", "send SET BT NAME Tolu2\r\n",
                                   "send RESET\n", "send SET\n", "power off"}));
    ASSERT_FALSE(g_app.spoken.empty());
    EXPECT_EQ(g_app.spoken.front(), "text OLM-TOLU");
    EXPECT_EQ(g_app.spoken.back(), "text m553. Tolu2");
}

TEST_F(ModuleName, EscapedOrSilentModuleRenamesNothing) {
    g_app.replies = {"", "SET BT NAME OLM-TOLU\r\n"};
    g_app.keys = {back()};
    shell::renameBluetoothModule();
    // Leaving the edit sends neither a name nor RESET, but the closing SET and the switching off
    // still take place.
    EXPECT_EQ(g_app.module, (Lines{"power on", "send SET\n", "send SET\n", "power off"}));

    g_app = test::AppFakes{};
    shell::renameBluetoothModule();  // no reply at all
    EXPECT_EQ(g_app.module, (Lines{"power on", "send SET\n", "send SET\n", "power off"}));
    EXPECT_TRUE(g_app.spoken.empty());

    g_app = test::AppFakes{};
    // With this link set, the module is not even powered on. The flag is put back straight after
    // the call because replacing g_app does not touch the shell's state.
    shell::shellState().globalKeys.bluetooth.hfpLink = 1;
    shell::renameBluetoothModule();
    shell::shellState().globalKeys.bluetooth.hfpLink = 0;
    EXPECT_TRUE(g_app.module.empty());
}

// The name is what follows "SET BT NAME " up to the line's end, inner spaces included; a reply
// without that line gives an empty name, and 400 characters are cut to 259. For sending, Polish
// letters become their plain ASCII ones and the euro sign, which has none, is dropped.
TEST(ModuleNameText, ReplyAndBytes) {
    EXPECT_EQ(shell::moduleNameFromReply("x\r\nSET BT NAME Ala ma\r\n"), u"Ala ma");
    EXPECT_EQ(shell::moduleNameFromReply("SET BT CLASS 1\r\n"), u"");
    EXPECT_EQ(shell::moduleNameFromReply("SET BT NAME " + std::string(400, 'a')).size(), 259u);
    EXPECT_EQ(shell::moduleNameBytes(u"Łódź-żółw 2€"), "Lodz-zolw 2");
}

class ToolsMenu : public testing::Test {
protected:
    test::AppFakesScope m_fakes;
};

TEST_F(ToolsMenu, WalksTheRingBothWays) {
    // The menu has eleven tools, 0 to 10, and says tool 0 on opening. Eleven presses therefore end
    // at 0 again, and the two steps back wrap to 10 and then 9.
    for (int i = 0; i < 11; ++i)
        g_app.keys.push_back(next());
    g_app.keys.push_back(previous());
    g_app.keys.push_back(previous());
    g_app.keys.push_back(back());
    EXPECT_EQ(shell::runToolsMenu(), 0u);
    Lines expected;
    for (int i = 0; i <= 10; ++i)
        expected.push_back("tools " + std::to_string(i));
    expected.push_back("tools 0");
    expected.push_back("tools 10");
    expected.push_back("tools 9");
    EXPECT_EQ(g_app.spoken, expected);
}

TEST_F(ToolsMenu, SpaceOrAToolsOwnKeyGivesItsCode) {
    // Two moves lead to tool 2, and Space returns the code of entry 24, the same one its own key
    // would give.
    g_app.keys = {next(), next(), kSpace};
    EXPECT_EQ(shell::runToolsMenu(), static_cast<uint32_t>(entryKey(24)));
    g_app = test::AppFakes{};
    g_app.keys = {entryKey(23)};
    EXPECT_EQ(shell::runToolsMenu(), static_cast<uint32_t>(entryKey(23)));
    // A tool's own key returns at once: only the opening line is said, with no move to that tool.
    EXPECT_EQ(g_app.spoken, (Lines{"tools 0"}));
    // These three tools have fixed codes that are not looked up with entryKey.
    const std::vector<uint32_t> fixed = {shell::toolsMenuCode(4), shell::toolsMenuCode(8),
                                         shell::toolsMenuCode(9)};
    EXPECT_EQ(fixed, (std::vector<uint32_t>{51, 166, 77}));
}

// The timer belongs to the games library: without it, Space or its key says so and the menu
// goes on.
TEST_F(ToolsMenu, TheTimerWithoutTheGamesLibrarySaysSoAndStays) {
    // Four moves reach the timer, tool 4, where Space is refused with message 941. After the move
    // to tool 5, the timer's own code, 51, is refused the same way, and only the back key ends the
    // menu.
    g_app.keys = {next(), next(), next(), next(), kSpace, next(), 51, back()};
    EXPECT_EQ(shell::runToolsMenu(), 0u);
    EXPECT_EQ(g_app.spoken, (Lines{"tools 0", "tools 1", "tools 2", "tools 3", "tools 4",
                                   "message 941", "tools 5", "message 941"}));
}

}  // namespace
