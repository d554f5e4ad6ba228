// The bookmark screens the reader opens: the announcement settings, the bookmark browser (with
// filters and an optional list) and the browser over the bookmark lists. They read keys on the
// main thread; the library keeps the bookmarks.
#pragma once

#include "Faroven.h"

namespace shell {

// Toggles the parts of bookmarkAnnounceMask the user picks (338, then each item with 339/340).
void runBookmarkAnnouncementSettings();
// 1 when the player was moved to the chosen bookmark, 0 when the user left.
int runBookmarkBrowser(FvBookmarkList* list);
// 1 when a bookmark browser opened from it moved the player, else 0.
int runBookmarkListBrowser();

}  // namespace shell
