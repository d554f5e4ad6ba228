// Application kit: the shell's applications may include this header.
// The help text and file choice that applications and the games library ask the shell for:
// both point the current folder and file elsewhere for a neighbour's viewer and restore them.
// The help viewer and the file manager themselves are their neighbours' (neighbour_services.h).
#pragma once

#include <cstdint>

namespace shell {

// Room of the buffers chooseFile fills: 260 units, the terminator included.
constexpr int kChosenPathUnits = 260;

// Reads the language folder's help file "Pomoc\<fileName>" with the help viewer, then puts the
// current folder and file back. Without a help viewer (logged once) nothing is read.
void showHelp(const char16_t* fileName);

// Runs the file manager in selection mode on `folder` and `name` (each kChosenPathUnits units,
// terminated) and copies the folder and file chosen back into them; the current folder and
// file are put back. Returns the key (16-bit) that ended the file manager. Without a file manager
// (logged once), or with a null buffer, the buffers stay as they were and the back key is
// returned.
int chooseFile(char16_t* name, char16_t* folder);

}  // namespace shell
