// The book words of ShellState that the book player's callbacks write from its playing thread
// and the reader polls, and resetBookState. What each callback writes is the reader's.
#pragma once

#include <atomic>
#include <cstdint>

#include "Faroven.h"
#include "shell/core/parameters.h"

namespace shell {

// Which parts of a reached bookmark are announced until the user changes them.
constexpr uint8_t kDefaultBookmarkAnnounceMask = 0x10;

// Written by the player's thread and the main thread without a lock, hence atomic.
struct BookState {
    std::atomic<FvBookmark*> bookmarkReached{nullptr};    // last reported reached; null: none
    std::atomic<FvBookmark*> highlightBookmark{nullptr};  // the one being replayed
    std::atomic<int32_t> highlightEnded{0};               // the replay reached its end
    std::atomic<int32_t> highlightPlaying{0};             // a replay runs
    std::atomic<int32_t> bookmarkListState{0};            // the bookmark-list browser's word
    std::atomic<uint8_t> resumeAfterCharSearch{0};        // event 4 resumes in place of replaying
    std::atomic<uint8_t> documentMode{0};                 // a converted document is open as a book
    std::atomic<uint8_t> userSearch{0};                   // the user's text search runs
    // The parts announced when reading passes a bookmark: the settings write it on the main
    // thread, the position callback reads it on the playing thread.
    std::atomic<uint8_t> bookmarkAnnounceMask{kDefaultBookmarkAnnounceMask};
    // Main thread only: the open book's path (handed to fv_closeDTBook), the one-file MP3
    // player running (book keys are its own then), the reader entered by a book key.
    PathField openedBookPath{};
    uint8_t mp3PlayerActive = 0;
    uint8_t readerEnteredByKey = 0;
};

// Forgets the book: the callback words and bookWasPlaying to 0, no book open outside the
// reader (bookCallbackState 0), no last book kind, the announcement mask to its default.
void resetBookState();

}  // namespace shell
