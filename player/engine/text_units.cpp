// Separator tests and the unit searches of text reading.
// What a move does with the unit found (speaking it, storing the place) is the player's.
#include "player/engine/text_units.h"

namespace faroven {

bool isParagraphSeparator(char16_t c) {
    return c == u'\n';
}

bool isSentenceSeparator(char16_t c) {
    return c == u'.' || c == u'?' || c == u'!';
}

bool isWordSeparator(char16_t c) {
    return c == u'\t' || c == u'\r' || c == u'\n' || c == u' ';
}

bool isPausePunctuation(char16_t c) {
    return c == u'!' || c == u',' || c == u'.' || c == u':' || c == u';' || c == u'?';
}

namespace {

// Walks the text one character at a time, keeping the first reader error.
class UnitCursor {
public:
    UnitCursor(const TextCharReader& read, uint32_t textLength)
        : m_read(read), m_textLength(textLength) {}

    bool at(uint32_t index, char16_t& c) {
        if (m_error != 0)
            return false;
        m_error = m_read(index, c);
        return m_error == 0;
    }
    bool is(uint32_t index, TextSeparatorTest test) {
        char16_t c = 0;
        return at(index, c) && test(c);
    }
    bool isNot(uint32_t index, TextSeparatorTest test) {
        char16_t c = 0;
        return at(index, c) && !test(c);
    }
    int32_t error() const { return m_error; }
    uint32_t textLength() const { return m_textLength; }

    // Forward from `from + length`: separators first when asked, then `count` times the
    // non-separators and the separators after them, all counted into `length`.
    void extend(uint32_t from, uint32_t& length, const TextUnit& unit, bool leadingSeparators,
                uint32_t count) {
        auto inside = [&] { return length < unit.maxChars && from + length < m_textLength; };
        if (leadingSeparators)
            while (inside() && is(from + length, unit.isSeparator))
                ++length;
        for (uint32_t n = 0; n < count; ++n) {
            while (inside() && isNot(from + length, unit.isSeparator))
                ++length;
            while (inside() && is(from + length, unit.isSeparator))
                ++length;
        }
    }

private:
    const TextCharReader& m_read;
    const uint32_t m_textLength;
    int32_t m_error = 0;
};

// A unit never begins with punctuation left over from the one before (the "," of "St., ..."):
// its start moves past such marks and the blanks after them while a word follows in it.
void skipLeadingPunctuation(UnitCursor& text, uint32_t& start, uint32_t& length) {
    uint32_t skip = 0;
    char16_t c = 0;
    while (skip < length && text.at(start + skip, c) && isPausePunctuation(c))
        ++skip;
    if (skip == 0)
        return;
    while (skip < length && text.at(start + skip, c) && isWordSeparator(c))
        ++skip;
    if (skip < length && text.error() == 0) {
        start += skip;
        length -= skip;
    }
}

}  // namespace

int32_t findPreviousTextUnit(const TextCharReader& read, uint32_t& start, uint32_t& length,
                             uint32_t textLength, const TextUnit& unit) {
    UnitCursor text(read, textLength);
    length = 0;
    if (start == 0 || textLength == 0) {
        if (textLength == 0)
            return 2;
        start = 0;
        text.extend(0, length, unit, true, unit.count);
        return text.error() != 0 ? text.error() : 1;
    }
    uint32_t pos = (start > textLength ? textLength : start) - 1;
    while (pos > 0 && text.is(pos, isWordSeparator))
        --pos;
    for (uint32_t n = 0; n < unit.count && length < unit.maxChars && pos > 0; ++n) {
        while (pos > 0 && length < unit.maxChars && text.is(pos, unit.isSeparator)) {
            ++length;
            --pos;
        }
        if (pos == 0 || length >= unit.maxChars)
            break;
        ++length;
        --pos;
        while (pos > 0 && length < unit.maxChars && text.isNot(pos, unit.isSeparator)) {
            ++length;
            --pos;
        }
    }
    if (text.error() != 0)
        return text.error();
    // The walk stops on a character it has not counted: a separator ends the unit before,
    // anything else is the unit's first character.
    if (text.is(pos, unit.isSeparator))
        ++pos;
    else if (text.error() == 0)
        ++length;
    // Only a unit cut short (inside a sentence, a word or a paragraph) runs on to its end: one
    // that already ends with its separator would take in the unit after it.
    if (length == 0 || text.isNot(pos + length - 1, unit.isSeparator))
        text.extend(pos, length, unit, false, 1);
    skipLeadingPunctuation(text, pos, length);
    if (text.error() != 0)
        return text.error();
    start = pos;
    return 0;
}

int32_t findNextTextUnit(const TextCharReader& read, uint32_t& start, uint32_t& length,
                         uint32_t textLength, const TextUnit& unit) {
    UnitCursor text(read, textLength);
    length = 0;
    if (start >= textLength)
        return 2;
    uint32_t pos = start;
    while (pos < textLength && text.isNot(pos, unit.isSeparator))
        ++pos;
    while (pos < textLength && text.is(pos, unit.isSeparator))
        ++pos;
    while (pos < textLength && text.is(pos, isWordSeparator))
        ++pos;
    if (text.error() != 0)
        return text.error();
    if (pos >= textLength)
        return 2;
    length = 1;
    if (pos + 1 < textLength)
        text.extend(pos, length, unit, false, unit.count);
    skipLeadingPunctuation(text, pos, length);
    if (text.error() != 0)
        return text.error();
    start = pos;
    return 0;
}

}  // namespace faroven
