// The document reader: a plain-text document read aloud from a position the user moves by
// characters, pages, percentage and marks, with continuous reading on demand. The portions and
// the marks file are document_portion.h's and document_marks.h's.
#pragma once

namespace shell {

constexpr int kDocumentReaderMenuItems = 19;

// Opens the current or last text document (or one chosen in the file manager) and reads it
// with the user's keys until the back key or a sleep request; the marks are saved on leaving.
// Always 0 (also when no document was opened).
int runDocumentReader();

// One key in the reader's menu: previous, next and the menu key step through the 19 items with
// wrap-around and say the item (a move gives 0); the select key gives the chosen item's key
// code; any other key comes back unchanged.
int documentReaderMenuKey(int key);
// Puts the menu before its first item, as at every opening of the reader.
void resetDocumentReaderMenu();

}  // namespace shell
