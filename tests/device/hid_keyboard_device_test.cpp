// The Bluetooth keyboard as its user meets it: the device starts with a keyboard link that was up,
// reconnects it and becomes the host's keyboard; keys, modifiers, prefixes and the consumer
// buttons reach the host as reports (the simulated module's notes), key hold keeps a report
// pressed as long as the key, and survives a power-off; and a note typed whole on the host.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/core/key_map.h"
#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"

namespace {

using Texts = std::vector<std::string>;

constexpr char kDevicesFile[] = "FlashDisk/Vondrel_parametry/bluetooth_dev.vdl";
constexpr char kFirst[] = "00:07:80:aa:bb:01";
constexpr int kKeyHoldField = 36;  // parameter 37 of parametry.vdl

// Slot 0 paired in mode 0 (keyboard), named, with the link ids of a run that ended with them up.
std::string keyboardSlot() {
    std::string slot = kFirst;
    slot.resize(18, '\0');
    for (const char c : std::string("Laptop"))
        slot += std::string{c, '\0'};
    slot.resize(48, '\0');
    slot += std::string(4, '\0');  // mode 0
    slot += std::string(
        "\0\0"
        "01"
        "\0\0"
        "\0\0",
        8);                        // stale HID ids
    slot += std::string(4, '\0');  // host kind 0
    return slot + std::string(8 * 64, '\0');
}

// The module's notes from a serial log: "<ms> <note>".
Texts notes(const std::string& log, const std::string& kind) {
    Texts out;
    for (const std::string& line : test::lines(log)) {
        if (line.rfind("= ", 0) != 0)
            continue;
        const std::string rest = line.substr(line.find(' ', 2) + 1);
        if (rest.rfind(kind, 0) == 0)
            out.push_back(rest);
    }
    return out;
}

// For each note `down` in the log, the ms until the next note `up`.
Texts stampedNotes(const std::string& log, const std::string& down, const std::string& up) {
    Texts out;
    double at = -1;
    for (const std::string& line : test::lines(log)) {
        if (line.rfind("= ", 0) != 0)
            continue;
        const double ms = std::atof(line.c_str() + 2);
        const std::string rest = line.substr(line.find(' ', 2) + 1);
        if (rest == down) {
            at = ms;
        } else if (rest == up && at >= 0) {
            out.push_back(std::to_string(ms - at));
            at = -1;
        }
    }
    return out;
}

class HidKeyboardDevice : public ::testing::Test {
protected:
    test::HarnessRun orlam(const std::string& parameters, const std::string& keys) {
        device.root().writeFile(test::kParameterFile, parameters);
        device.root().writeFile(kDevicesFile, keyboardSlot());
        const std::string script =
            std::string(test::kEverydayStart) + "bt device 00:07:80:aa:bb:01 hid Laptop\n" + keys;
        std::vector<std::string> args = {"--serial-log", device.path() + "/.serial.log",
                                         "--time-scale", "20"};
        for (const std::string& a : test::endWhenScriptDone(script))
            args.push_back(a);
        return test::runHarness(device, ORLAM, args, script, 240000);
    }
    std::string serialLog() const { return device.root().readFile(".serial.log"); }
    std::string mapChord(uint16_t code, const std::string& dots) const {
        return test::mapChord(device, code, dots);
    }

    const test::TestDevice device{{.testVoice = true}};
};

// Start-up finds slot 0's keyboard link was up: it calls the remote, selects the link, names the
// host and runs the keyboard. Keys, Shift latched and locked, the function, Insert and Caps
// Lock keys and a consumer button reach the host; with key hold on, a key held 1.5 s is held as
// long on the host; the key-hold key turns it off (a tap again) and the power-off keeps that. The
// type-file key asks, opens the file chooser, and its back key types nothing.
TEST_F(HidKeyboardDevice, StartUpReconnectsTheKeyboardAndKeysReachTheHost) {
    const std::string chord = mapChord(0x0105, "16");
    const auto key = [](uint16_t code) { return test::press(code, 400); };
    const auto held = [](uint16_t code) {
        return "press " + test::chordKeys(code) + " for 1500\nwait 600\n";
    };
    const std::string keys = "wait 8000\n" + key('a') + key('A') + "press " + chord +
                             "\nwait 400\n" + key(0x13) + key('b') + key('c') + key(0x13) +
                             key(0x13) + key('d') + key(0x13) + key('e') + key(0x06) + key('c') +
                             key(0x09) + key('x') + key(0x1082) + key(0x1061) + held('a') +
                             test::press(0x105F, 2000) + held('a') + test::press(0x8073, 2500) +
                             test::pressSlot(shell::KeySlot::kmYes, 3000) +
                             test::pressSlot(shell::KeySlot::kmBack, 3000) + test::switchOff();
    const test::HarnessRun r = orlam(test::testParametersWith(kKeyHoldField, "1"), keys);
    ASSERT_EQ(r.program.status, 90) << r.program.err;
    const std::string log = serialLog();
    EXPECT_EQ(test::sentLines(log, "CALL 00:07:80:aa:bb:01 11 HID\\n"), 1);
    ASSERT_FALSE(r.spoken.empty());
    EXPECT_TRUE(test::inOrder(r.spoken, {"m549. Laptop", "m693.", "m768."}));
    EXPECT_EQ(std::count(r.spoken.begin(), r.spoken.end(), "m769."), 0)
        << "the file chooser left with the back key types nothing";

    // Each key: pressed, keys released, all released.
    const Texts reports = notes(log, "hid 0 ");
    const Texts expected = {
        "hid 0 00 04 00", "hid 0 00 00 00", "hid 0 00 00 00",  // a
        "hid 0 02 04 00", "hid 0 02 00 00", "hid 0 00 00 00",  // A
        "hid 0 40 04 00", "hid 0 40 00 00", "hid 0 00 00 00",  // ą
        "hid 0 02 05 00", "hid 0 02 00 00", "hid 0 00 00 00",  // Shift latched: B
        "hid 0 00 06 00", "hid 0 00 00 00", "hid 0 00 00 00",  // c
        "hid 0 02 07 00", "hid 0 02 00 00", "hid 0 00 00 00",  // Shift locked: D
        "hid 0 00 08 00", "hid 0 00 00 00", "hid 0 00 00 00",  // released: e
        "hid 0 00 3C 00", "hid 0 00 00 00", "hid 0 00 00 00",  // F3
        "hid 0 00 49 1B", "hid 0 00 00 00", "hid 0 00 00 00",  // Insert prefix, x
        "hid 0 00 39 00", "hid 0 00 00 00", "hid 0 00 00 00",  // Caps Lock
    };
    ASSERT_GE(reports.size(), expected.size());
    EXPECT_EQ(Texts(reports.begin(), reports.begin() + static_cast<long>(expected.size())),
              expected);
    EXPECT_EQ(notes(log, "consumer "), (Texts{"consumer 0 01", "consumer 0 00"}));
    std::string typed;
    for (const std::string& note : notes(log, "typed "))
        typed += note.substr(6);
    EXPECT_EQ(typed, "aAąBcDexaa") << "the first three, then b c d e x and the held a's";
    const auto released = std::count_if(r.transcript.begin(), r.transcript.end(), [](auto& line) {
        return line.find("release.wav") != std::string::npos;
    });
    EXPECT_EQ(released, 1) << "the third Shift";

    // The two long presses of 'a' in the notes' device times: held 1500 ms with key hold, a
    // 20 ms tap without (each ±60 ms).
    const Texts times = stampedNotes(log, "hid 0 00 04 00", "hid 0 00 00 00");
    ASSERT_EQ(times.size(), 3u) << "the first 'a' and the two held";
    EXPECT_NEAR(std::atof(times[1].c_str()), 1500, 60);
    EXPECT_NEAR(std::atof(times[2].c_str()), 20, 60);
    const std::vector<std::string> fields =
        test::splitText(device.root().readFile(test::kParameterFile), ',');
    ASSERT_GT(fields.size(), static_cast<std::size_t>(kKeyHoldField));
    EXPECT_EQ(fields[kKeyHoldField], "0");
}

// shell-harness bt: slot 0 connected and a UTF-16 note typed on the host, then "typed" said.
TEST_F(HidKeyboardDevice, HarnessTypesANoteOnTheActiveLink) {
    device.root().writeFile(test::kParameterFile, test::kTestVoiceParameters);
    device.root().writeFile(kDevicesFile, keyboardSlot());
    device.root().writeFile("FlashDisk/Notes/list.txt", test::utf16File(u"Ab\r\nc"));
    const test::HarnessRun r = test::runHarness(
        device, SHELL_HARNESS,
        {"--serial-log", device.path() + "/.serial.log", "--time-scale", "20", "bt", "load",
         "connect", "0", "type", R"(\\Flashdisk\\Notes\\)", "list.txt"},
        std::string(test::kEverydayStart) + "bt device 00:07:80:aa:bb:01 hid Laptop\n", 120000);
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(test::lines(r.program.out),
              (Texts{"load = 1", "connect 0 = 0", "type = 4", "bt: 0 keys"}));
    EXPECT_EQ(r.spoken, (Texts{"m769."}));
    Texts pressed;
    for (const std::string& note : notes(serialLog(), "hid 0 ")) {
        if (note.substr(9, 2) != "00")
            pressed.push_back(note);
    }
    EXPECT_EQ(pressed,
              (Texts{"hid 0 02 04 00", "hid 0 00 05 00", "hid 0 00 28 00", "hid 0 00 06 00"}));
}

}  // namespace
