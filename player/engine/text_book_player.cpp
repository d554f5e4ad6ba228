// The plain-text player's slots: opening, characters, counters, moves by count and by unit,
// time, phrase, searches and positions.
// Chunked reading and the bookmark side are the base player's.
#include "player/engine/text_book_player.h"

#include <algorithm>

#include "VStrings"
#include "player/engine/book_host.h"
#include "player/engine/player_settings.h"

namespace faroven {

TextBookPlayer::TextBookPlayer(const char16_t* folder, const char16_t* fileName,
                               const char16_t* bookmarkFileName)
    : BookPlayer(BookKind::Text, folder, fileName, bookmarkFileName) {
    m_currentPosition.fileIndex = 0;
    m_currentPosition.itemIndex = -1;
}

TextBookPlayer::~TextBookPlayer() {
    TextBookPlayer::closeBookData();
}

void TextBookPlayer::closeBookData() {
    m_file.close();
    m_opened = false;
    m_textLength = 0;
    m_currentPosition.charIndex = 0;
    m_unitLength = 0;
    m_unitOffset = 0;
}

std::u16string TextBookPlayer::filePath() const {
    return joinPath(m_bookFolder, m_documentName);
}

int32_t TextBookPlayer::getCharAhead(char16_t& out, uint32_t ahead) {
    return getCharAt(out, uint32_t(getCurrentCharIndex()) + ahead);
}

int32_t TextBookPlayer::getCharAt(char16_t& out, uint32_t index) {
    if (!isValidCharIndex(index))
        return kEventNotOffered;
    return m_file.charAt(index, out);
}

void TextBookPlayer::storeLastBookPath() {
    playerSettings().setLastTextBook(filePath().c_str());
}

bool TextBookPlayer::isAtEndOfBook() {
    return uint32_t(getCurrentCharIndex()) >= getTextLength();
}

int32_t TextBookPlayer::openBook(const char16_t* recordingsName) {
    if (m_bookFolder.empty() || !loadBookmarkSet(recordingsName))
        return kEventOpenFailed;
    if (m_file.open(filePath().c_str()) != 0)
        return kEventOpenFailed;
    m_opened = true;
    m_textLength = m_file.length();
    m_currentPosition.charIndex = 0;
    m_unitLength = kReadOn;
    m_unitOffset = 0;
    return kEventDone;
}

int32_t TextBookPlayer::playFromCurrentPosition() {
    if (hostIsReadingSpeaking() || isChunkPending())
        return kEventDone;
    const int32_t result = readNextTextChunk();
    return result;
}

int32_t TextBookPlayer::getCurrentHeadingNum() {
    return getCurrentCharIndex() / int32_t(kCharsPerHeading) + 1;
}

int32_t TextBookPlayer::getHeadingsCount() {
    return int32_t(getTextLength() / kCharsPerHeading + 1);
}

int32_t TextBookPlayer::getCurrentPageNum() {
    return getCurrentCharIndex() / int32_t(kCharsPerPage) + 1;
}

int32_t TextBookPlayer::getPagesCount() {
    return int32_t(getTextLength() / kCharsPerPage + 1);
}

bool TextBookPlayer::isNavigationModeAvailable(int32_t mode) {
    return mode == 2 || mode == 4 || mode == 5 || mode == 6 || mode == 7 || mode == 9;
}

int32_t TextBookPlayer::moveToBegin(bool play) {
    setCurrentCharIndex(0);
    m_unitOffset = 0;
    const bool empty = getTextLength() == 0;
    m_unitLength = (empty || !play) ? 0 : kReadOn;
    return empty ? kEventEndReached : kEventBeginReached;
}

int32_t TextBookPlayer::moveToEnd() {
    moveToTextEnd();
    m_unitLength = 0;
    m_unitOffset = 0;
    return kEventEndReached;
}

int32_t TextBookPlayer::prevHeading(int32_t) {
    return moveBackBy(kCharsPerHeading, kReadOn);
}

int32_t TextBookPlayer::nextHeading(int32_t) {
    return moveForwardBy(kCharsPerHeading, kReadOn);
}

int32_t TextBookPlayer::firstHeading() {
    moveToChar(0);
    return kEventBeginReached;
}

int32_t TextBookPlayer::lastHeading() {
    const uint32_t length = getTextLength();
    moveToChar(length > kCharsPerHeading ? length - kCharsPerHeading : 0);
    return kEventDone;
}

int32_t TextBookPlayer::headingByNum(int32_t number) {
    return moveToChar(uint64_t(std::max(number, 1) - 1) * kCharsPerHeading);
}

int32_t TextBookPlayer::prevPage() {
    return moveBackBy(kCharsPerPage, kReadOn);
}

int32_t TextBookPlayer::nextPage() {
    return moveForwardBy(kCharsPerPage, kReadOn);
}

int32_t TextBookPlayer::pageByNum(int32_t number) {
    return moveToChar(uint64_t(std::max(number, 1) - 1) * kCharsPerPage);
}

int32_t TextBookPlayer::prevParagraph() {
    return findUnit(false, kParagraphUnit);
}
int32_t TextBookPlayer::nextParagraph() {
    return findUnit(true, kParagraphUnit);
}
int32_t TextBookPlayer::prevFifthParagraph() {
    return findUnit(false, kFifthParagraphUnit);
}
int32_t TextBookPlayer::nextFifthParagraph() {
    return findUnit(true, kFifthParagraphUnit);
}
int32_t TextBookPlayer::prevSentence() {
    return findUnit(false, kSentenceUnit);
}
int32_t TextBookPlayer::nextSentence() {
    return findUnit(true, kSentenceUnit);
}
int32_t TextBookPlayer::prevFifthSentence() {
    return findUnit(false, kFifthSentenceUnit);
}
int32_t TextBookPlayer::nextFifthSentence() {
    return findUnit(true, kFifthSentenceUnit);
}
int32_t TextBookPlayer::prevWord() {
    return findUnit(false, kWordUnit);
}
int32_t TextBookPlayer::nextWord() {
    return findUnit(true, kWordUnit);
}

int32_t TextBookPlayer::prevCharacter() {
    return moveBackBy(1, 1);
}

int32_t TextBookPlayer::nextCharacter() {
    return moveForwardBy(1, 1);
}

int32_t TextBookPlayer::rewindBackward(int32_t, int32_t textStep) {
    return moveBackBy(uint64_t(std::max(textStep, 0)), kReadOn);
}

int32_t TextBookPlayer::rewindForward(int32_t, int32_t textStep) {
    return moveForwardBy(uint64_t(std::max(textStep, 0)), kReadOn);
}

int32_t TextBookPlayer::moveToTimePosition(int32_t ms) {
    return moveToChar(uint64_t(std::max(ms, 0) / 1000) * kCharsPerSecond);
}

int32_t TextBookPlayer::playCurrentPhrase() {
    return takePhraseAtCurrentChar();
}

int32_t TextBookPlayer::findTextForward(const char16_t* text, bool ignoreCase) {
    return findInTextForward(text, ignoreCase);
}

int32_t TextBookPlayer::findTextBackward(const char16_t* text, bool ignoreCase) {
    return findInTextBackward(text, ignoreCase);
}

int32_t TextBookPlayer::getTotalTime() {
    return int32_t(getTextLength() / kCharsPerSecond) * 1000;
}

int32_t TextBookPlayer::getCurrentTime() {
    return getCurrentCharIndex() / kCharsPerSecond * 1000;
}

int32_t TextBookPlayer::getTimeOfPosition(const BookmarkPosition* position, int32_t* ms) {
    if (!position || !isBookmarkPositionValid(position) || position->charIndex < 0)
        return kEventBadPosition;
    BookmarkPosition copy;
    copy.fileIndex = position->fileIndex;
    if (!normalizePosition(&copy))
        return kEventBadPosition;
    if (ms)
        *ms = position->charIndex / kCharsPerSecond * 1000;
    return kEventDone;
}

int32_t TextBookPlayer::normalizePosition(BookmarkPosition* position) {
    if (position && position->fileIndex < 0)
        position->fileIndex = 0;
    return 1;
}

int32_t TextBookPlayer::updateCurrentPosition() {
    if (!isBookLoaded())
        return 0;
    if (isAtEndOfBook())
        return 1;
    m_currentPosition.fileIndex = 0;
    m_currentPosition.itemIndex = -1;
    m_currentPosition.charIndex = getCurrentCharIndex();
    return 1;
}

int32_t TextBookPlayer::getCurrentPosition(BookmarkPosition* position) {
    if (!position || !isBookLoaded() || isAtEndOfBook())
        return 0;
    position->src = filePath();
    position->fileIndex = 0;
    position->itemIndex = -1;
    position->charIndex = getCurrentCharIndex();
    return 1;
}

int32_t TextBookPlayer::moveToPosition(const BookmarkPosition* position) {
    if (!position)
        return kEventBadPosition;
    if (!isBookmarkPositionValid(position))
        return moveToEnd();
    // A stored place the text does not reach (another copy of the book) cannot be used.
    if (position->charIndex < 0 || uint32_t(position->charIndex) > getTextLength())
        return kEventBadPosition;
    m_pendingCharIndex = position->charIndex;
    m_unitLength = 0;
    m_unitOffset = 0;
    return kEventDone;
}

int32_t TextBookPlayer::revertPendingPosition() {
    setCurrentCharIndex(getCurrentCharIndex());
    m_pendingCharIndex = -1;
    m_unitLength = kReadOn;
    m_unitOffset = 0;
    return kEventDone;
}

}  // namespace faroven
