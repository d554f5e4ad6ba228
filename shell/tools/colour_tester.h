// The colour recognizer: names the colour under the sensor from the colour table, and lets the
// user teach, delete and compare colours, set the tolerance and recalibrate the table.
#pragma once

#include "shell/tools/colour_table.h"

namespace shell {

// The application (the main loop's colour tester entry and tools item 0).
void runColourTester();

// Shares and brightness of averaged channels, kept as the last measurement, then the nearest of
// records 0..count-1 at `tolerance` (kNoColour when none; nothing at all below one record).
// With tolerance 1 and the diagnostic flag on, the shares and brightness are spoken.
int matchColour(int count, float red, float green, float blue, int tolerance);
// One averaged measurement tried at tolerance 1, 2, ... up to the setting: the first match, or
// kNoColour.
int measureColour();

// The actions; each returns 1 when the recognizer's ready message should follow.
int addColour();
int teachColour();
int browseColours();
int compareColours();
int setTolerance();
int calibrateColours();

}  // namespace shell
