// The colour recognizer's start, key loop and menu, and its recognition.

#include "shell/tools/colour_tester.h"

#include "shell/core/app_keys.h"
#include "shell/core/help_and_files.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/tools/colour_files.h"
#include "shell/tools/colour_sensor.h"
#include "shell/tools/colour_speech.h"

namespace shell {

namespace {

constexpr int kReadyMessage = 508;
constexpr int kCalibrateQuestion = 151;
constexpr int kMenuItems = 5;

// The teach and calibrate keys are the built-in codes: a language's key map does not move them.
uint16_t builtInKey(KeySlot slot) {
    // A default-made KeyMap, built once and never changed, holds the built-in codes apart from the
    // map in use.
    static const KeyMap builtIn;
    return builtIn.slot(slot);
}

bool isTeachKey(int key) {
    return key == u'"' || static_cast<uint16_t>(key) == builtInKey(KeySlot::kmTeachColour);
}

bool isCalibrateKey(int key) {
    return static_cast<uint16_t>(key) == builtInKey(KeySlot::kmCalibrateColours);
}

// A failed match needs no test here: sayColourName answers kNoColour with message 499.
void recognise() {
    sayColourName(measureColour());
}

int showColourHelp() {
    showHelp(u"color_test_help.txt");
    return 1;
}

// The calibration offered: message 151, then kmYes calibrates. False when the user declined or
// the names could not be read afterwards (the application ends).
bool offerCalibration() {
    sayColourMessageAndWait(kCalibrateQuestion);
    if (!isEntryKey(nextColourKey(), KeySlot::kmYes))
        return false;
    calibrateColours();
    // The calibration's own result is not used; success is judged by whether the names load. The
    // table is left to the caller to read again.
    return loadColourNames() != 0;
}

// An action key of the application or of the menu: its result (1: say the ready message), or
// -1 when the key is none.
int runAction(int key) {
    // Results have three meanings: -1 is no action key, 0 an action after which nothing more is
    // said, and 1 asks for the ready message.
    if (isTeachKey(key))
        return teachColour();
    if (key == u's')
        return setTolerance();
    if (key == u'c')
        return compareColours();
    if (key == u'l')
        return browseColours();
    if (isEntryKey(key, KeySlot::kmHelp))
        return showColourHelp();
    return -1;
}

// The first and last items have no letter; runMenuItem handles them before it looks here, so their
// zeros never reach runAction.
constexpr int kMenuKeys[kMenuItems] = {0, u's', u'c', u'l', 0};

int runMenuItem(int item) {
    if (item == 0)
        return teachColour();
    if (item == kMenuItems - 1)
        return showColourHelp();
    return runAction(kMenuKeys[item]);
}

void speakMenuItem(int item) {
    ShellState& state = shellState();
    // The item number is also the message number in the menu text, so that text must keep the
    // order of runMenuItem.
    speakMessage(state.speech.systemStream, state.menuTexts.colorMenu.get(), item);
}

// A key in the menu mode; false when it left the menu.
bool menuKey(int key) {
    ColourState& s = colourState();
    // Leaving the menu with the back key measures at once; the menu key leaves it in the main loop
    // without measuring.
    if (isBackKey(key)) {
        recognise();
        return false;
    }
    if (isEntryKey(key, KeySlot::kmNext) || isEntryKey(key, KeySlot::kmPrevious)) {
        // Going back adds 4 instead of taking 1 away, so the remainder is never negative: from
        // item 0 it gives 4, the last.
        const int step = isEntryKey(key, KeySlot::kmNext) ? 1 : kMenuItems - 1;
        s.menuIndex = (s.menuIndex + step) % kMenuItems;
        speakMenuItem(s.menuIndex);
    } else if (key == kSpaceKey || isEntryKey(key, KeySlot::kmConfirm)) {
        if (runMenuItem(s.menuIndex) != 0)
            sayColourMessage(kReadyMessage);
    }
    return true;
}

}  // namespace

int matchColour(int count, float red, float green, float blue, int tolerance) {
    ColourState& s = colourState();
    // Returns before lastMeasured is touched, so the previous measurement stays.
    if (count < 1)
        return kNoColour;
    s.lastMeasured = colourOf(red, green, blue);
    // measureColour begins at tolerance 1 and calls this for each step, so the values are spoken
    // once per measurement and not at each tolerance.
    if (tolerance == 1 && s.diagnostic) {
        for (float value : {s.lastMeasured.red, s.lastMeasured.green, s.lastMeasured.blue,
                            s.lastMeasured.brightness})
            sayNumberAndWait(static_cast<int>(value));
    }
    return nearestColour(s.table, count, s.lastMeasured, tolerance);
}

int measureColour() {
    ColourState& s = colourState();
    if (s.table.count < 1) {
        sayColourMessage(4);
        return kNoColour;
    }
    // One measurement serves all tolerances, so the steps differ only in how strict they are.
    const ColourReading reading = measureAveraged();
    int found = kNoColour;
    // The strictest step that matches wins. A record whose shares are 3 away fails at tolerance 3,
    // since 3 is not below 3, and can first match at 4 if its brightness fits.
    for (int t = 1; t <= s.tolerance && found == kNoColour; ++t) {
        found = matchColour(s.table.count, reading.red, reading.green, reading.blue, t);
        if (s.diagnostic) {
            sayNumberAndWait(t);
            sayNumberAndWait(found);
        }
    }
    return found;
}

void runColourTester() {
    ShellState& state = shellState();
    ColourState& s = colourState();
    s.diagnostic = false;
    s.menuIndex = 0;
    // Called on its own line so that both files are loaded even when one fails; inside the
    // condition, the short circuit could skip it.
    const bool loaded = loadColours() != 0;
    if (loadColourNames() == 0 || !loaded) {
        // offerCalibration has already loaded the names again, so only the table is left to read.
        if (!offerCalibration() || loadColours() == 0) {
            s.names.reset();
            return;
        }
    }
    // The tolerance goes back to 9 at each start; a value set by the user lasts only for one run.
    s.tolerance = 9;
    sayColourMessage(kReadyMessage);
    bool inMenu = false;
    for (;;) {
        const int key = nextColourKey();
        // Key 0 means a sleep request ended the wait. Inside the menu the back key is left to
        // menuKey, which closes the menu and not the application.
        if (key == 0 || (!inMenu && isBackKey(key)))
            break;
        if (isEntryKey(key, KeySlot::kmMenu)) {
            inMenu = !inMenu;
            if (inMenu)
                speakMenuItem(s.menuIndex);
            continue;
        }
        // In menu mode the keys below are out of reach, so 'd' or the calibrate key does nothing
        // there.
        if (inMenu) {
            inMenu = menuKey(key);
            continue;
        }
        if (key == u'd') {
            s.diagnostic = !s.diagnostic;
            continue;
        }
        if (isCalibrateKey(key)) {
            sayColourMessageAndWait(kCalibrateQuestion);
            if (isEntryKey(nextColourKey(), KeySlot::kmYes)) {
                calibrateColours();
                // Without the names no match could be spoken, so a failed load ends the
                // application.
                if (loadColourNames() == 0)
                    break;
            }
            sayColourMessage(kReadyMessage);
            continue;
        }
        const int result = runAction(key);
        // A key that is no action triggers a measurement, so almost any key names the colour.
        if (result < 0)
            recognise();
        else if (result > 0)
            sayColourMessage(kReadyMessage);
        // A sleep request may arrive during an action; testing it here ends the application
        // without waiting for another key.
        if (state.keys.sleepRequested != 0)
            break;
    }
    // Only the names text is released; the table stays in memory and is read again at the next
    // start.
    s.names.reset();
}

}  // namespace shell
