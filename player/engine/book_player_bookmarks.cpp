// The player's side of bookmarks: loading and saving the set, the last position, the cursors
// among bookmarks and highlight ends, the bookmark moves and the bodies of the bookmark exports.
// The records and their files are bookmark_model.h and bookmark_files.h; locking is the caller's.
#include "player/engine/book_player.h"

#include "ShellAssert"
#include "VStrings"
#include "player/engine/bookmark_files.h"

namespace faroven {

namespace {

constexpr int32_t kPrevBookmarkGraceMs = 3000;  // within this a bookmark's own start is left

bool fitsFlags(const Bookmark* bookmark, uint8_t flags) {
    if ((flags & kFitLabel) && !isEmptyText(bookmark->label))
        return true;
    if ((flags & kFitNote) && !isEmptyText(bookmark->note))
        return true;
    if ((flags & kFitClip) && !isEmptyText(bookmark->clipSrc))
        return true;
    if ((flags & kFitHighlight) && hasBookmarkHighlight(bookmark))
        return true;
    if ((flags & kFitNumbered) && bookmark->number > 0)
        return true;
    return (flags & kFitValidBegin) && isBookmarkPositionValid(&bookmark->begin);
}

void renumberFrom(Bookmark* bookmark, int32_t number) {
    for (; bookmark; bookmark = bookmark->next)
        bookmark->number = number++;
}

}  // namespace

int32_t BookPlayer::loadBookmarkSet(const char16_t* recordingsName) {
    if (m_bookFolder.empty() || m_bookmarkFileName.empty())
        return 0;
    m_pBookmarkSet = std::make_unique<BookmarkSet>(m_bookmarkFileName.c_str());
    createDataFolder(recordingsName);
    // A missing or damaged file leaves a set that is empty or holds what could be read.
    readBookmarkSet(m_pBookmarkSet.get(), m_dataFolder.c_str(), m_bookmarkFileName.c_str());
    return 1;
}

int32_t BookPlayer::saveCurrentPosition() {
    if (!m_pBookmarkSet)
        return 0;
    clearBookmarkPosition(&m_pBookmarkSet->lastPosition);
    return getCurrentPosition(&m_pBookmarkSet->lastPosition);
}

int32_t BookPlayer::saveBookState() {
    if (m_bookFolder.empty() || m_bookmarkFileName.empty())
        return 0;
    storeLastBookPath();
    saveCurrentPosition();
    if (!m_pBookmarkSet)
        return 1;
    return writeBookmarkSet(m_pBookmarkSet.get(), m_dataFolder.c_str(),
                            m_bookmarkFileName.c_str()) != 0;
}

int32_t BookPlayer::moveToPrevPosition() {
    if (!m_pBookmarkSet || !isBookmarkPositionValid(&m_pBookmarkSet->lastPosition))
        return kEventNoPosition;
    return moveToPosition(&m_pBookmarkSet->lastPosition);
}

int32_t BookPlayer::restoreLastPosition() {
    if (m_pBookmarkSet && isBookmarkPositionValid(&m_pBookmarkSet->lastPosition)) {
        const int32_t result = moveToPosition(&m_pBookmarkSet->lastPosition);
        if (result == kEventBadPosition) {
            // A place the book no longer has: reading starts from the beginning.
            const int32_t begun = moveToBegin(true);
            return begun >= kEventOpenFailed || begun == kEventClipReadAsText ? begun
                                                                              : kEventBadPosition;
        }
        return result == kEventDone ? revertPendingPosition() : result;
    }
    const int32_t result = moveToBegin(true);
    if (result >= kEventOpenFailed || result == kEventClipReadAsText)
        return result;
    return m_pBookmarkSet && m_pBookmarkSet->lastPosition.src ? kEventNoPosition : kEventDone;
}

void BookPlayer::insertHighlight(Bookmark* bookmark) {
    Bookmark* after = nullptr;
    for (Bookmark* member = m_firstHighlight; member; member = member->nextHighlight) {
        if (comparePositions(&bookmark->hiliteEnd, &member->hiliteEnd) < 0)
            break;
        after = member;
    }
    bookmark->prevHighlight = after;
    bookmark->nextHighlight = after ? after->nextHighlight : m_firstHighlight;
    if (bookmark->nextHighlight)
        bookmark->nextHighlight->prevHighlight = bookmark;
    else
        m_lastHighlight = bookmark;
    if (after)
        after->nextHighlight = bookmark;
    else
        m_firstHighlight = bookmark;
    if (m_pBookmarkSet)
        ++m_pBookmarkSet->highlightCount;
}

void BookPlayer::unlinkHighlight(Bookmark* bookmark) {
    const bool linked =
        bookmark->prevHighlight || bookmark->nextHighlight || m_firstHighlight == bookmark;
    if (!linked)
        return;
    if (bookmark->prevHighlight)
        bookmark->prevHighlight->nextHighlight = bookmark->nextHighlight;
    else
        m_firstHighlight = bookmark->nextHighlight;
    if (bookmark->nextHighlight)
        bookmark->nextHighlight->prevHighlight = bookmark->prevHighlight;
    else
        m_lastHighlight = bookmark->prevHighlight;
    bookmark->prevHighlight = bookmark->nextHighlight = nullptr;
    if (m_nearestHighlight == bookmark)
        m_nearestHighlight = nullptr;
    if (m_pBookmarkSet && m_pBookmarkSet->highlightCount > 0)
        --m_pBookmarkSet->highlightCount;
}

void BookPlayer::rebuildHighlightChain() {
    m_firstHighlight = m_lastHighlight = m_nearestHighlight = nullptr;
    if (!m_pBookmarkSet)
        return;
    m_pBookmarkSet->highlightCount = 0;
    for (Bookmark* b = m_pBookmarkSet->firstBookmark; b; b = b->next)
        b->prevHighlight = b->nextHighlight = nullptr;
    for (Bookmark* b = m_pBookmarkSet->firstBookmark; b; b = b->next)
        if (hasBookmarkHighlight(b))
            insertHighlight(b);
}

Bookmark* BookPlayer::bookmarkAfter(Bookmark* bookmark) const {
    if (!bookmark)
        return m_pBookmarkSet ? m_pBookmarkSet->firstBookmark : nullptr;
    return holdsBookmark(bookmark) ? bookmark->next : nullptr;
}

Bookmark* BookPlayer::highlightAfter(Bookmark* bookmark) const {
    if (!bookmark)
        return m_firstHighlight;
    return holdsBookmark(bookmark) ? bookmark->nextHighlight : nullptr;
}

int32_t BookPlayer::updateNearestBookmarks() {
    m_nearestBookmark = m_nearestHighlight = nullptr;
    if (!m_pBookmarkSet || !m_pBookmarkSet->firstBookmark)
        return 0;
    const int32_t result = updateCurrentPosition();
    for (Bookmark* b = m_pBookmarkSet->firstBookmark; b; b = b->next) {
        if (comparePositions(&m_currentPosition, &b->begin) < 0)
            break;
        m_nearestBookmark = b;
    }
    updateNearestHighlight();
    return result;
}

void BookPlayer::updateNearestHighlight() {
    m_nearestHighlight = nullptr;
    for (Bookmark* b = m_firstHighlight; b; b = b->nextHighlight) {
        if (comparePositions(&m_currentPosition, &b->hiliteEnd) < 0)
            break;
        m_nearestHighlight = b;
    }
}

int32_t BookPlayer::trackBookmarks() {
    if (!m_pBookmarkSet || !m_pBookmarkSet->firstBookmark)
        return kCrossNone;
    updateCurrentPosition();
    auto isAfter = [this](BookmarkPosition& position) {
        return comparePositions(&position, &m_currentPosition) > 0;
    };
    Bookmark* b = m_nearestBookmark;
    Bookmark* h = m_nearestHighlight;
    if (b && isAfter(b->begin)) {
        if (h && isAfter(h->hiliteEnd) && comparePositions(&b->begin, &h->hiliteEnd) < 0) {
            m_nearestHighlight = h->prevHighlight;
            return kCrossBackBeforeHighlight;
        }
        m_nearestBookmark = b->prev;
        return kCrossBackBeforeBegin;
    }
    if (h && isAfter(h->hiliteEnd)) {
        m_nearestHighlight = h->prevHighlight;
        return kCrossBackBeforeHighlight;
    }
    Bookmark* nextBegin = b ? b->next : m_pBookmarkSet->firstBookmark;
    Bookmark* nextEnd = h ? h->nextHighlight : m_firstHighlight;
    const bool beginReached = nextBegin && !isAfter(nextBegin->begin);
    const bool endReached = nextEnd && !isAfter(nextEnd->hiliteEnd);
    if (beginReached && endReached &&
        comparePositions(&nextBegin->begin, &nextEnd->hiliteEnd) > 0) {
        m_nearestHighlight = nextEnd;
        return kCrossHighlightEnd;
    }
    if (beginReached) {
        m_nearestBookmark = nextBegin;
        return kCrossBegin;
    }
    if (endReached) {
        m_nearestHighlight = nextEnd;
        return kCrossHighlightEnd;
    }
    return kCrossNone;
}

int32_t BookPlayer::moveToPrevBookmark(uint8_t flags) {
    if (!m_pBookmarkSet)
        return kEventNoPrevBookmark;
    updateNearestBookmarks();
    Bookmark* nearest = m_nearestBookmark;
    if (!nearest)
        return kEventNoPrevBookmark;
    int32_t beginMs = 0;
    Bookmark* target = nullptr;
    if (getTimeOfPosition(&nearest->begin, &beginMs) == 0 &&
        int64_t{getCurrentTime()} >= int64_t{beginMs} + kPrevBookmarkGraceMs &&
        fitsFlags(nearest, flags))
        target = nearest;  // back to the start of the bookmark being read
    else
        target = fitPrevBookmark(nearest, flags, nullptr);
    if (!target)
        return kEventNoPrevBookmark;
    if (!isBookmarkPositionValid(&target->begin))
        return kEventBadPosition;
    m_nearestBookmark = target;
    return moveToPosition(&target->begin);
}

int32_t BookPlayer::moveToNextBookmark(uint8_t flags) {
    if (!m_pBookmarkSet)
        return kEventNoNextBookmark;
    updateNearestBookmarks();
    Bookmark* target = nullptr;
    if (Bookmark* nearest = m_nearestBookmark) {
        if (!nearest->next)
            return kEventNoNextBookmark;
        target = fitNextBookmark(nearest, flags, nullptr);
    } else if (Bookmark* first = m_pBookmarkSet->firstBookmark) {
        target = fitsFlags(first, flags) ? first : fitNextBookmark(first, flags, nullptr);
    }
    if (!target)
        return kEventNoNextBookmark;
    if (!isBookmarkPositionValid(&target->begin))
        return kEventBadPosition;
    m_nearestBookmark = target;
    return moveToPosition(&target->begin);
}

int32_t BookPlayer::moveToBookmark(Bookmark* bookmark) {
    if (!bookmark || !holdsBookmark(bookmark))
        return kEventNoBookmark;
    if (!isBookmarkPositionValid(&bookmark->begin))
        return kEventBadPosition;
    m_nearestBookmark = bookmark;
    return moveToPosition(&bookmark->begin);
}

int32_t BookPlayer::moveToHiliteEnd(Bookmark* bookmark) {
    if (!bookmark || !holdsBookmark(bookmark))
        return kEventNoBookmark;
    if (!isBookmarkPositionValid(&bookmark->hiliteEnd))
        return kEventBadPosition;
    m_nearestBookmark = bookmark;
    return moveToPosition(&bookmark->hiliteEnd);
}

int32_t BookPlayer::setNewBookmark(const char16_t* label) {
    if (!m_pBookmarkSet || isAtEndOfBook())
        return kEventBookmarkRefused;
    auto made = std::make_unique<Bookmark>();
    if (!getCurrentPosition(&made->begin))
        return kEventBookmarkRefused;
    if (label && *label)
        made->label = std::u16string(label);
    made->uniqueIdentifier = makeBookmarkUniqueId(*m_pBookmarkSet);
    Bookmark* bookmark = nullptr;
    if (!m_pBookmarkSet->firstBookmark) {
        bookmark = m_pBookmarkSet->appendBookmark(std::move(made));
    } else {
        updateNearestBookmarks();
        bookmark = m_pBookmarkSet->insertBookmarkAfter(m_nearestBookmark, std::move(made));
    }
    if (!bookmark)
        return kEventBookmarkRefused;
    m_nearestBookmark = bookmark;
    renumberFrom(bookmark, bookmark->prev ? bookmark->prev->number + 1 : 1);
    return kEventDone;
}

bool BookPlayer::holdsBookmark(const Bookmark* bookmark) const {
    if (!bookmark || !m_pBookmarkSet)
        return false;
    for (const Bookmark* b = m_pBookmarkSet->firstBookmark; b; b = b->next)
        if (b == bookmark)
            return true;
    return false;
}

bool BookPlayer::holdsList(const BookmarkList* list) const {
    if (!list || !m_pBookmarkSet)
        return false;
    for (const BookmarkList* l = m_pBookmarkSet->firstList; l; l = l->next)
        if (l == list)
            return true;
    return false;
}

int32_t BookPlayer::setHiliteEndOfNearestBookmark() {
    Bookmark* nearest = m_nearestBookmark;
    if (!m_pBookmarkSet || !nearest)
        return 0;
    if (hasBookmarkHighlight(nearest)) {
        unlinkHighlight(nearest);
        clearBookmarkPosition(&nearest->hiliteEnd);
    }
    if (!getCurrentPosition(&nearest->hiliteEnd))
        return 0;
    if (comparePositions(&nearest->begin, &nearest->hiliteEnd) > 0)
        std::swap(nearest->begin, nearest->hiliteEnd);
    insertHighlight(nearest);
    updateNearestHighlight();
    return 1;
}

int32_t BookPlayer::removeBookmarkHiliteEnd(Bookmark* bookmark) {
    if (!holdsBookmark(bookmark))
        return 0;
    if (!hasBookmarkHighlight(bookmark))
        return 1;
    unlinkHighlight(bookmark);
    clearBookmarkPosition(&bookmark->hiliteEnd);
    updateNearestBookmarks();
    return 1;
}

int32_t BookPlayer::removeBookmark(Bookmark* bookmark) {
    if (!holdsBookmark(bookmark))
        return 0;
    for (BookmarkList* list = m_pBookmarkSet->firstList; list; list = list->next)
        while (removeBookmarkListMember(list, bookmark)) {
        }
    renumberFrom(bookmark->next, bookmark->number);
    unlinkHighlight(bookmark);
    m_nearestBookmark = m_nearestHighlight = nullptr;
    m_pBookmarkSet->unlinkBookmark(bookmark);  // destroyed here
    updateNearestBookmarks();
    return 1;
}

Bookmark* BookPlayer::bookmarkByNum(int32_t number) const {
    if (!m_pBookmarkSet)
        return nullptr;
    Bookmark* b = m_pBookmarkSet->firstBookmark;
    for (int32_t n = 1; b && n < number; ++n)
        b = b->next;
    return b;
}

bool BookPlayer::passesListFilter(const BookmarkList* list, const Bookmark* bookmark) const {
    if (list)
        return isBookmarkInList(list, bookmark) != 0;
    if (!m_pBookmarkSet || m_pBookmarkSet->selectedListCount == 0)
        return true;
    for (const BookmarkList* l = m_pBookmarkSet->firstList; l; l = l->next)
        if (isBookmarkInList(l, bookmark))
            return true;
    return false;
}

Bookmark* BookPlayer::fitNearestBookmark(Bookmark* from, uint8_t flags,
                                         const BookmarkList* list) const {
    if (!m_pBookmarkSet || (from && !holdsBookmark(from)))
        return nullptr;
    for (Bookmark* b = from ? from : m_pBookmarkSet->firstBookmark; b; b = b->next)
        if (fitsFlags(b, flags) && passesListFilter(list, b))
            return b;
    return from ? fitPrevBookmark(from, flags, list) : nullptr;
}

Bookmark* BookPlayer::fitPrevBookmark(Bookmark* from, uint8_t flags,
                                      const BookmarkList* list) const {
    if (!holdsBookmark(from))
        return nullptr;
    for (Bookmark* b = from->prev; b; b = b->prev)
        if (fitsFlags(b, flags) && passesListFilter(list, b))
            return b;
    return nullptr;
}

Bookmark* BookPlayer::fitNextBookmark(Bookmark* from, uint8_t flags,
                                      const BookmarkList* list) const {
    if (!holdsBookmark(from))
        return nullptr;
    for (Bookmark* b = from->next; b; b = b->next)
        if (fitsFlags(b, flags) && passesListFilter(list, b))
            return b;
    return nullptr;
}

Bookmark* BookPlayer::fitFirstBookmark(uint8_t flags, const BookmarkList* list) const {
    if (!m_pBookmarkSet)
        return nullptr;
    for (Bookmark* b = m_pBookmarkSet->firstBookmark; b; b = b->next)
        if (fitsFlags(b, flags) && passesListFilter(list, b))
            return b;
    return nullptr;
}

Bookmark* BookPlayer::fitLastBookmark(uint8_t flags, const BookmarkList* list) const {
    if (!m_pBookmarkSet)
        return nullptr;
    for (Bookmark* b = m_pBookmarkSet->lastBookmark; b; b = b->prev)
        if (fitsFlags(b, flags) && passesListFilter(list, b))
            return b;
    return nullptr;
}

int32_t BookPlayer::getTimeOfBookmark(const Bookmark* bookmark, bool highlightEnd) {
    if (!holdsBookmark(bookmark))
        return -1;
    int32_t ms = 0;
    const BookmarkPosition& position = highlightEnd ? bookmark->hiliteEnd : bookmark->begin;
    return getTimeOfPosition(&position, &ms) == 0 ? ms : -1;
}

int32_t BookPlayer::addNewBookmarkList(const char16_t* title) {
    if (!m_pBookmarkSet)
        return 0;
    std::u16string fileName;
    return makeBookmarkListFileName(fileName, title) &&
           isBookmarkListNameFree(m_pBookmarkSet.get(), fileName.c_str()) &&
           createBookmarkList(m_pBookmarkSet.get(), fileName.c_str(), title) != nullptr;
}

int32_t BookPlayer::removeBookmarkList(BookmarkList* list) {
    if (!holdsList(list))
        return 0;
    // A selected list that goes no longer counts as selected.
    if (list->selected && m_pBookmarkSet->selectedListCount > 0)
        --m_pBookmarkSet->selectedListCount;
    list->selected = false;
    return removeBookmarkListFromSet(m_pBookmarkSet.get(), list);
}

int32_t BookPlayer::changeSelectionOfBookmarkList(BookmarkList* list) {
    if (!holdsList(list))
        return 0;
    list->selected = !list->selected;
    m_pBookmarkSet->selectedListCount += list->selected ? 1 : -1;
    return list->selected ? 1 : 0;
}

int32_t BookPlayer::bookmarkListNum(const BookmarkList* list) const {
    if (!m_pBookmarkSet || !list)
        return 0;
    int32_t number = 1;
    for (const BookmarkList* l = m_pBookmarkSet->firstList; l; l = l->next, ++number)
        if (l == list)
            return number;
    return 0;
}

int32_t BookPlayer::addToBookmarkList(BookmarkList* list, Bookmark* bookmark) {
    if (!holdsList(list) || !holdsBookmark(bookmark) || isBookmarkInList(list, bookmark))
        return 0;
    return insertBookmarkListMember(list, nullptr, bookmark);
}

int32_t BookPlayer::removeFromBookmarkList(BookmarkList* list, Bookmark* bookmark) {
    if (!holdsList(list) || !holdsBookmark(bookmark) || !isBookmarkInList(list, bookmark))
        return 0;
    return removeBookmarkListMember(list, bookmark);
}

}  // namespace faroven
