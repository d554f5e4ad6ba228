/*
 * Turns a text into phrases held in the reader's own buffers. Starting stores the converted text
 * and resets the cursor; each later call hands out the rest of the current word run, or reads a
 * new token once that run is used up. A phrase points into those buffers, so its words hold only
 * until the next call.
 */
#include "synth/front/phrase_reader.h"

#include <algorithm>
#include <cstring>

namespace nvl {

bool PhraseReader::start(const char16_t* text) {
    char converted[kTextBuffer];
    if (!toCodePage1250(text, converted)) {
        startConverted("");
        return false;
    }
    startConverted(converted);
    return true;
}

void PhraseReader::startConverted(const char* text) {
    m_cursor = TextCursor{};
    m_cursor.text = m_text;
    m_wordsLength = m_wordsOffset = 0;
    std::size_t n = std::min(std::strlen(text), static_cast<std::size_t>(kMaxTextChars));
    std::memcpy(m_text, text, n);
    m_text[n] = 0;
    // Can change the text in place, so the length is measured only afterwards.
    nameSingleCharacter(m_text);
    m_cursor.length = static_cast<int>(std::strlen(m_text));
}

bool PhraseReader::next(Phrase* phrase) {
    if (m_wordsOffset >= m_wordsLength) {
        if (nextToken(m_token, m_cursor) == 0)
            return false;
        m_tokenStop = m_cursor.stop;
        m_wordsLength = copyWordOrNumber(m_words, m_token);
        m_wordsOffset = 0;
        // A token with nothing to say still goes out, with length 0, so the caller sees its stop
        // and position.
        if (m_wordsLength == 0) {
            *phrase = Phrase{m_words, 0, m_tokenStop, m_cursor.position};
            return true;
        }
    }
    // A run of words too long for one phrase (a long number says more than 200 bytes) goes out in
    // pieces cut after the last space that fits; only a single overlong word is cut inside.
    const char* rest = m_words + m_wordsOffset;
    int restLength = m_wordsLength - m_wordsOffset;
    if (restLength <= kMaxPhrase) {
        m_wordsOffset = m_wordsLength;
        *phrase = Phrase{rest, restLength, m_tokenStop, m_cursor.position};
        return true;
    }
    int cut = kMaxPhrase;
    while (cut > 0 && rest[cut - 1] != ' ')
        --cut;
    if (cut > 0) {
        std::memcpy(m_piece, rest, static_cast<std::size_t>(cut));
        m_wordsOffset += cut;
    } else {
        // One byte is kept for the added space, which is not in the run, so the offset moves by
        // one less than the piece's length.
        cut = kMaxPhrase - 1;
        std::memcpy(m_piece, rest, static_cast<std::size_t>(cut));
        m_piece[cut++] = ' ';
        m_wordsOffset += cut - 1;
    }
    m_piece[cut] = 0;
    *phrase = Phrase{m_piece, cut, ' ', m_cursor.position};
    return true;
}

}  // namespace nvl
