// The colour recognizer's files and state: colors.ini and colors_names.vdl of the language
// folder (the user's, replaced only as a pair), their factory sources, and the table and names
// the recognizer works on. Speaking and keys are colour_tester's.
#pragma once

#include <string>

#include "shell/core/message_text.h"
#include "shell/tools/colour_table.h"

namespace shell {

// The tools' own colour state (main thread only).
struct ColourState {
    ColourTable table;
    MessageText names;          // colors_names.vdl; line N names record N
    ColourRecord lastMeasured;  // kept by matchColour for the teaching
    int tolerance = 9;          // 1..10
    bool diagnostic = false;
    int menuIndex = 0;
};
ColourState& colourState();

// Device paths; the language ones in the system voice's language folder.
std::u16string colourTablePath();             // colors.ini
std::u16string colourNamesPath();             // colors_names.vdl
std::u16string factoryNamesPath();            // colors_names_ini.vdl
extern const char16_t kFactoryColoursPath[];  // \Flashdisk\Vondrel_parametry\colors_org.ini

// Completes a pair save a power cut left, makes colors.ini from the factory list when it
// cannot be opened, and reads the table. 1 when it holds at least 503 records.
int loadColours();
// Loads colors_names.vdl (copied from colors_names_ini.vdl when missing). 1 when loaded.
int loadColourNames();

// Appends the last measured colour named `name` to both files as one pair save, then counts it.
// False (error entry and warning cue, nothing changed) when the pair could not be saved.
bool saveTaughtColour(const std::u16string& name);
// Removes record n from both files as one pair save, then from the table and the names text.
bool deleteColour(int n);
// The calibration's end: the factory list `factoryText` written, then the pair made of it and
// the factory names. False when any step failed (logged); what was saved before stays.
bool saveCalibration(const std::string& factoryText);

}  // namespace shell
