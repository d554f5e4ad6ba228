// The DAISY player in text mode: the NCC's headings and pages land on their own text in the
// text read (each item's SMIL text, the element its fragment names), the counters are the NCC's,
// and a place in the text is tied to its par, so the time, the other mode and a saved place
// find the same spot. Audio mode is daisy_player_clips.cpp's.
#include <algorithm>

#include "player/documents/smil_document.h"
#include "player/documents/smil_elements.h"
#include "player/documents/smil_navigation.h"
#include "player/documents/xhtml_document.h"
#include "player/engine/daisy_player.h"
#include "player/engine/text_book_player.h"

namespace faroven {

int32_t DaisyPlayer::textStartOf(SmilText* text) {
    XhtmlDocument* holder = nullptr;
    XmlElementBase* target = nullptr;
    if (!text || findTarget(text, &holder, &target) != kEventDone || holder != m_textDocument)
        return -1;
    if (m_offsets.document() != m_textDocument)
        m_offsets.build(m_textDocument);
    return m_offsets.startOf(target);
}

bool DaisyPlayer::indexTextPlaces() {
    if (m_placesIndexed && m_offsets.document() == m_textDocument)
        return !m_placeOrder.empty();
    m_placesIndexed = true;
    m_textPlaces.clear();
    m_placeOrder.clear();
    m_landedPlace = m_landedChar = -1;
    m_offsets.build(m_textDocument);
    for (XhtmlTextElement* item = getFirstNccItem(m_ncc); item; item = getNextNccItem(item)) {
        int32_t start = -1;
        if (const char16_t* file = getNccItemSmilFile(item); file && smilDocumentOf(file))
            start = textStartOf(static_cast<SmilText*>(getNccItemSmilTarget(item)));
        if (start >= 0)
            m_placeOrder.push_back(int32_t(m_textPlaces.size()));
        m_textPlaces.push_back({item, start});
    }
    std::stable_sort(m_placeOrder.begin(), m_placeOrder.end(), [this](int32_t a, int32_t b) {
        return m_textPlaces[size_t(a)].start < m_textPlaces[size_t(b)].start;
    });
    return !m_placeOrder.empty();
}

int32_t DaisyPlayer::placeAtChar(uint32_t index) const {
    if (m_landedPlace >= 0 && int64_t(index) == m_landedChar)
        return m_landedPlace;
    // The last item (in NCC order among equals) that starts at or before the character.
    const auto after = std::upper_bound(
        m_placeOrder.begin(), m_placeOrder.end(), int64_t(index),
        [this](int64_t at, int32_t place) { return at < m_textPlaces[size_t(place)].start; });
    // Before the first item (blanks ahead of it) counts as that item, as in audio mode.
    if (after == m_placeOrder.begin())
        return m_placeOrder.empty() ? -1 : m_placeOrder.front();
    return *(after - 1);
}

int32_t DaisyPlayer::landOnPlace(int32_t place, int32_t result) {
    const int32_t moved = moveToChar(uint32_t(m_textPlaces[size_t(place)].start));
    m_landedPlace = place;
    m_landedChar = m_textPlaces[size_t(place)].start;
    return moved != kEventDone ? moved : result;
}

int32_t DaisyPlayer::textEnd() {
    moveToTextEnd();
    m_unitLength = m_unitOffset = 0;
    m_landedPlace = m_landedChar = -1;
    return kEventEndReached;
}

namespace {

bool isItemOfKind(XhtmlTextElement* item, bool heading, int32_t level) {
    return heading ? isNccHeadingUpToLevel(item, level) != 0 : isNccPage(item) != 0;
}

}  // namespace

int32_t DaisyPlayer::textNextItem(bool heading, int32_t level) {
    for (size_t i = size_t(currentPlace() + 1); i < m_textPlaces.size(); ++i) {
        if (m_textPlaces[i].start >= 0 && isItemOfKind(m_textPlaces[i].item, heading, level))
            return landOnPlace(int32_t(i), kEventDone);
    }
    return textEnd();
}

// As in audio mode: from inside a section to the heading before its own; at the end the last
// heading itself.
int32_t DaisyPlayer::textPrevItem(bool heading, int32_t level) {
    const bool atEnd = uint32_t(getCurrentCharIndex()) >= getTextLength();
    int32_t from = atEnd ? int32_t(m_textPlaces.size()) : currentPlace();
    if (heading && !atEnd) {
        while (from >= 0 && !isNccHeading(m_textPlaces[size_t(from)].item))
            --from;
    }
    for (int32_t i = from - 1; i >= 0; --i) {
        if (m_textPlaces[size_t(i)].start >= 0 &&
            isItemOfKind(m_textPlaces[size_t(i)].item, heading, level))
            return landOnPlace(i, kEventDone);
    }
    return landOnPlace(m_placeOrder.front(), kEventBeginReached);
}

int32_t DaisyPlayer::textCurrentHeading() {
    for (int32_t i = currentPlace(); i >= 0; --i) {
        if (m_textPlaces[size_t(i)].start >= 0 && isNccHeading(m_textPlaces[size_t(i)].item))
            return landOnPlace(i, kEventDone);
    }
    return landOnPlace(m_placeOrder.front(), kEventBeginReached);
}

int32_t DaisyPlayer::textItemByNum(bool heading, int32_t number) {
    for (size_t i = 0; i < m_textPlaces.size(); ++i) {
        XhtmlTextElement* item = m_textPlaces[i].item;
        if (m_textPlaces[i].start >= 0 && isItemOfKind(item, heading, 0) &&
            getNccItemNumber(item) >= number)
            return landOnPlace(int32_t(i), kEventDone);
    }
    return textEnd();
}

XhtmlTextElement* DaisyPlayer::textItemAtOrBefore(bool heading) {
    for (int32_t i = currentPlace(); i >= 0; --i) {
        XhtmlTextElement* item = m_textPlaces[size_t(i)].item;
        if (heading ? isNccHeading(item) : isNccPage(item))
            return item;
    }
    return nullptr;
}

// ---- Time and the par at a character

// A book with clips has their time, whatever its NCC says.
bool DaisyPlayer::bookHasTime() const {
    return m_hasAudio;
}

// A book without time counts it by characters, as the plain-text player does.
int32_t DaisyPlayer::charsTime(int64_t chars) const {
    const int64_t ms = chars / TextBookPlayer::kCharsPerSecond * 1000;
    return int32_t(std::clamp<int64_t>(ms, 0, INT32_MAX));
}

DaisyPlayer::ParInText DaisyPlayer::parAtChar(uint32_t index) {
    ParInText found;
    if (!indexTextPlaces())
        return found;
    const int32_t place = std::max(placeAtChar(index), m_placeOrder.front());
    XhtmlTextElement* item = m_textPlaces[size_t(place)].item;
    found.item = item;
    found.smil = smilDocumentOf(getNccItemSmilFile(item));
    found.text = static_cast<SmilText*>(getNccItemSmilTarget(item));
    if (!found.smil || !found.text)
        return {};
    // On through the item's SMIL file while the texts still start at or before the character;
    // of pars naming one element the first is its par.
    int64_t foundStart = m_textPlaces[size_t(place)].start;
    for (SmilText* text = getNextSmilTextElement(found.text); text;
         text = getNextSmilTextElement(text)) {
        const int32_t start = textStartOf(text);
        if (start > int64_t(index))
            break;
        if (start > foundStart) {
            found.text = text;
            foundStart = start;
        }
    }
    return found;
}

// The par whose clip holds a time of the book: its SMIL file by the files' elapsed times, then
// the last clip beginning at or before it.
DaisyPlayer::ParInText DaisyPlayer::parAtTime(int64_t ms) {
    ParInText found;
    int64_t running = 0, start = 0;
    for (uint32_t i = 0; i < m_smilFiles.count; ++i) {
        SmilDocument* document = smilDocumentOf(m_smilFiles.names[i]);
        if (!document)
            continue;
        const int32_t elapsed = getSmilDocTotalElapsed(document);
        const int64_t begins = elapsed >= 0 ? elapsed : running;
        if (found.smil && begins > ms)
            break;
        found.smil = document;
        start = begins;
        running = begins + std::max(getSmilDocDuration(document), 0);
    }
    if (found.smil)
        found.text = textAtTimeLine(found.smil, ms - start);
    return found;
}

// The text of the last clip beginning at or before a time of the file's time line; its first
// text without one.
SmilText* DaisyPlayer::textAtTimeLine(SmilDocument* document, int64_t ms) {
    SmilText* found = getFirstSmilTextElement(document);
    for (SmilAudio* audio = getFirstSmilAudioElement(document); audio;
         audio = getNextSmilAudioElement(audio)) {
        if (getSmilAudioOffset2(audio) > ms)
            break;
        if (SmilText* text = getAudioTextElement(audio))
            found = text;
    }
    return found;
}

int32_t DaisyPlayer::timeOfPar(const ParInText& par) {
    const int64_t elapsed = std::max(getSmilDocTotalElapsed(par.smil), 0);
    SmilAudio* audio = getTextElementAudio(par.text);
    return int32_t(elapsed + (audio ? getSmilAudioOffset2(audio) : 0));
}

int32_t DaisyPlayer::textCurrentTime() {
    if (isAtEndOfBook())
        return getTotalTime();
    if (!bookHasTime())
        return charsTime(getCurrentCharIndex());
    if (!indexTextPlaces()) {  // no par known in this text: its share of the total time
        const int64_t total = getTotalTime();
        return getTextLength() == 0 ? 0 : int32_t(total * getCurrentCharIndex() / getTextLength());
    }
    const ParInText par = parAtChar(uint32_t(getCurrentCharIndex()));
    return par.text ? timeOfPar(par) : 0;
}

int32_t DaisyPlayer::textTimePosition(int32_t ms) {
    if (getTextLength() == 0) {
        m_unitLength = m_unitOffset = 0;
        return kEventDone;
    }
    if (!bookHasTime())
        return moveToChar(uint64_t(std::max(ms, 0)) / 1000 * TextBookPlayer::kCharsPerSecond);
    if (!indexTextPlaces()) {
        const int64_t total = getTotalTime();
        if (total <= 0) {  // the place is kept and read on
            m_unitOffset = 0;
            m_unitLength = kReadOn;
            return kEventDone;
        }
        return moveToChar(uint64_t(getTextLength()) * uint64_t(std::max(ms, 0)) / uint64_t(total));
    }
    const ParInText par = parAtTime(std::max(ms, 0));
    int32_t start = par.text ? textStartOf(par.text) : -1;
    // A par whose text is elsewhere: the item of its file that lands instead.
    for (SmilText* text = par.text; start < 0 && text; text = getPrevSmilTextElement(text))
        start = textStartOf(text);
    return moveToChar(uint32_t(std::max(start, 0)));
}

// ---- Positions

int32_t DaisyPlayer::smilFileAtChar(uint32_t index) const {
    if (m_placeOrder.empty())
        return 0;
    const int32_t place = std::max(placeAtChar(index), m_placeOrder.front());
    return std::max(smilFileIndex(getNccItemSmilFile(m_textPlaces[size_t(place)].item)), 0);
}

// The par read and its clip's place, with the character: either mode can go back to it.
bool DaisyPlayer::textPosition(BookmarkPosition* position) {
    const uint32_t index = uint32_t(getCurrentCharIndex());
    const ParInText par = parAtChar(index);
    if (!par.text)
        return false;
    const char16_t* src = getSmilDocNumber(par.smil);
    position->src = src;
    position->fileIndex = smilFileIndex(src);
    position->itemIndex = -1;
    position->fragment.reset();
    if (SmilAudio* audio = getTextElementAudio(par.text); audio && m_hasAudio) {
        position->itemIndex = getSmilAudioOffset2(audio);
        position->fragment =
            std::u16string(getSmilAudioSrc(audio)) + u'#' + numberToTcs(getSmilClipBegin(audio));
    }
    position->charIndex = int32_t(index);
    return position->fileIndex >= 0;
}

}  // namespace faroven
