// The entertainment menu: a spoken ring of the shell's games and the outside library's. It
// starts nothing itself: it gives the chosen entry's key, which the main loop starts as if the
// game's hot key had been pressed.
#pragma once

#include <cstdint>

namespace shell {

constexpr int kEntertainmentMenuItems = 17;

// The key code position `item` gives (0 outside 0..16).
uint32_t entertainmentMenuCode(int item);
// One step of the menu: previous and next (the menu key as next) move with wrap-around and say
// the line; Space gives the current entry's code; anything else, or a menu without its text, 0.
uint32_t entertainmentMenuKey(int key);
// The menu from the entry after the last one chosen: the chosen entry's code (Space, or a game's
// hot key at once), or 0 on back or a sleep request.
uint32_t runEntertainmentMenu();

}  // namespace shell
