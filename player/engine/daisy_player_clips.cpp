// The DAISY player in audio mode: playing a clip, stepping from clip to clip across SMIL files,
// playing on, the heading, page and paragraph moves, rewinds and a time in the book.
// Resolving items is daisy_player.cpp's; the engine is reached through the base's playClipAt.
#include <algorithm>

#include "platform/storage/files.h"
#include "player/documents/smil_document.h"
#include "player/documents/smil_elements.h"
#include "player/documents/smil_navigation.h"
#include "player/documents/xhtml_document.h"
#include "player/engine/book_host.h"
#include "player/engine/daisy_player.h"
#include "player/engine/engine_driving.h"
#include "player/engine/player_settings.h"
#include "player/engine/text_units.h"

namespace faroven {

int32_t DaisyPlayer::playClip(SmilAudio* audio, int32_t startMs) {
    endClipText();
    const char16_t* file = getSmilAudioSrc(audio);
    if (!file)
        return kEventPlayFailed;
    const int32_t start = startMs >= 0 ? startMs : getSmilClipBegin(audio);
    if (start < 0)
        return kEventPlayFailed;
    m_enginePosition = start;
    const int32_t played = playClipAt(file, start);
    if (played != kEventPlayFailed)
        return played;
    const bool firstRefusal = m_refusedClipFiles.insert(file).second;
    // A book whose audio is missing is still read: each par from its text, as text mode reads.
    const bool missing = platform::fileAttributes(joinPath(m_bookFolder, file).c_str()) ==
                         platform::kInvalidAttributes;
    if (missing && startClipText(audio)) {
        // Nothing of the file played before may sound on under the text.
        if (bookEngineHooks().pause)
            bookEngineHooks().pause();
        return firstRefusal ? kEventClipReadAsText : kEventDone;
    }
    return firstRefusal ? kEventPlayFailed : kEventUnitFinished;
}

bool DaisyPlayer::startClipText(SmilAudio* audio) {
    SmilText* text = getAudioTextElement(audio);
    if (!text)
        text = m_currentText;
    XhtmlDocument* holder = nullptr;
    XmlElementBase* target = nullptr;
    std::u16string words;
    if (!text || findTarget(text, &holder, &target) != kEventDone ||
        !gatherSubtreeText(holder, target, words) ||
        words.find_first_not_of(u" \t\r\n") == std::u16string::npos)
        return false;
    m_clipText.text = text;
    m_clipText.words = std::move(words);
    m_clipText.offset = m_clipText.chunkStart = 0;
    return true;
}

void DaisyPlayer::endClipText() {
    if (!m_clipText.text)
        return;
    m_clipText = ClipText{};
    chunkSpeechGate().cancel();
    hostStopReadingSpeech();
}

int32_t DaisyPlayer::readClipText() {
    if (hostIsReadingSpeaking() || isChunkPending())
        return kEventDone;
    const std::u16string& words = m_clipText.words;
    const TextCharReader reader = [&words](uint32_t index, char16_t& out) {
        if (index >= words.size())
            return int32_t(kEventNotOffered);
        out = words[index] ? words[index] : u' ';
        return int32_t(kEventDone);
    };
    const uint32_t start = m_clipText.offset;
    const int32_t spoken =
        speakChunkOf(reader, 0, static_cast<uint32_t>(words.size()), m_clipText.offset);
    if (spoken == kEventDone) {
        m_clipText.chunkStart = start;
        return kEventDone;
    }
    // Read to its end: on with the next par, whose clip may play again.
    SmilText* read = m_clipText.text;
    m_clipText = ClipText{};
    int32_t result = kEventDone;
    do
        result = stepClipForward();
    while (result == kEventDone && m_currentText == read);
    return result != kEventDone ? result : playClip(m_currentAudio, -1);
}

// The next item after (before) `item` whose SMIL file differs from its own.
XhtmlTextElement* DaisyPlayer::itemOfOtherFile(XhtmlTextElement* item, bool forward) const {
    const char16_t* file = getNccItemSmilFile(item);
    do
        item = forward ? getNextNccItem(item) : getPrevNccItem(item);
    while (item && getNccItemSmilFile(item) == file);
    return item;
}

int32_t DaisyPlayer::stepClipForward() {
    if (SmilAudio* next = getNextSmilAudioElement(m_currentAudio)) {
        selectAudio(next);
        return kEventDone;
    }
    XhtmlTextElement* item = itemOfOtherFile(m_currentItem, true);
    while (item) {
        const int32_t result = resolveItem(item);
        if (result != kEventDone || m_currentAudio)
            return result;
        item = itemOfOtherFile(item, true);  // a SMIL file without clips is passed
    }
    m_currentItem = getLastNccItem(m_ncc);
    clearElements();
    m_atEnd = true;
    return kEventEndReached;
}

int32_t DaisyPlayer::stepClipBackward() {
    if (m_atEnd) {  // the last clip of the last item
        const int32_t result = resolveItem(getLastNccItem(m_ncc));
        if (result != kEventDone)
            return result;
        if (SmilAudio* last = getLastSmilAudioElement(m_currentSmil))
            selectAudio(last);
        return kEventDone;
    }
    if (SmilAudio* previous = getPrevSmilAudioElement(m_currentAudio)) {
        selectAudio(previous);
        return kEventDone;
    }
    for (XhtmlTextElement* item = itemOfOtherFile(m_currentItem, false); item;
         item = itemOfOtherFile(item, false)) {
        const int32_t result = resolveItem(item);
        if (result != kEventDone)
            return result;
        if (SmilAudio* last = getLastSmilAudioElement(m_currentSmil)) {
            selectAudio(last);
            return kEventDone;
        }
    }
    const int32_t result = resolveItem(getFirstNccItem(m_ncc));
    return result != kEventDone ? result : kEventBeginReached;
}

int32_t DaisyPlayer::playOn() {
    if (!m_currentAudio)
        return m_atEnd ? kEventEndReached : kEventDone;
    if (isEnginePlaying()) {
        // A fast tempo may pass several short clips between two looks: all are stepped over.
        const int32_t position = m_enginePosition.load();
        while (m_currentAudio && position >= getSmilClipEnd(m_currentAudio)) {
            SmilAudio* last = m_currentAudio;
            const int32_t result = stepClipForward();
            if (result != kEventDone) {
                // The book ends with its last clip, not with the rest of that clip's file.
                if (bookEngineHooks().pause)
                    bookEngineHooks().pause();
                return result;
            }
            // Only a clip of the same file that begins where the last ended plays on: any
            // other start would skip or repeat audio.
            const bool sameFile = getSmilAudioSrc(last) == getSmilAudioSrc(m_currentAudio);
            const int32_t gap = getSmilClipBegin(m_currentAudio) - getSmilClipEnd(last);
            if (!sameFile || gap < -kPlayOnGapMs || gap > kPlayOnGapMs)
                return playClip(m_currentAudio, -1);
        }
        return kEventDone;
    }
    // The next clip is taken only when it plays: a missing file keeps the place it was at.
    XhtmlTextElement* item = m_currentItem;
    SmilDocument* smil = m_currentSmil;
    SmilAudio* audio = m_currentAudio;
    const int32_t result = stepClipForward();
    if (result != kEventDone)
        return result;
    const int32_t played = playClip(m_currentAudio, -1);
    if (played != kEventDone && played != kEventClipReadAsText) {
        m_currentItem = item;
        m_currentSmil = smil;
        m_atEnd = false;
        selectAudio(audio);
        m_enginePosition = getSmilClipBegin(audio);
    }
    return played;
}

int32_t DaisyPlayer::playFromCurrentPosition() {
    if (isAudioPlayingMode()) {
        const int32_t result = m_clipText.text ? readClipText() : playOn();
        takeCachedPosition();  // for the bookmark crossings the thread looks at next
        return result;
    }
    if (hostIsReadingSpeaking() || isChunkPending())
        return kEventDone;
    return readNextTextChunk();
}

int32_t DaisyPlayer::playItem(XhtmlTextElement* item, int32_t result) {
    const int32_t resolved = resolveItem(item);
    if (resolved != kEventDone)
        return resolved;
    const int32_t played = playClip(m_currentAudio, -1);
    return played != kEventDone ? played : result;
}

// ---- Begin and end

int32_t DaisyPlayer::moveToBegin(bool play) {
    if (!isAudioPlayingMode()) {
        setCurrentCharIndex(0);
        m_unitOffset = 0;
        const bool empty = getTextLength() == 0;
        m_unitLength = (empty || !play) ? 0 : kReadOn;
        return empty ? kEventEndReached : kEventBeginReached;
    }
    const int32_t result = resolveItem(getFirstNccItem(m_ncc));
    if (result != kEventDone)
        return result;
    if (play) {
        const int32_t played = playClip(m_currentAudio, -1);
        if (played != kEventDone)
            return played;
    }
    return kEventBeginReached;
}

int32_t DaisyPlayer::moveToEnd() {
    if (!isAudioPlayingMode())
        return textEnd();
    if (!getLastNccItem(m_ncc))
        return kEventNoSmilFile;
    return audioEnd();
}

// Past the last clip of the book: the last SMIL file's end, nothing playing.
int32_t DaisyPlayer::audioEnd() {
    if (bookEngineHooks().pause)
        bookEngineHooks().pause();
    m_currentItem = getLastNccItem(m_ncc);
    if (m_smilFiles.count > 0) {
        if (SmilDocument* last = smilDocumentOf(m_smilFiles.names[m_smilFiles.count - 1]))
            m_currentSmil = last;
    }
    clearElements();
    m_atEnd = true;
    return kEventEndReached;
}

// ---- Headings and pages in audio mode

int32_t DaisyPlayer::headingBefore(XhtmlTextElement* item, int32_t level) {
    for (item = getPrevNccItem(item); item; item = getPrevNccItem(item)) {
        if (isNccHeadingUpToLevel(item, level))
            return playItem(item, kEventDone);
    }
    return playItem(getFirstNccItem(m_ncc), kEventBeginReached);
}

int32_t DaisyPlayer::prevHeading(int32_t level) {
    if (textFollowsNcc())
        return textPrevItem(true, level);
    if (!isAudioPlayingMode())
        return moveBackBy(kCharsPerHeading, kReadOn);
    XhtmlTextElement* item = m_atEnd ? getLastNccItem(m_ncc) : m_currentItem;
    if (!item)
        return kEventNoSmilFile;
    if (!m_atEnd && !isNccHeading(item)) {
        while (item && !isNccHeading(item))
            item = getPrevNccItem(item);
        if (!item)
            return playItem(getFirstNccItem(m_ncc), kEventBeginReached);
    }
    // At the end the last item itself may be the heading looked for.
    if (m_atEnd && isNccHeadingUpToLevel(item, level))
        return playItem(item, kEventDone);
    return headingBefore(item, level);
}

int32_t DaisyPlayer::nextHeading(int32_t level) {
    if (textFollowsNcc())
        return textNextItem(true, level);
    if (!isAudioPlayingMode())
        return moveForwardBy(kCharsPerHeading, kReadOn);
    if (!m_currentItem)
        return kEventNoSmilFile;
    for (XhtmlTextElement* item = m_atEnd ? nullptr : getNextNccItem(m_currentItem); item;
         item = getNextNccItem(item)) {
        if (isNccHeadingUpToLevel(item, level))
            return playItem(item, kEventDone);
    }
    return audioEnd();
}

int32_t DaisyPlayer::currentHeading() {
    if (textFollowsNcc())
        return textCurrentHeading();
    if (!isAudioPlayingMode())
        return kEventDone;
    if (!m_currentItem)
        return kEventNoSmilFile;
    if (XhtmlTextElement* heading = [this] {
            XhtmlTextElement* item = m_currentItem;
            while (item && !isNccHeading(item))
                item = getPrevNccItem(item);
            return item;
        }())
        return playItem(heading, kEventDone);
    return playItem(getFirstNccItem(m_ncc), kEventBeginReached);
}

int32_t DaisyPlayer::firstHeading() {
    if (textFollowsNcc())
        return landOnPlace(m_placeOrder.front(), kEventBeginReached);
    if (!isAudioPlayingMode()) {
        moveToChar(0);
        return kEventBeginReached;
    }
    XhtmlTextElement* item = getFirstNccItem(m_ncc);
    if (!item)
        return kEventNoSmilFile;
    return playItem(item, kEventBeginReached);
}

int32_t DaisyPlayer::lastHeading() {
    if (textFollowsNcc()) {
        for (size_t i = m_textPlaces.size(); i-- > 0;) {
            if (m_textPlaces[i].start >= 0 && isNccHeading(m_textPlaces[i].item))
                return landOnPlace(int32_t(i), kEventDone);
        }
        return landOnPlace(m_placeOrder.back(), kEventDone);
    }
    if (!isAudioPlayingMode()) {
        const uint32_t length = getTextLength();
        moveToChar(length > kCharsPerHeading ? length - kCharsPerHeading : 0);
        return kEventDone;
    }
    XhtmlTextElement* last = getLastNccItem(m_ncc);
    XhtmlTextElement* item = last;
    while (item && !isNccHeading(item))
        item = getPrevNccItem(item);
    return playItem(item ? item : last, kEventDone);
}

int32_t DaisyPlayer::headingByNum(int32_t number) {
    if (textFollowsNcc())
        return textItemByNum(true, number);
    if (!isAudioPlayingMode())
        return moveToChar(uint64_t(std::max(number, 1) - 1) * kCharsPerHeading);
    for (XhtmlTextElement* item = getFirstNccItem(m_ncc); item; item = getNextNccItem(item)) {
        if (isNccHeading(item) && getNccItemNumber(item) >= number)
            return playItem(item, kEventDone);
    }
    return audioEnd();
}

int32_t DaisyPlayer::prevPage() {
    if (textFollowsNcc() && getNccPageCount(m_ncc) > 0)
        return textPrevItem(false, 0);
    if (!isAudioPlayingMode())
        return moveBackBy(kCharsPerPage, kReadOn);
    if (getNccPageCount(m_ncc) == 0)
        return audioRewindBackward(kPageRewindMs);
    XhtmlTextElement* item = m_atEnd ? getLastNccItem(m_ncc) : m_currentItem;
    if (!item)
        return kEventNoSmilFile;
    if (!m_atEnd)
        item = getPrevNccItem(item);
    for (; item; item = getPrevNccItem(item)) {
        if (isNccPage(item))
            return playItem(item, kEventDone);
    }
    return playItem(getFirstNccItem(m_ncc), kEventBeginReached);
}

int32_t DaisyPlayer::nextPage() {
    if (textFollowsNcc() && getNccPageCount(m_ncc) > 0)
        return textNextItem(false, 0);
    if (!isAudioPlayingMode())
        return moveForwardBy(kCharsPerPage, kReadOn);
    if (getNccPageCount(m_ncc) == 0)
        return audioRewindForward(kPageRewindMs);
    if (!m_currentItem)
        return kEventNoSmilFile;
    for (XhtmlTextElement* item = m_atEnd ? nullptr : getNextNccItem(m_currentItem); item;
         item = getNextNccItem(item)) {
        if (isNccPage(item))
            return playItem(item, kEventDone);
    }
    return audioEnd();
}

int32_t DaisyPlayer::pageByNum(int32_t number) {
    if (textFollowsNcc() && getNccPageCount(m_ncc) > 0)
        return textItemByNum(false, number);
    if (!isAudioPlayingMode())
        return moveToChar(uint64_t(std::max(number, 1) - 1) * kCharsPerPage);
    for (XhtmlTextElement* item = getFirstNccItem(m_ncc); item; item = getNextNccItem(item)) {
        if (isNccPage(item) && getNccItemNumber(item) >= number)
            return playItem(item, kEventDone);
    }
    return audioEnd();
}

// ---- Clip steps

// Steps `count` clips (negative: back) and plays the clip reached from its begin.
int32_t DaisyPlayer::clipSteps(int32_t count) {
    int32_t result = kEventDone;
    for (int32_t i = 0; i < std::abs(count) && result == kEventDone; ++i)
        result = count > 0 ? stepClipForward() : stepClipBackward();
    if (result == kEventEndReached || result >= kEventOpenFailed)
        return result;
    const int32_t played = playClip(m_currentAudio, -1);
    return played != kEventDone ? played : result;
}

int32_t DaisyPlayer::prevParagraph() {
    return isAudioPlayingMode() ? clipSteps(-1) : findUnit(false, kParagraphUnit);
}
int32_t DaisyPlayer::nextParagraph() {
    return isAudioPlayingMode() ? clipSteps(1) : findUnit(true, kParagraphUnit);
}
int32_t DaisyPlayer::prevFifthParagraph() {
    return isAudioPlayingMode() ? clipSteps(-5) : findUnit(false, kFifthParagraphUnit);
}
int32_t DaisyPlayer::nextFifthParagraph() {
    return isAudioPlayingMode() ? clipSteps(5) : findUnit(true, kFifthParagraphUnit);
}
int32_t DaisyPlayer::prevSentence() {
    return isAudioPlayingMode() ? rewindBackward(7000, 500) : findUnit(false, kSentenceUnit);
}
int32_t DaisyPlayer::nextSentence() {
    return isAudioPlayingMode() ? rewindForward(7000, 500) : findUnit(true, kSentenceUnit);
}
int32_t DaisyPlayer::prevFifthSentence() {
    return isAudioPlayingMode() ? rewindBackward(35000, 2500) : findUnit(false, kFifthSentenceUnit);
}
int32_t DaisyPlayer::nextFifthSentence() {
    return isAudioPlayingMode() ? rewindForward(35000, 2500) : findUnit(true, kFifthSentenceUnit);
}
int32_t DaisyPlayer::prevWord() {
    return isAudioPlayingMode() ? rewindBackward(3000, 50) : findUnit(false, kWordUnit);
}
int32_t DaisyPlayer::nextWord() {
    return isAudioPlayingMode() ? rewindForward(3000, 50) : findUnit(true, kWordUnit);
}
int32_t DaisyPlayer::prevCharacter() {
    return isAudioPlayingMode() ? rewindBackward(1000, 1) : moveBackBy(1, 1);
}
int32_t DaisyPlayer::nextCharacter() {
    return isAudioPlayingMode() ? rewindForward(1000, 1) : moveForwardBy(1, 1);
}

// ---- Rewinds and times

int32_t DaisyPlayer::enginePositionInClip() {
    const int32_t begin = getSmilClipBegin(m_currentAudio);
    const int32_t end = std::max(begin, getSmilClipEnd(m_currentAudio));
    return std::clamp(getCurrentItemIndex(), begin, end);
}

int32_t DaisyPlayer::audioRewindBackward(int32_t stepMs) {
    if (m_atEnd && stepClipBackward() != kEventDone)
        return kEventEndReached;
    if (!m_currentAudio)
        return kEventNoSmilElement;
    const int32_t position = enginePositionInClip();
    int64_t remaining =
        int64_t{std::max(stepMs, 0)} - (position - getSmilClipBegin(m_currentAudio));
    if (remaining <= 0)
        return playClip(m_currentAudio, position - std::max(stepMs, 0));
    for (;;) {
        SmilAudio* before = m_currentAudio;
        const int32_t result = stepClipBackward();
        if (result == kEventBeginReached || m_currentAudio == before) {
            // The book's start: its first clip's file from its very beginning.
            const int32_t played = m_currentAudio ? playClip(m_currentAudio, 0) : kEventPlayFailed;
            return played != kEventDone ? played : kEventBeginReached;
        }
        if (result != kEventDone)
            return result;
        const int32_t length = getSmilClipEnd(m_currentAudio) - getSmilClipBegin(m_currentAudio);
        if (remaining <= length)
            return playClip(m_currentAudio, getSmilClipEnd(m_currentAudio) - int32_t(remaining));
        remaining -= std::max(length, 0);
    }
}

int32_t DaisyPlayer::audioRewindForward(int32_t stepMs) {
    if (m_atEnd)
        return kEventEndReached;
    if (!m_currentAudio)
        return kEventNoSmilElement;
    const int32_t position = enginePositionInClip();
    int64_t remaining = int64_t{std::max(stepMs, 0)} - (getSmilClipEnd(m_currentAudio) - position);
    if (remaining < 0)
        return playClip(m_currentAudio, position + std::max(stepMs, 0));
    for (;;) {
        const int32_t result = stepClipForward();
        if (result != kEventDone)
            return result;
        const int32_t length = getSmilClipEnd(m_currentAudio) - getSmilClipBegin(m_currentAudio);
        if (remaining < length)
            return playClip(m_currentAudio, getSmilClipBegin(m_currentAudio) + int32_t(remaining));
        remaining -= std::max(length, 0);
    }
}

int32_t DaisyPlayer::rewindBackward(int32_t audioStep, int32_t textStep) {
    if (!isAudioPlayingMode())
        return moveBackBy(uint64_t(std::max(textStep, 0)), kReadOn);
    return audioRewindBackward(audioStep);
}

int32_t DaisyPlayer::rewindForward(int32_t audioStep, int32_t textStep) {
    if (!isAudioPlayingMode())
        return moveForwardBy(uint64_t(std::max(textStep, 0)), kReadOn);
    return audioRewindForward(audioStep);
}

// Plays the clip holding `ms` of the book's time, counted in whole clips from the first.
int32_t DaisyPlayer::playTimeInBook(int64_t ms) {
    int32_t result = resolveItem(getFirstNccItem(m_ncc));
    if (result != kEventDone)
        return result;
    int64_t remaining = std::max<int64_t>(ms, 0);
    for (;;) {
        const int32_t length = getSmilClipEnd(m_currentAudio) - getSmilClipBegin(m_currentAudio);
        if (remaining < length)
            return playClip(m_currentAudio, getSmilClipBegin(m_currentAudio) + int32_t(remaining));
        remaining -= std::max(length, 0);
        result = stepClipForward();
        if (result != kEventDone)
            return result;
    }
}

int32_t DaisyPlayer::moveToTimePosition(int32_t ms) {
    if (isAudioPlayingMode())
        return playTimeInBook(ms);
    return textTimePosition(ms);
}

int32_t DaisyPlayer::getCurrentTime() {
    if (!isAudioPlayingMode())
        return textCurrentTime();
    if (!m_currentSmil)
        return 0;
    int64_t time = std::max(getSmilDocTotalElapsed(m_currentSmil), 0);
    if (m_currentAudio)
        time += getSmilAudioOffset2(m_currentAudio) + enginePositionInClip() -
                getSmilClipBegin(m_currentAudio);
    else
        time += getSmilDocDuration(m_currentSmil);
    return int32_t(std::clamp<int64_t>(time, 0, INT32_MAX));
}

}  // namespace faroven
