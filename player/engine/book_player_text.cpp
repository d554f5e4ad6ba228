// The base's moves over a player's characters: by a count, to a character, by a text unit, a
// phrase, and the searches. Characters come from the kind's getCharAt and getTextLength.
// Modes, positions and what a unit is are the kinds' and text_units.h's.
#include <algorithm>

#include "VStrings"
#include "player/engine/book_player.h"
#include "player/engine/text_units.h"

namespace faroven {

namespace {
constexpr uint32_t kPhraseChars = 100;  // the longest phrase read at once
}  // namespace

int32_t BookPlayer::moveBackBy(uint64_t count, uint32_t unit) {
    int32_t result = kEventDone;
    if (uint64_t(uint32_t(getCurrentCharIndex())) < count) {
        setCurrentCharIndex(0);
        result = kEventBeginReached;
    } else {
        moveBackward(static_cast<uint32_t>(count));
    }
    m_unitLength = unit;
    m_unitOffset = 0;
    return result;
}

int32_t BookPlayer::moveForwardBy(uint64_t count, uint32_t unit) {
    m_unitOffset = 0;
    if (count <= 0xFFFFFFFFu && canMoveForward(static_cast<uint32_t>(count))) {
        moveForward(static_cast<uint32_t>(count));
        m_unitLength = unit;
        return kEventDone;
    }
    moveToTextEnd();
    m_unitLength = 0;
    return kEventEndReached;
}

int32_t BookPlayer::moveToChar(uint64_t index) {
    m_unitOffset = 0;
    if (index >= getTextLength()) {
        moveToTextEnd();
        m_unitLength = 0;
        return kEventEndReached;
    }
    setCurrentCharIndex(static_cast<int32_t>(index));
    m_unitLength = kReadOn;
    return kEventDone;
}

int32_t BookPlayer::findUnit(bool forward, const TextUnit& unit) {
    m_unitOffset = 0;
    uint32_t start = static_cast<uint32_t>(getCurrentCharIndex());
    uint32_t length = 0;
    const TextCharReader read = [this](uint32_t index, char16_t& out) {
        return getCharAt(out, index);
    };
    const int32_t result = forward
                               ? findNextTextUnit(read, start, length, getTextLength(), unit)
                               : findPreviousTextUnit(read, start, length, getTextLength(), unit);
    m_unitLength = length;
    if (result == kEventDone || result == kEventBeginReached)
        setCurrentCharIndex(static_cast<int32_t>(start));
    return result;
}

int32_t BookPlayer::moveToMatchAt(uint64_t start, const std::u16string& text, bool ignoreCase) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = 0;
        if (const int32_t error = getCharAt(c, uint32_t(start + i)); error != 0)
            return error;
        if ((ignoreCase ? foldCase(c) : c) != text[i])
            return 0;
    }
    setCurrentCharIndex(int32_t(start));
    m_unitOffset = 0;
    return kEventTextFound;
}

int32_t BookPlayer::takePhraseAtCurrentChar() {
    if (isAtEndOfBook())
        return kEventEndReached;
    const uint32_t c = static_cast<uint32_t>(getCurrentCharIndex());
    uint32_t n = 1;
    while (n < kPhraseChars && isValidCharIndex(c + n))
        ++n;
    if (n == kPhraseChars) {
        for (uint32_t k = kPhraseChars - 1; k >= kPhraseChars / 2; --k) {
            char16_t ch = 0;
            if (int32_t error = getCharAt(ch, c + k); error != 0)
                return error;
            if (isWordSeparator(ch)) {
                n = k;
                break;
            }
        }
    }
    m_unitLength = n;
    m_unitOffset = 0;
    return kEventDone;
}

int32_t BookPlayer::findInTextForward(const char16_t* text, bool ignoreCase) {
    if (!text || !*text)
        return kEventTextNotFound;
    const std::u16string wanted = ignoreCase ? foldCase(std::u16string(text)) : text;
    const uint64_t length = wanted.size();
    const uint64_t current = uint32_t(getCurrentCharIndex());
    if (current + length + 1 > getTextLength())
        return kEventTextNotFound;
    for (uint64_t s = current + 1; s + length <= getTextLength(); ++s) {
        if (const int32_t result = moveToMatchAt(s, wanted, ignoreCase); result != 0)
            return result;
    }
    return kEventTextNotFound;
}

int32_t BookPlayer::findInTextBackward(const char16_t* text, bool ignoreCase) {
    if (!text || !*text)
        return kEventTextNotFound;
    const std::u16string wanted = ignoreCase ? foldCase(std::u16string(text)) : text;
    const uint64_t length = wanted.size();
    const uint64_t current = uint32_t(getCurrentCharIndex());
    // Every start below the current character down to the first one is a candidate.
    for (uint64_t s = current; s-- > 0;) {
        if (s + length > getTextLength())
            continue;
        if (const int32_t result = moveToMatchAt(s, wanted, ignoreCase); result != 0)
            return result;
    }
    return kEventTextNotFound;
}

}  // namespace faroven
