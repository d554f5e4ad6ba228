// The keyboard's state over a run of keys (modifiers latched and locked, the prefixes, the
// Control latch, the national and host-kind rows) and typing a file, over a fake radio link.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/connect/hid_keyboard.h"
#include "shell/connect/hid_keyboard_keys.h"
#include "shell/connect/hid_reports.h"
#include "shell/core/key_map.h"
#include "shell/core/shell_state.h"
#include "tests/shell/connect/bluetooth_fakes.h"
#include "tests/support/temp_device_root.h"

namespace {

using shell::HidKeyOutcome;
using shell::HidLanguage;
using shell::HidPress;
using Cue = HidKeyOutcome::Cue;
using Presses = std::vector<HidPress>;

int slotKey(shell::KeySlot slot) {
    static const shell::KeyMap defaults;
    return defaults.slot(slot);
}

struct Step {
    int key;
    Presses presses;
    Cue cue = Cue::None;
};

void run(shell::HidKeyboard& keyboard, const std::vector<Step>& steps) {
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        const HidKeyOutcome out = keyboard.press(step.key);
        EXPECT_EQ(out.presses, step.presses);
        EXPECT_EQ(static_cast<int>(out.cue), static_cast<int>(step.cue));
    }
}

class HidKeyboardKeys : public ::testing::Test {
protected:
    HidKeyboardKeys() { shell::shellState().keyMap = shell::KeyMap{}; }
    const int shift = slotKey(shell::kHidShiftSlot);
    const int alt = slotKey(shell::kHidAltSlot);
    const int control = slotKey(shell::kHidControlSlot);
    const int gui = slotKey(shell::kHidGuiSlot);
};

// Host kind 0, Polish: a latched Shift serves one key, twice locks it until a third press; the
// function, Insert and Caps Lock prefixes each shape the next key once; Caps Lock and Num Lock
// go alone; modifiers add up.
TEST_F(HidKeyboardKeys, ModifiersAndPrefixesOnHostKindZero) {
    ASSERT_EQ(shift, 0x13);
    shell::HidKeyboard keyboard(0, HidLanguage::Polish);
    run(keyboard, {
                      {'a', {{0x04, 0, 0x00}}},
                      {'A', {{0x04, 0, 0x02}}},
                      {0x0105, {{0x04, 0, 0x40}}},
                      {shift, {}, Cue::Latched},
                      {'b', {{0x05, 0, 0x02}}},
                      {'c', {{0x06, 0, 0x00}}},
                      {shift, {}, Cue::Latched},
                      {shift, {}, Cue::Latched},
                      {'d', {{0x07, 0, 0x02}}},
                      {'e', {{0x08, 0, 0x02}}},
                      {shift, {}, Cue::Released},
                      {'f', {{0x09, 0, 0x00}}},
                      {alt, {}, Cue::Latched},
                      {control, {}, Cue::Latched},
                      {gui, {}, Cue::Latched},
                      {'g', {{0x0A, 0, 0x1C}}},
                      {'g', {{0x0A, 0, 0x00}}},
                      {slotKey(shell::kHidFunctionSlot), {}},
                      {'c', {{0x3C, 0, 0}}},
                      {slotKey(shell::kHidFunctionSlot), {}},
                      {'z', {{0x1D, 0, 0}}},  // not a..l: an ordinary key, the prefix gone
                      {'c', {{0x06, 0, 0}}},
                      {slotKey(shell::KeySlot::kmAdd), {}},
                      {'x', {{0x49, 0x1B, 0}}},
                      {'x', {{0x1B, 0, 0}}},
                      {slotKey(shell::kHidCapsPrefixSlot), {}},
                      {'x', {{0x39, 0x1B, 0}}},
                      {slotKey(shell::kHidCapsLockSlot), {{0x39, 0, 0}}},
                      {slotKey(shell::kHidNumLockSlot), {{0x53, 0, 0}}},
                      {0x0150, {{0, 0, 0}}},  // no entry: an empty report
                  });
    EXPECT_EQ(slotKey(shell::kHidCapsLockSlot), 0x1082);
}

// The Control latch holds over previous and next keys only; any other key releases it first.
TEST_F(HidKeyboardKeys, ControlLatchServesPreviousAndNextKeys) {
    shell::HidKeyboard keyboard(0, HidLanguage::Polish);
    const int latch = slotKey(shell::kHidControlLatchSlot);
    const int next = slotKey(shell::KeySlot::kmNext);
    const shell::HidKey nextEntry = shell::hidKeyFor(0, HidLanguage::Polish, next);
    const uint8_t withControl = nextEntry.modifiers | shell::kHidControl;
    run(keyboard, {
                      {latch, {}, Cue::Latched},
                      {next, {{0x49, nextEntry.usage, withControl}}},
                      {next, {{0x49, nextEntry.usage, withControl}}},
                      {'a', {{0x04, 0, 0}}, Cue::Released},
                      {latch, {}, Cue::Latched},
                      {latch, {}, Cue::Released},
                  });
}

// Host kind 2 locks and unlocks Shift and Alt together; host kind 1 has no sticky modifiers and
// sends its arrows beside the key, or after it with Alt; Spanish accents go after the accent key.
TEST_F(HidKeyboardKeys, HostKindsAndLanguages) {
    shell::HidKeyboard kind2(2, HidLanguage::Polish);
    run(kind2, {
                   {slotKey(shell::kHidLockShiftAltSlot), {}, Cue::Latched},
                   {'a', {{0x04, 0, 0x06}}},
                   {'b', {{0x05, 0, 0x06}}},
                   {slotKey(shell::kHidUnlockShiftAltSlot), {}, Cue::Released},
                   {'a', {{0x04, 0, 0x00}}},
               });
    shell::HidKeyboard kind1(1, HidLanguage::Polish);
    const shell::HidKey down = shell::hidKeyFor(1, HidLanguage::Polish, 236);
    const shell::HidKey up = shell::hidKeyFor(1, HidLanguage::Polish, 226);
    const shell::HidKey shiftEntry = shell::hidKeyFor(1, HidLanguage::Polish, shift);
    run(kind1, {
                   {shift, {{shiftEntry.usage, 0, shiftEntry.modifiers}}},
                   {236, {{down.usage, 0x51, down.modifiers}}},
                   {226, {{up.usage, 0, up.modifiers}, {0x52, 0, 0x04}}},
               });
    shell::HidKeyboard spanish(0, HidLanguage::Spanish);
    run(spanish, {
                     {0xE1, {{0x2F, 0x04, 0x00}}},  // á
                     {0xC9, {{0x2F, 0x08, 0x02}}},  // É
                     {0xF1, {{0x33, 0, 0x00}}},     // ñ
                 });
}

class TypeFile : public ::testing::Test {
protected:
    TypeFile() {
        root.makeFolder("FlashDisk/Notes");
        shell::shellState().speech.languageFolder = u"\\Flashdisk\\Vondrel\\Languages\\Polish\\";
    }
    ~TypeFile() override { shell::shellState().speech.languageFolder.clear(); }
    int type(const std::string& bytes) {
        root.writeFile("FlashDisk/Notes/list.txt", bytes);
        radio.raw.clear();
        return shell::typeTextFile(u"list.txt", u"\\Flashdisk\\Notes\\");
    }
    // The key-down reports sent: usage and modifiers of each.
    Presses pressed() const {
        Presses out;
        for (std::size_t i = 0; i + 2 < radio.raw.size(); i += 3)
            out.push_back(
                {static_cast<uint8_t>(radio.raw[i][6]), 0, static_cast<uint8_t>(radio.raw[i][4])});
        return out;
    }

    test::TempDeviceRoot root;
    test::ClockDriver clock;
    test::FakeRadio radio;
};

// UTF-16 with its mark: CR dropped, LF the Enter key; 8-bit text to its last byte; files that
// give nothing to type type nothing; another language types nothing.
TEST_F(TypeFile, TypesEachCharacterOnce) {
    EXPECT_EQ(type(std::string("\xFF\xFE"
                               "A\0b\0\r\0\n\0c\0\x05\x01",
                               14)),
              5);
    EXPECT_EQ(
        pressed(),
        (Presses{{0x04, 0, 0x02}, {0x05, 0, 0}, {0x28, 0, 0}, {0x06, 0, 0}, {0x04, 0, 0x40}}));
    EXPECT_EQ(type("xy"), 2);
    EXPECT_EQ(pressed(), (Presses{{0x1B, 0, 0}, {0x1C, 0, 0}}));
    for (const std::string& nothing : {std::string(), std::string("\xFF\xFE", 2)}) {
        EXPECT_EQ(type(nothing), -1);
        EXPECT_TRUE(radio.raw.empty());
    }
    EXPECT_EQ(shell::typeTextFile(u"missing.txt", u"\\Flashdisk\\Notes\\"), -1);
    shell::shellState().speech.languageFolder = u"\\Flashdisk\\Vondrel\\Languages\\English\\";
    EXPECT_EQ(type("xy"), -1);
    EXPECT_TRUE(radio.raw.empty());
    EXPECT_EQ(shell::shellState().neighbours.flags.autoSleepInhibit.load(), 0);
}

}  // namespace
