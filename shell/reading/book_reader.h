// The screen the user is in while a book plays: every key becomes one library call or one
// spoken answer. The book's own text reaches the user through the host callbacks; the menu and
// the search are book_menu's, the spoken number entries and information book_reader_answers'.
#pragma once

#include <cstdint>

namespace shell {

// Runs the reader over the open book until the back key, a sleep request or the close key.
// Says nothing on entry or exit; the book keeps playing or stays paused unless it was closed.
// The argument (a reopen's result) is not used by the screen.
void runBookReader(int reopenResult);

// One key of the reader's table, after the lock and the menu: false when the table has no row
// for it (the caller offers it to the global keys). The row may change the key (to the back key
// when the reader is to leave).
bool runBookReaderKey(int& key);

// The codec tone word the tone keys change (never saved; 0x0F0F at start-up).
uint16_t codecToneSetting();

}  // namespace shell
