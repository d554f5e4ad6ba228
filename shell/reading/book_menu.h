// The reader's two companions: the 20-item book player menu, whose chosen item becomes the key
// the reader then handles as typed, and the text search inside the book.
#pragma once

#include <array>
#include <cstdint>

#include "shell/core/key_names.h"

namespace shell {

constexpr int kBookMenuItems = 20;
constexpr int kSearchTextUnits = 500;

// Where an item's key is taken from when it is chosen: a key-map slot (so a changed key map is
// followed) or a fixed code (slot unused).
struct BookMenuKey {
    KeySlot slot;
    uint16_t code;  // non-zero: this code, whatever the slot
};
extern const std::array<BookMenuKey, kBookMenuItems> bookMenuKeyTable;

// Loads book_player_menu.vdl anew; false (the loader cued the fault) when it cannot be read.
// The first opening then says item 0, a later one the item where the menu was left.
bool openBookPlayerMenu();
// One key while the menu is open: the menu and move keys step and say an item (0 back); the
// select and confirm keys give the current item's key; any other key comes back as it is.
int runBookPlayerMenu(int key);
// The current item, -1 before the first opening.
int bookMenuIndex();

// The search: asks for a text (askText) or searches the last one again, then lets the user
// hear the found place and move between finds. 1 when the user stayed at the found place.
int findTextInBook(int askText);
// The first character of the last search's text; 0 before any search.
char16_t lastSearchChar();
// The text handed to the library's find calls (also the reader's heading-mark searches).
char16_t* bookSearchText();

}  // namespace shell
