// The reader's spoken utilities: a duration with Polish plural forms, a percentage, a whole
// language file, and system message lines taken safely off the main thread.
// What is said when, and on which thread, is the callers' (book_callbacks, bookmarks, reader).
#pragma once

#include <cstdint>
#include <string>

#include "shell/core/message_text.h"
#include "shell/core/speech_buffer.h"

namespace shell {

constexpr int kPercentMessage = 124;

// System message N as a copy of its line (empty when missing). Unlike the message cache it
// writes no shared buffer, so the player's callbacks may take lines on their own thread.
std::u16string bookMessage(int message);
// Appends system message N (through bookMessage) to the buffer; a missing one appends nothing.
void appendBookMessage(SpeechBuffer& buffer, int message);

// Appends ms (a negative value counts as 0) as hours, minutes and seconds (each part only when not
// zero, rounded to the nearest second; zero altogether gives "0" and the seconds' plural), each
// in the form its count takes (countWords: "jedna minuta", "20 dwie minuty", "12 minut").
void appendDuration(SpeechBuffer& buffer, int64_t ms);
// The same on the shell's speech buffer (does not speak).
void speakDuration(int32_t ms);

// part x 100 / whole to the nearest whole number (a half rounds up); 0 for a whole of 0.
int32_t percentOf(int32_t part, int32_t whole);
// Clears the shell's speech buffer, then the percentage and message 124, spoken on the system
// stream once earlier speech has ended or a key cut it (speakSpeechBuffer).
void speakPercent(int32_t part, int32_t whole);

// The whole file of that name in the system voice's language folder, always ended by zero
// units; null (with the exclam cue and one Reports.log line) when it cannot be read.
MessageText loadLanguageFile(const char16_t* name);

}  // namespace shell
