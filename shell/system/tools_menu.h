// The tools menu: eleven tools in a ring, line N of the tools menu text said for item N, the
// chosen tool's key code handed back for the main loop to start it.
#pragma once

#include <cstdint>

namespace shell {

constexpr int kToolsMenuItems = 11;

// The key code item N stands for (0..10), or 0 for another N.
uint32_t toolsMenuCode(int item);
// One step: next (entry 0 or 3) and previous (entry 2) move the index in the ring; space gives
// the current item's code; then the current line is said. 0 for any key but space.
uint32_t speakToolsMenuItem(int key);
// Announces item 0 first; the chosen tool's code (space, or a tool's own key), 0 after back.
uint32_t runToolsMenu();

}  // namespace shell
