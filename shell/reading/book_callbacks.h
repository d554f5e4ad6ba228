// The seven callbacks the shell hands the book library (fv_initialize's order): events and
// reached bookmarks spoken on the system stream, the book's text on the reading stream.
// They run on the library's playing thread (events also on the opener's) and never read keys.
#pragma once

#include <cstdint>

#include "Faroven.h"

namespace shell {

// Bit 0x40 of a position's flags: the bookmark or highlight cue.
constexpr int32_t kPositionCueFlag = 0x40;

// Stops the system speech, speaks the event (other codes: nothing), waits for it to end.
void onBookEvent(int32_t code);
// Notes a reached bookmark, plays its cue and announces the parts the announcement mask lets
// through; a replayed highlight's end is only noted. Always 1.
int32_t onBookPosition(FvBookmark* bookmark, int32_t flags, int32_t reached);
int32_t getReadingPunctuationLevel();
int32_t isReadingSpeaking();
int speakTextForBook(const char16_t* text, FvSpeechDone done, void* user);
int speakCharForBook(char16_t c);
void stopReadingSpeech();

}  // namespace shell
