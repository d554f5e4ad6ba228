// The DAISY player's phrase and searches, and its positions: the current one, its time,
// normalising a stored one and moving to it.
// Resolving is daisy_player.cpp's, clips daisy_player_clips.cpp's.
#include <algorithm>
#include <cstdio>

#include "VStrings"
#include "player/documents/smil_document.h"
#include "player/documents/smil_elements.h"
#include "player/documents/smil_navigation.h"
#include "player/documents/xhtml_document.h"
#include "player/engine/daisy_player.h"

namespace faroven {

// Phrases are taken at the character cursor in text mode only; audio mode reports done and leaves
// the cursor alone.
int32_t DaisyPlayer::playCurrentPhrase() {
    return isAudioPlayingMode() ? kEventDone : takePhraseAtCurrentChar();
}

int32_t DaisyPlayer::findTextBackward(const char16_t* text, bool ignoreCase) {
    return isAudioPlayingMode() ? kEventTextNotFound : findInTextBackward(text, ignoreCase);
}

int32_t DaisyPlayer::findTextForward(const char16_t* text, bool ignoreCase) {
    // This has to come before the audio branch: findInAudio takes a std::u16string, which must not
    // be built from a null pointer, and an empty string would match the first target that has
    // text.
    if (!text || !*text)
        return kEventTextNotFound;
    return isAudioPlayingMode() ? findInAudio(text) : findInTextForward(text, ignoreCase);
}

// From the current text on, the first text whose target holds `text` becomes current (0); a
// failed step restores the cursor and gives its code.
int32_t DaisyPlayer::findInAudio(const std::u16string& text) {
    XhtmlTextElement* item = m_currentItem;
    SmilDocument* smil = m_currentSmil;
    SmilText* current = m_currentText;
    SmilAudio* audio = m_currentAudio;
    const bool atEnd = m_atEnd;
    for (;;) {
        // Stepping before testing leaves the starting text out, so a repeated search goes on to
        // the next match instead of stopping on the same one. A failed step is also the sole way
        // out without a match.
        const int32_t result = stepClipForward();
        if (result != kEventDone) {
            m_currentItem = item;
            m_currentSmil = smil;
            m_currentText = current;
            m_atEnd = atEnd;
            if (audio)
                selectAudio(audio);
            return result;
        }
        if (m_currentText == current)
            continue;  // another clip of the same text
        current = m_currentText;
        XhtmlDocument* holder = nullptr;
        // A text whose target can't be resolved is passed over and doesn't end the search.
        if (resolveTarget(m_currentText, &holder) != kEventDone || !m_currentTarget)
            continue;
        // Each target is searched by itself with an exact, case-sensitive comparison, so words
        // that run over from one target into the next are not found.
        const char16_t* found = getSubtreeText(holder, m_currentTarget);
        if (found && std::u16string(found).find(text) != std::u16string::npos)
            return kEventDone;
    }
}

// ---- Positions

int32_t DaisyPlayer::getCurrentItemIndex() {
    // A pending index of 0 or more hides the engine's position, even one just stored by
    // setCurrentItemIndex.
    return m_pendingItemIndex >= 0 ? m_pendingItemIndex : m_enginePosition.load();
}

void DaisyPlayer::setCurrentItemIndex(int32_t valueMs) {
    m_enginePosition = valueMs;
}

// Changes nothing but fileIndex, and returns nonzero when that index can be used on m_smilFiles.
int32_t DaisyPlayer::normalizePosition(BookmarkPosition* position) {
    if (!position)
        return 0;
    // The stored name decides: a book whose SMIL files changed since keeps no index.
    if (position->src) {
        // Cleared first so that a name no longer listed can't keep its old index. A file saved as
        // index 3 and now listed at 5 gets 5; without a stored name, the index is kept and just
        // range-checked below.
        position->fileIndex = -1;
        for (uint32_t i = 0; i < m_smilFiles.count; ++i) {
            if (compareNoCase(m_smilFiles.names[i], position->src->c_str()) == 0) {
                position->fileIndex = static_cast<int32_t>(i);
                break;
            }
        }
    }
    // A place in the text read named by the NCC (as older text-mode places were): the SMIL
    // file of the item read there.
    if (position->fileIndex < 0 && position->charIndex >= 0 &&
        (!position->src || compareNoCase(position->src->c_str(), m_documentName.c_str()) == 0))
        position->fileIndex = smilFileAtChar(uint32_t(position->charIndex));
    return position->fileIndex >= 0 && uint32_t(position->fileIndex) < m_smilFiles.count;
}

// Text mode writes m_currentPosition directly, while audio mode fills the cached pair that
// takeCachedPosition copies over later. Returns 0 with nothing changed when no book is loaded or
// it is at its end.
int32_t DaisyPlayer::updateCurrentPosition() {
    if (!isBookLoaded() || isAtEndOfBook())
        return 0;
    if (!isAudioPlayingMode()) {
        m_currentPosition.fileIndex = smilFileAtChar(uint32_t(getCurrentCharIndex()));
        m_currentPosition.itemIndex = -1;
        m_currentPosition.charIndex = getCurrentCharIndex();
        return 1;
    }
    // Atomics only: this runs on the engine's thread. (A move to a position plays at once, so
    // this player never holds a pending item index.)
    m_cachedFileIndex = m_clipFileIndex.load();
    // Converts a time in the audio file to the SMIL file's time line. For a clip at 60000 on the
    // time line that begins at 5000 in its file, an engine position of 7500 gives 60000 + 7500 -
    // 5000 = 62500.
    m_cachedTime = m_clipOffset + m_enginePosition - m_clipBegin;
    return 1;
}

void DaisyPlayer::takeCachedPosition() {
    m_currentPosition.fileIndex = m_cachedFileIndex;
    m_currentPosition.itemIndex = m_cachedTime;
}

int32_t DaisyPlayer::getCurrentPosition(BookmarkPosition* position) {
    if (!position || !isBookLoaded() || isAtEndOfBook())
        return 0;
    if (!isAudioPlayingMode()) {
        if (textPosition(position))
            return 1;
        // With no par to tie it to, the place is the text document's name and a character.
        // normalizePosition recognises that name and finds the SMIL file from charIndex, so the 0
        // below is a mere filler.
        position->src = m_documentName;
        position->fileIndex = 0;
        position->itemIndex = -1;
        position->charIndex = getCurrentCharIndex();
        return 1;
    }
    if (!m_currentAudio || !m_currentSmil)
        return 0;
    const char16_t* src = getSmilDocNumber(m_currentSmil);
    const int32_t at = enginePositionInClip();
    position->src = src;
    // The fragment keeps the time in the audio file, while itemIndex keeps it on the time line:
    // with a clip at 60000 that begins at 5000, 7500 is stored as "#7500" and 62500.
    position->fragment = std::u16string(getSmilAudioSrc(m_currentAudio)) + u'#' +
                         numberToTcs(static_cast<int32_t>(at));
    position->fileIndex = smilFileIndex(src);
    position->itemIndex =
        getSmilAudioOffset2(m_currentAudio) + at - getSmilClipBegin(m_currentAudio);
    // A negative charIndex marks a place heard; moveToPosition then looks up the character from
    // itemIndex in text mode.
    position->charIndex = -1;
    return 1;
}

int32_t DaisyPlayer::getTimeOfPosition(const BookmarkPosition* position, int32_t* ms) {
    if (!position || !isBookmarkPositionValid(position))
        return kEventBadPosition;
    // Normalising overwrites fileIndex, so it works on a copy and the caller's position stays as
    // it was.
    BookmarkPosition copy;
    copy.src = position->src;
    copy.fileIndex = position->fileIndex;
    if (!normalizePosition(&copy))
        return kEventBadPosition;
    // A null ms makes this a plain check that the position belongs to the book.
    if (!ms)
        return kEventDone;
    if (!bookHasTime()) {
        *ms = charsTime(std::max(position->charIndex, 0));
        return kEventDone;
    }
    // A place read has no time of its own and takes the start of its par's clip, so characters of
    // the same par share one time.
    if (position->itemIndex < 0 && position->charIndex >= 0) {
        const ParInText par = parAtChar(uint32_t(position->charIndex));
        *ms = par.text ? timeOfPar(par) : 0;
        return kEventDone;
    }
    // Time in the book is the time elapsed before this file plus the place on its time line:
    // 600000 + 62500 = 662500. Negative values count as 0.
    SmilDocument* document = smilDocumentOf(m_smilFiles.names[copy.fileIndex]);
    if (!document)
        return kEventSmilNotOpened;
    *ms = std::max(getSmilDocTotalElapsed(document), 0) + std::max(position->itemIndex, 0);
    return kEventDone;
}

// The clip of the current SMIL document whose time line holds `timelineMs` becomes current;
// its start in its file, or -1 when no clip holds it.
int32_t DaisyPlayer::selectClipAt(int32_t timelineMs) {
    for (SmilAudio* audio = getFirstSmilAudioElement(m_currentSmil); audio;
         audio = getNextSmilAudioElement(audio)) {
        const int32_t offset = getSmilAudioOffset2(audio);
        const int32_t length = getSmilClipEnd(audio) - getSmilClipBegin(audio);
        // The end is exclusive, so a time where two clips meet belongs to the later one. An empty
        // clip counts as 1 long, or it could never hold even its own start.
        if (timelineMs >= offset && timelineMs < offset + std::max(length, 1)) {
            selectAudio(audio);
            // The reverse of the sum in updateCurrentPosition: 62500 in a clip at 60000 that
            // begins at 5000 gives 7500.
            return getSmilClipBegin(audio) + (timelineMs - offset);
        }
    }
    return -1;
}

int32_t DaisyPlayer::moveToPosition(const BookmarkPosition* position) {
    if (!position)
        return kEventBadPosition;
    // A position that is given but not valid leads to the end of the book, whereas a null one is
    // an error.
    if (!isBookmarkPositionValid(position))
        return moveToEnd();
    BookmarkPosition copy;
    copy.src = position->src;
    copy.fileIndex = position->fileIndex;
    if (!normalizePosition(&copy))
        return kEventBadPosition;
    const char16_t* smilFile = m_smilFiles.names[copy.fileIndex];
    if (!isAudioPlayingMode()) {
        int32_t index = position->charIndex;
        if (index < 0) {  // a place heard: the text of its par
            SmilDocument* document = smilDocumentOf(smilFile);
            if (!document || !indexTextPlaces())
                return kEventBadPosition;
            // Gives -1 when the par's text is not in the document being read, which the range
            // check below turns into kEventBadPosition.
            index = textStartOf(textAtTimeLine(document, position->itemIndex));
        }
        // An index equal to the text length is accepted: it is the end of the text.
        if (index < 0 || uint32_t(index) > getTextLength())
            return kEventBadPosition;
        m_pendingCharIndex = index;
        m_unitLength = m_unitOffset = 0;
        // placeAtChar prefers the item last landed on when asked for that same character, so the
        // mark must go or this move could inherit an item it never chose.
        m_landedPlace = m_landedChar = -1;
        return kEventDone;
    }
    if (position->itemIndex < 0 && position->charIndex >= 0) {  // a place read: its par's clip
        const ParInText par = parAtChar(uint32_t(position->charIndex));
        SmilAudio* audio = par.text ? getTextElementAudio(par.text) : nullptr;
        // Checked before any cursor field is set, so a par without a clip leaves the current place
        // untouched.
        if (!audio)
            return kEventBadPosition;
        m_currentItem = par.item;
        m_currentSmil = par.smil;
        m_atEnd = false;
        selectAudio(audio);
        return playClip(m_currentAudio, -1);
    }
    XhtmlTextElement* item = getFirstNccItem(m_ncc);
    // This compares pointers, not characters: an item matches when it holds the very pointer kept
    // in m_smilFiles.names.
    while (item && getNccItemSmilFile(item) != smilFile)
        item = getNextNccItem(item);
    if (!item)
        return kEventBadPosition;
    // Must precede selectClipAt, which scans the clips of m_currentSmil.
    const int32_t result = resolveItem(item);
    if (result != kEventDone)
        return result;
    if (position->itemIndex >= 0) {
        const int32_t start = selectClipAt(position->itemIndex);
        // A time that falls in no clip is not an error; the item just resolved is played instead.
        if (start >= 0)
            return playClip(m_currentAudio, start);
    }
    return playClip(m_currentAudio, -1);
}

int32_t DaisyPlayer::revertPendingPosition() {
    if (!isAudioPlayingMode()) {
        setCurrentCharIndex(getCurrentCharIndex());
        m_pendingCharIndex = -1;
        m_unitLength = kReadOn;
        m_unitOffset = 0;
        return kEventDone;
    }
    // With the pending index gone, getCurrentItemIndex reports the engine's position again.
    m_pendingItemIndex = -1;
    return kEventDone;
}

}  // namespace faroven
