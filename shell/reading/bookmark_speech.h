// Speaking bookmarks and bookmark lists: a bookmark's parts (label, number, times, note, voice
// clip, highlight), the browser's announcement, a filter's part names, a list's title and place.
// Editing and browsing are bookmark_edits and bookmark_browser.
#pragma once

#include <cstdint>

#include "Faroven.h"
#include "shell/reading/book_voice.h"

namespace shell {

// A BookmarkPartMask: which parts of a bookmark are spoken, or filter a walk.
enum BookmarkPart : int {
    kPartLabel = 1,
    kPartNote = 2,
    kPartClip = 4,
    kPartHighlight = 8,
    kPartNumber = 16,
    kPartTimes = 32,
    kAllParts = 255,
};

constexpr int kNoBookmarkMessage = 321;
constexpr int kOfMessage = 232;  // between a number and its count

// On the main thread: speakBookmarkWith over the prompt calls.
int speakBookmark(FvBookmark* bookmark, int parts, int endMark, int verbose);
// Speaks the parts (each composed on its own): null says 280 and gives 0, else 1. The clip is
// played in the WAV player and the highlight replayed only where keys are read (the main
// thread); the player's thread names them and goes on.
int speakBookmarkWith(const BookVoice& voice, FvBookmark* bookmark, int parts, int endMark,
                      int verbose);
// Null: 321. Otherwise 376 first when inList, then the bookmark's parts (endMark 0).
void speakBrowserBookmark(FvBookmark* bookmark, int parts, int verbose, int inList);
// 255 or more: 378; else 379 and the name of each part the mask holds.
void speakBookmarkPartMask(int mask);
// Null: 321. Otherwise 369 when selected, the title, 368, its number, 232 and the count.
void speakBookmarkList(FvBookmarkList* list);

// Appends the label, or without one the number, 232 and the count (the questions' tail).
void appendBookmarkName(SpeechBuffer& buffer, FvBookmark* bookmark);
// Appends the number, 232 and the count of bookmarks.
void appendBookmarkNumber(SpeechBuffer& buffer, FvBookmark* bookmark);

}  // namespace shell
