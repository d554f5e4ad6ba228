// The Bluetooth key's branch over fake connect functions: what runs for an active keyboard link
// and for the menu's choice, the keys the keyboard hands back, and when the module goes off.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "shell/core/bluetooth_branch.h"
#include "shell/core/key_names.h"
#include "shell/core/shell_state.h"
#include "tests/shell/core/text_fakes.h"

namespace {

using Calls = std::vector<std::string>;

// Scripted answers and the call record shared by the fakes below. It is a global because the fakes
// are free functions and captureless lambdas with nowhere else to keep state. SetUp replaces it
// whole, so these defaults hold at the start of each test.
struct Fakes {
    Calls calls;
    // 9 stands for leaving the menu without a choice; the same value from nextKeyboard makes the
    // branch say message 533.
    int menuChoice = 9;
    // What connectBluetoothDevice returns: in these tests 0 goes on to the keyboard, 1 is an
    // audio-only link that runs none, and 7 means the device was not reached.
    int modeReached = 0;
    std::deque<uint32_t> keyboardKeys;  // what each keyboard run ends with
    int pressTime = 0;
    bool linksLeft = true;
    int nextKeyboard = 9;
    int chosenToClose = 9;
    // Result of closeDeviceLinks. After a close the user asked for, 1 leads to message 534 and 0
    // to message 535; the close made before each connect says nothing either way.
    int closed = 1;
} g_fake;

void record(const std::string& call) {
    g_fake.calls.push_back(call);
}

int fakeMessage(SpeechStreamInfo*, const char16_t* text, unsigned short n) {
    // The line is looked up in the message file the shell loaded, never in another text.
    const bool fromMessages = text == shell::shellState().menuTexts.systemComments.get();
    // Pointers are compared, not contents, so an equal text held elsewhere would still be recorded
    // as outside the messages.
    record((fromMessages ? "say " : "say outside the messages ") + std::to_string(n));
    return 1;
}
// Each UTF-16 unit is cut to one char, which is enough for the ASCII texts of these tests; a
// Polish letter would not survive it.
int fakeSpeak(SpeechStreamInfo*, const char16_t* text) {
    std::string ascii;
    for (; *text; ++text)
        ascii += static_cast<char>(*text);
    record("speak " + ascii);
    return 1;
}
int fakeIsSpeaking(SpeechStreamInfo*) {
    return 0;
}
// How long the power key was held: with 300 the branch goes back to the keyboard, with 1500 it
// leaves.
int fakePressTime() {
    return g_fake.pressTime;
}

shell::ConnectServices fakeConnect() {
    shell::ConnectServices c;
    // The comma operator records the call first and then yields the value after it, which keeps
    // the one-line fakes in call order.
    c.loadBluetoothDevices = [] { return record("load"), 1; };
    c.runBluetoothMenu = [] { return record("menu"), g_fake.menuChoice; };
    c.parseBluetoothList = [](int d) { return record("list " + std::to_string(d)), 0; };
    c.closeDeviceLinks = [](int d) {
        record("close " + std::to_string(d));
        return g_fake.closed;
    };
    c.connectBluetoothDevice = [](int d) {
        record("connect " + std::to_string(d));
        // Any mode but 7 marks the link with the character '0', not the number 0. No fake clears
        // it again, so a test that finds hidLink at 0 afterwards shows that the branch did it.
        if (g_fake.modeReached != 7)
            shell::shellState().globalKeys.bluetooth.hidLink = '0';
        return g_fake.modeReached;
    };
    c.announceBluetoothMode = [](int m) { record("announce " + std::to_string(m)); };
    c.runBluetoothKeyboard = []() -> uint32_t {
        // With the script used up, the key that switches everything off is returned, so a branch
        // that asks once too often still ends. That run is not recorded as "keyboard", but the
        // closing calls it causes are.
        if (g_fake.keyboardKeys.empty())
            return 0x8062;
        const uint32_t key = g_fake.keyboardKeys.front();
        g_fake.keyboardKeys.pop_front();
        record("keyboard");
        return key;
    };
    c.selectNextHidDevice = [] { return record("next"), g_fake.nextKeyboard; };
    c.chooseConnectedDevice = [] { return record("choose"), g_fake.chosenToClose; };
    c.closeBluetoothLinks = [] { return record("closeAll"), 1; };
    c.clearAllLinks = [] { record("clearAll"); };
    c.anyLinkOpen = [] { return g_fake.linksLeft ? 1 : 0; };
    // Device 2 alone has a name; a wrong number passed by the branch would show up as "?" in the
    // spoken text.
    c.deviceName = [](int d) { return d == 2 ? u"Laptop" : u"?"; };
    return c;
}

// Installs the fakes in the shell's shared state before each test and empties those tables after
// it, so that no fake stays bound for other tests of the program.
class BluetoothBranch : public ::testing::Test {
protected:
    void SetUp() override {
        platform::sim::setTimeScale(1000);
        g_fake = Fakes{};
        shell::ShellState& s = shell::shellState();
        s.boundFunctions.speech.przeczytaj_komentarz = fakeMessage;
        s.boundFunctions.speech.rh_stopAndSpeak = fakeSpeak;
        s.boundFunctions.speech.rh_isSpeaking = fakeIsSpeaking;
        s.boundFunctions.keyboard.getc_klaw_press_time = fakePressTime;
        s.boundFunctions.keyboard.BLUETOOTH_POWER_ON = [] { record("power on"); };
        s.boundFunctions.keyboard.BLUETOOTH_POWER_OFF = [] { record("power off"); };
        // 600 lines cover the highest message number expected here, 549, whose text comes out as
        // "m549.".
        s.menuTexts.systemComments = test::makeMessageText(test::numberedMessages(600));
        // TearDown leaves the parameters alone, so a change such as bluetoothUnavailable in the
        // last test has to be undone here.
        shell::setDefaultParameters(s.parameters);
        s.globalKeys.bluetooth = shell::BluetoothSession{};
        s.neighbours.connect = fakeConnect();
    }
    void TearDown() override {
        shell::ShellState& s = shell::shellState();
        s.boundFunctions.speech = shell::SpeechTable{};
        s.boundFunctions.keyboard = shell::KeyboardTable{};
        s.menuTexts.systemComments.reset();
        s.neighbours.connect = shell::ConnectServices{};
        s.globalKeys.bluetooth = shell::BluetoothSession{};
        platform::sim::setTimeScale(1);
    }
    shell::BluetoothSession& session() { return shell::shellState().globalKeys.bluetooth; }
};

TEST_F(BluetoothBranch, TheMenusChoiceIsConnectedAndItsKeyboardRunUntilAllIsSwitchedOff) {
    g_fake.menuChoice = 2;
    // In order: an ordinary key runs the keyboard again, 0x1020 asks for the next keyboard, 0x4020
    // chooses a device to close, 0x2000 is the power key, and 0x8062 closes all links and ends the
    // branch. Five keys give the five "keyboard" entries expected below.
    g_fake.keyboardKeys = {0x0061, 0x1020, 0x4020, 0x2000, 0x8062};
    g_fake.chosenToClose = 4;
    g_fake.pressTime = 300;  // a short power press stays in the branch
    EXPECT_EQ(shell::runBluetoothBranch(), 0);
    const Calls expected = {"power on",  "load",       "menu",     "list 2",   "close 2",
                            "connect 2", "announce 0", "keyboard", "keyboard", "next",
                            "say 533",   "keyboard",   "choose",   "close 4",  "say 534",
                            "keyboard",  "keyboard",   "closeAll", "clearAll", "power off"};
    EXPECT_EQ(g_fake.calls, expected);
    EXPECT_EQ(session().moduleOn, 0);
    EXPECT_EQ(session().hidLink, 0);
}

TEST_F(BluetoothBranch, AnActiveKeyboardLinkIsAnnouncedWithItsDeviceAndResumed) {
    session().moduleOn = 1;
    // With the module on and a link marked, the branch skips the power-on, the loading and the
    // menu, and goes straight to the announcement and the keyboard.
    session().hidLink = '1';
    session().selectedDevice = 2;
    g_fake.keyboardKeys = {0x2000};
    g_fake.pressTime = 1500;  // a long power press leaves for the power-off or the suspend
    // The result is compared with the key map's own power slot, so the caller can handle it as a
    // power key; the other ways out of the branch return 0.
    EXPECT_EQ(shell::runBluetoothBranch(),
              shell::shellState().keyMap.slot(shell::KeySlot::kmPower));
    const Calls expected = {"speak m549. Laptop", "keyboard"};
    EXPECT_EQ(g_fake.calls, expected);
    EXPECT_EQ(session().moduleOn, 1);  // its link stays up while the device sleeps
}

TEST_F(BluetoothBranch, NoChoiceOrNoConnectionLeavesWithTheModuleOffWhenNoLinkIsLeft) {
    const struct {
        const char* label;
        int choice;
        int mode;
        bool linksLeft;
        Calls tail;
    } kCases[] = {
        {"the menu left without a choice", 9, 0, false, {"menu", "power off"}},
        {"a device that was not reached says so",
         3,
         7,
         false,
         {"menu", "list 3", "close 3", "connect 3", "announce 7", "say 532", "power off"}},
        {"an audio-only mode runs no keyboard and keeps the module for its link",
         3,
         1,
         true,
         {"menu", "list 3", "close 3", "connect 3", "announce 1"}},
    };
    for (const auto& c : kCases) {
        // SetUp is called by hand to give each case a fresh record and session. It must come
        // before the assignments below, because it overwrites g_fake.
        SetUp();
        g_fake.menuChoice = c.choice;
        g_fake.modeReached = c.mode;
        g_fake.linksLeft = c.linksLeft;
        EXPECT_EQ(shell::runBluetoothBranch(), 0) << c.label;
        // Power-on and loading come first in each case, so the table holds just what follows them.
        Calls expected = {"power on", "load"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(g_fake.calls, expected) << c.label;
        // The module's state follows the links and not the success of the connection: it stays on
        // exactly where linksLeft is true.
        EXPECT_EQ(session().moduleOn, c.linksLeft ? 1 : 0) << c.label;
    }
}

TEST_F(BluetoothBranch, TheMenuAgainAndTheLastLinkClosedEndTheKeyboard) {
    g_fake.menuChoice = 2;
    // 0x8020 goes back to the menu, which connects device 2 a second time; 0x4020 then closes it,
    // and as no link is left the branch ends without a third keyboard run.
    g_fake.keyboardKeys = {0x8020, 0x4020};
    g_fake.chosenToClose = 2;
    g_fake.closed = 0;
    // A fixed linksLeft cannot change in the middle of a run, so this replacement answers from the
    // last recorded call. back() needs at least one call to have been recorded.
    shell::shellState().neighbours.connect.anyLinkOpen = [] {
        // The links stay until the close that the user asked for went through.
        return g_fake.calls.back() == "say 535" ? 0 : 1;
    };
    EXPECT_EQ(shell::runBluetoothBranch(), 0);
    const Calls expected = {"power on",   "load",     "menu",   "list 2",  "close 2", "connect 2",
                            "announce 0", "keyboard", "menu",   "list 2",  "close 2", "connect 2",
                            "announce 0", "keyboard", "choose", "close 2", "say 535", "power off"};
    EXPECT_EQ(g_fake.calls, expected);
}

TEST_F(BluetoothBranch, AnAbsentConnectFunctionIsLoggedAndTheBranchLeaves) {
    const test::ErrorLogCapture log;
    // The missing menu counts as no choice: the calls are those of a menu left with 9, without the
    // "menu" entry. Loading has already run by then.
    shell::shellState().neighbours.connect.runBluetoothMenu = nullptr;
    g_fake.linksLeft = false;
    EXPECT_EQ(shell::runBluetoothBranch(), 0);
    EXPECT_EQ(g_fake.calls, (Calls{"power on", "load", "power off"}));
    // An ASSERT, because the next check indexes the first line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("application 'runBluetoothMenu' not built yet"),
              std::string::npos)
        << log.lines()[0];
}

TEST_F(BluetoothBranch, AnUnavailableModuleIsLeftAlone) {
    // The parameter is tested before anything else happens: not even the power-on is recorded.
    shell::shellState().parameters.bluetoothUnavailable = 1;
    EXPECT_EQ(shell::runBluetoothBranch(), 0);
    EXPECT_TRUE(g_fake.calls.empty());
}

}  // namespace
