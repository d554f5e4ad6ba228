// Opening a book folder or a document as a book (converting DOCX, EPUB, HTML and UTF-8 text to
// a temporary converted text first) and running the reader; reopening the player's last DAISY,
// audio or text book and the last document; the books folder of the card.
#pragma once

namespace shell {

// Opens the folder or document and runs the reader. A text book is closed after the reader
// (the last book kind 3); a book folder stays open (kind 2 with an NCC file, else 1). Every
// temporary converted text is deleted, also when the library refused it.
void openDocumentAsBook(const char16_t* path);
// The library's last DAISY or audio book; 1 when open (the book keys then work outside the
// reader), 0 when not. The reader is not run.
int reopenLastDaisyBook();
int reopenLastAudioBook();
// The library's last text book, read and closed again (closed with `path`); 1 when it opened.
int reopenLastTextBook(const char16_t* path);
// The last document read, converted again when it needs it, read in the reading voice.
void reopenLastDocument();
// The file manager on the card's books folder (no book may be open): 1 when a book was opened.
int openBooksFolder();

}  // namespace shell
