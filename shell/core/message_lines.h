// Application kit: the shell's applications may include this header.
// System message N taken out of system_comments.vdl, and messages 0..499 kept in MessageCache
// after their first use. Speaking them (speakCachedMessage and kin) is left to the prompt calls.
#pragma once

#include <string>

namespace shell {

// copyTextLine of system message N into MessageLineBuffer: 1 when copied. A missing message
// (no text, a number past it, a line without a letter) empties the buffer, gives 0 and is
// logged "message N missing" the first time only.
int getMessageText(int message);

// The text to speak for system message N: its MessageCache entry, filled from the message text
// at first use, for N below 500; MessageLineBuffer for the others. Null when the message is
// missing (as getMessageText; nothing is cached then, so a later load can still fill it).
const char16_t* cachedMessageText(int message);

// System message N as a copy of its line (empty when missing; nothing is logged). It writes no
// shared buffer, so any thread may take one (the book library's callbacks do).
std::u16string copyOfMessageLine(int message);
// What is said in place of line N that a loaded message or menu text lacks: its number
// ("komunikat 134"), so a broken language file never leaves the user in silence.
std::u16string missingLineWords(int line);
// Logs the lack once per text and line, naming the file ("message N missing" for the messages,
// as getMessageText does).
void reportMissingLine(const char16_t* text, int line);

}  // namespace shell
