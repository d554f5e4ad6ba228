// The base of the three book players: the book's folders and names, its bookmark set and the
// player's place among the bookmarks, the current position, and reading text aloud in chunks
// through the host's speech. The kinds fill in their own slots; threads and commands are the
// library's playing thread's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "player/engine/bookmark_model.h"
#include "player/engine/open_player.h"
#include "player/engine/text_chunk.h"
#include "player/engine/text_units.h"

namespace faroven {

enum class BookKind : int32_t { Daisy = 0, Audio = 1, Text = 2 };

// Outcomes of moves and openings, as the host hears them.
enum BookEventCode : int32_t {
    kEventDone = 0,
    kEventBeginReached = 1,
    kEventEndReached = 2,
    kEventTextNotFound = 3,
    kEventTextFound = 4,
    kEventNoPosition = 5,
    kEventNoPrevBookmark = 6,
    kEventNoNextBookmark = 7,
    kEventNoBookmark = 8,
    kEventUnitFinished = 9,  // inside the library only
    // Inside the library only: a clip's file is missing and its par's text is read in its
    // place; the host hears 109 and the book reads on.
    kEventClipReadAsText = 10,
    kEventOpenFailed = 100,
    kEventNoChunk = 107,
    kEventPlayFailed = 109,
    kEventNotOffered = 111,
    kEventBadPosition = 112,
    kEventBookmarkRefused = 113,
};

constexpr uint32_t kReadOn = 0xFFFFFFFF;  // unitLength: read on without end

// The event the host hears for a move's or a step's outcome.
constexpr int32_t hostEventOf(int32_t result) {
    return result == kEventClipReadAsText ? kEventPlayFailed : result;
}

// The outside MP3 engine as the base needs it; null members refuse (playing: 109).
// connectPlayersToEngine (engine_hooks.h) sets them to the engine driving.
struct BookEngineHooks {
    std::function<int32_t(const char16_t* path, int32_t ms)> playClip;
    std::function<void()> pause;
    std::function<void()> resume;
};
BookEngineHooks& bookEngineHooks();

// Bookmark fit filter bits.
enum BookmarkFit : uint8_t {
    kFitLabel = 1,
    kFitNote = 2,
    kFitClip = 4,
    kFitHighlight = 8,
    kFitNumbered = 16,
    kFitValidBegin = 32,
};

// What a playback step passed among the bookmarks (trackBookmarks).
enum BookmarkCrossing : int32_t {
    kCrossNone = 0,
    kCrossBackBeforeBegin = 1,
    kCrossBegin = 2,
    kCrossBackBeforeHighlight = 3,
    kCrossHighlightEnd = 4,
};

// The open player of the library (open_player.h) is always one of these.
class BookPlayer : public OpenPlayer {
public:
    BookPlayer(BookKind kind, const char16_t* folder, const char16_t* documentName,
               const char16_t* bookmarkFileName);
    ~BookPlayer() override;  // slot 0; each kind runs its closeBookData first
    BookPlayer(const BookPlayer&) = delete;
    BookPlayer& operator=(const BookPlayer&) = delete;

    // ---- Slots 1-19: characters, modes, data folder, the book
    virtual void closeBookData() = 0;
    virtual uint32_t getTextLength();
    virtual int32_t getCharAhead(char16_t& out, uint32_t ahead);
    virtual bool isValidCharIndex(uint32_t index);
    virtual bool canMoveForward(uint32_t count);
    virtual void moveToTextEnd();
    virtual void moveForward(uint32_t count);
    virtual void moveBackward(uint32_t count);
    virtual int32_t getCharAt(char16_t& out, uint32_t index);
    int32_t isAudioPlayingMode() override;
    virtual int32_t toggleAudioPlayingMode();
    virtual int32_t pause();
    virtual int32_t resume();
    virtual int32_t createDataFolder(const char16_t* name);
    virtual void storeLastBookPath() = 0;
    virtual bool isBookLoaded() = 0;
    virtual bool isAtEndOfBook() = 0;
    virtual int32_t openBook(const char16_t* recordingsName) = 0;
    virtual int32_t playFromCurrentPosition() = 0;

    // ---- Slots 20-29: structure counters and navigation modes
    virtual int32_t getHeadingDepth() = 0;
    virtual int32_t getCurrentHeadingLevel() = 0;
    virtual int32_t getCurrentHeadingNum() = 0;
    virtual int32_t getHeadingsCount() = 0;
    virtual int32_t getCurrentPageNum() = 0;
    virtual int32_t getPagesCount() = 0;
    virtual int32_t getCurrentPhraseNum() = 0;
    virtual int32_t getPhrasesCount() = 0;
    virtual int32_t getDefaultNavigationMode() = 0;
    virtual bool isNavigationModeAvailable(int32_t mode) = 0;

    // ---- Slots 30-56: moves (commands 10-36)
    virtual int32_t moveToBegin(bool play) = 0;
    virtual int32_t moveToEnd() = 0;
    virtual int32_t prevHeading(int32_t level) = 0;
    virtual int32_t nextHeading(int32_t level) = 0;
    virtual int32_t currentHeading() = 0;
    virtual int32_t firstHeading() = 0;
    virtual int32_t lastHeading() = 0;
    virtual int32_t headingByNum(int32_t number) = 0;
    virtual int32_t prevPage() = 0;
    virtual int32_t nextPage() = 0;
    virtual int32_t pageByNum(int32_t number) = 0;
    virtual int32_t prevParagraph() = 0;
    virtual int32_t nextParagraph() = 0;
    virtual int32_t prevFifthParagraph() = 0;
    virtual int32_t nextFifthParagraph() = 0;
    virtual int32_t prevSentence() = 0;
    virtual int32_t nextSentence() = 0;
    virtual int32_t prevFifthSentence() = 0;
    virtual int32_t nextFifthSentence() = 0;
    virtual int32_t prevWord() = 0;
    virtual int32_t nextWord() = 0;
    virtual int32_t prevCharacter() = 0;
    virtual int32_t nextCharacter() = 0;
    virtual int32_t rewindBackward(int32_t audioStep, int32_t textStep) = 0;
    virtual int32_t rewindForward(int32_t audioStep, int32_t textStep) = 0;
    virtual int32_t moveToTimePosition(int32_t ms) = 0;
    virtual int32_t playCurrentPhrase();

    // ---- Slots 57-71: time, search, positions
    virtual int32_t getTotalTime() = 0;
    virtual int32_t getCurrentTime() = 0;
    virtual int32_t getTimeOfPosition(const BookmarkPosition* position, int32_t* ms) = 0;
    virtual int32_t findTextBackward(const char16_t* text, bool ignoreCase);
    virtual int32_t findTextForward(const char16_t* text, bool ignoreCase);
    virtual int32_t normalizePosition(BookmarkPosition* position);
    virtual int32_t comparePositions(BookmarkPosition* a, BookmarkPosition* b);
    virtual int32_t getCurrentItemIndex();
    void setCurrentItemIndex(int32_t value) override;
    virtual int32_t getCurrentCharIndex();
    virtual void setCurrentCharIndex(int32_t value);
    int32_t updateCurrentPosition() override = 0;
    virtual int32_t getCurrentPosition(BookmarkPosition* position) = 0;
    virtual int32_t moveToPosition(const BookmarkPosition* position) = 0;
    virtual int32_t revertPendingPosition() = 0;

    // ---- Not virtual
    // Plays a clip of the book's folder from ms (negative: 0); 109 for no file or a refusal.
    int32_t playClipAt(const char16_t* file, int32_t ms);
    // Reads on through the current unit: 0 when a chunk went to speech, a read failure's code
    // (the unit is dropped), else 9 (unit done).
    int32_t readNextTextChunk();
    bool isChunkPending() const;

    BookKind bookKind() const { return m_bookKind; }
    const std::u16string& bookFolder() const { return m_bookFolder; }
    const std::u16string& storageFolder() const { return m_storageFolder; }
    const std::u16string& documentName() const { return m_documentName; }
    const std::u16string& dataFolder() const { return m_dataFolder; }
    uint32_t unitLength() const { return m_unitLength; }
    uint32_t unitOffset() const { return m_unitOffset; }
    bool hasPendingPosition() const { return m_pendingItemIndex >= 0 || m_pendingCharIndex >= 0; }

    // ---- Bookmarks: the player's side (book_player_bookmarks.cpp)
    BookmarkSet* bookmarkSet() { return m_pBookmarkSet.get(); }
    Bookmark* nearestBookmark() const override { return m_nearestBookmark; }
    Bookmark* nearestHighlight() const override { return m_nearestHighlight; }
    // After null: the set's first bookmark, the first highlight end. A bookmark the set does
    // not hold has none after it.
    Bookmark* bookmarkAfter(Bookmark* bookmark) const override;
    Bookmark* highlightAfter(Bookmark* bookmark) const override;
    Bookmark* firstHighlight() const { return m_firstHighlight; }
    int32_t loadBookmarkSet(const char16_t* recordingsName);
    int32_t saveCurrentPosition();
    int32_t saveBookState() override;
    int32_t moveToPrevPosition();
    int32_t restoreLastPosition();
    void rebuildHighlightChain();
    int32_t updateNearestBookmarks();
    void updateNearestHighlight();
    int32_t trackBookmarks();
    int32_t moveToPrevBookmark(uint8_t flags);
    int32_t moveToNextBookmark(uint8_t flags);
    int32_t moveToBookmark(Bookmark* bookmark);
    int32_t moveToHiliteEnd(Bookmark* bookmark);
    int32_t setNewBookmark(const char16_t* label);
    // The bodies behind the bookmark exports. A bookmark or list handed in from outside is
    // looked for in the set first: one the set does not hold counts as none.
    bool holdsBookmark(const Bookmark* bookmark) const;
    bool holdsList(const BookmarkList* list) const;
    int32_t setHiliteEndOfNearestBookmark();
    int32_t removeBookmarkHiliteEnd(Bookmark* bookmark);
    int32_t removeBookmark(Bookmark* bookmark);
    Bookmark* bookmarkByNum(int32_t number) const;
    bool passesListFilter(const BookmarkList* list, const Bookmark* bookmark) const;
    Bookmark* fitNearestBookmark(Bookmark* from, uint8_t flags, const BookmarkList* list) const;
    Bookmark* fitPrevBookmark(Bookmark* from, uint8_t flags, const BookmarkList* list) const;
    Bookmark* fitNextBookmark(Bookmark* from, uint8_t flags, const BookmarkList* list) const;
    Bookmark* fitFirstBookmark(uint8_t flags, const BookmarkList* list) const;
    Bookmark* fitLastBookmark(uint8_t flags, const BookmarkList* list) const;
    int32_t getTimeOfBookmark(const Bookmark* bookmark, bool highlightEnd);
    int32_t addNewBookmarkList(const char16_t* title);
    int32_t removeBookmarkList(BookmarkList* list);
    int32_t changeSelectionOfBookmarkList(BookmarkList* list);
    int32_t bookmarkListNum(const BookmarkList* list) const;
    int32_t addToBookmarkList(BookmarkList* list, Bookmark* bookmark);
    int32_t removeFromBookmarkList(BookmarkList* list, Bookmark* bookmark);

protected:
    // folder\name ('\' only where the folder lacks one); the name alone for an empty folder.
    static std::u16string joinPath(const std::u16string& folder, const std::u16string& name);
    // Creates a folder and any missing folder above it; true when it is there afterwards.
    static bool makeFolder(std::u16string path);

    // ---- Moves over the kind's characters (book_player_text.cpp)
    // Moves by a count of characters; unitLength becomes `unit` (kReadOn or 1).
    int32_t moveBackBy(uint64_t count, uint32_t unit);
    int32_t moveForwardBy(uint64_t count, uint32_t unit);
    // Moves to a character from the start; past the text to its end with 2.
    int32_t moveToChar(uint64_t index);
    int32_t findUnit(bool forward, const TextUnit& unit);
    // Where text (folded when ignoreCase) stands at start, moves there: kEventTextFound; else 0,
    // or the error of a character that does not read.
    int32_t moveToMatchAt(uint64_t start, const std::u16string& text, bool ignoreCase);
    // The phrase from the current character: up to 100 characters, cut at a blank past the
    // 51st when it can be; 2 at the end.
    int32_t takePhraseAtCurrentChar();
    // A match after (before) the current character moves there: 4, else 3.
    int32_t findInTextForward(const char16_t* text, bool ignoreCase);
    int32_t findInTextBackward(const char16_t* text, bool ignoreCase);

    // Speaks one chunk of the current unit: 0, 107 nothing left, 2 at the end, a read error.
    int32_t speakNextChunk();
    // Hands the reading voice the chunk of `read`'s text that starts `offset` characters after
    // `base`, of `available` characters in all; offset moves past it. 0, 107 when nothing is
    // left, or the reader's error.
    int32_t speakChunkOf(const TextCharReader& read, uint32_t base, uint32_t available,
                         uint32_t& offset);
    void insertHighlight(Bookmark* bookmark);
    void unlinkHighlight(Bookmark* bookmark);

    BookKind m_bookKind;
    std::u16string m_bookFolder;     // where the book was opened from; ".\" when none
    std::u16string m_storageFolder;  // holds the book's own data (a disc's: on the flash disk)
    std::u16string m_documentName;   // the file opened inside the book folder
    std::u16string m_bookmarkFileName;
    std::u16string m_dataFolder;  // bookmark files and recordings; ends with a backslash
    std::unique_ptr<BookmarkSet> m_pBookmarkSet;
    Bookmark* m_firstHighlight = nullptr;  // the highlight chain, by highlight end
    Bookmark* m_lastHighlight = nullptr;
    Bookmark* m_nearestBookmark = nullptr;   // last bookmark begun at or before the position
    Bookmark* m_nearestHighlight = nullptr;  // last highlight ended at or before it
    BookmarkPosition m_currentPosition;
    int32_t m_pendingItemIndex = -1;
    int32_t m_pendingCharIndex = -1;
    uint32_t m_textLength = 0;
    uint32_t m_unitLength = 0;  // 0 none, kReadOn reading on
    uint32_t m_unitOffset = 0;  // characters of the unit handed to speech
    TextChunk m_unitText;
};

}  // namespace faroven
