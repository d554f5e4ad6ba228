// Changing one bookmark or list from the browsers and the reader: label, note and voice clip,
// removing a bookmark or some of its parts, adding, renaming and removing lists, each with its
// spoken question and result. Browsing is bookmark_browser's.
#pragma once

#include "Faroven.h"

namespace shell {

void editBookmarkLabel(FvBookmark* bookmark);
void editBookmarkNote(FvBookmark* bookmark, int sayWhich);
void recordBookmarkClip(FvBookmark* bookmark, int fromBrowser);
// Label, then note (sayWhich 0), then clip (fromBrowser 0).
void editBookmarkAll(FvBookmark* bookmark);
int removeBookmarkWithConfirm(FvBookmark* bookmark);  // 1 when removed
void removeBookmarkParts(FvBookmark* bookmark, int parts);

int addBookmarkList();  // 1 when created (its title is in bookmarkTexts().listTitle)
void renameBookmarkList(FvBookmarkList* list);
int removeBookmarkListWithConfirm(FvBookmarkList* list);  // 1 when removed

// After the question was spoken: one key (getKey 1000), the system speech stopped; true for
// the yes and confirm keys, else message 269 and false.
bool confirmAction();
// Reviews and edits a terminated text of capacity units in place with the line reviewer
// (letters and digits): its length when accepted, -1 when the user left (the edits stay).
int editBookmarkText(char16_t* buffer, int capacity);

}  // namespace shell
