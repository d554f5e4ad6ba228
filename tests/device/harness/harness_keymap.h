// shell-harness keymap [FOLDER...]: the key map as the shell builds it from language folders.
// Option parsing and the device root are the harness's; this prints only.
#pragma once

#include <string>
#include <vector>

// Loads short_keys.vdl of each device folder in turn (default: the Polish language folder) into
// the shell's key map, then prints "e<k> 0x%04X" for every entry and "<slot> 0x%04X" for every
// named slot. Returns the exit code: 0.
int runKeymapCommand(const std::vector<std::string>& args);
