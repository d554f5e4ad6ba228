// resetBookState over ShellState's book words, prompt flags, neighbour flags and parameters.
// Opening and closing books, and the callbacks that set the words, are the reader's.

#include "shell/core/book_state.h"

#include "shell/core/shell_state.h"

namespace shell {

void resetBookState() {
    ShellState& state = shellState();
    BookState& book = state.book;
    book.bookmarkReached = nullptr;
    book.highlightBookmark = nullptr;
    book.highlightEnded = 0;
    book.highlightPlaying = 0;
    book.bookmarkListState = 0;
    book.resumeAfterCharSearch = 0;
    book.bookmarkAnnounceMask = kDefaultBookmarkAnnounceMask;
    state.prompts.bookWasPlaying = 0;
    state.neighbours.flags.bookCallbackState = 0;
    state.parameters.lastBookKind = 0;
}

}  // namespace shell
