// The file manager's spoken questions and notices: a message with a name before or after it,
// answered by one key, and a notice the user hears to its end unless a key cuts it short.
#pragma once

#include <string>

namespace shell {

// The text of system message N ("" when the language folder lacks it).
std::u16string systemMessageText(int message);

// Says the text on systemStream and waits for a key: the key, or 0 when a sleep request ended
// the wait. A key pending from a cut prompt answers at once.
int askText(const std::u16string& text);
// askText of message N with `after` following it (after a blank).
int askMessage(int message, const std::u16string& after = {});
// askText of `before`, a blank, then message N.
int askAfterName(const std::u16string& before, int message);
// True for the yes key.
bool isYesKey(int key);

// Message N (with `after`) on systemStream, then waits while it is said; a key pressed meanwhile
// stays pending for the next read.
void noticeMessage(int message, const std::u16string& after = {});

}  // namespace shell
