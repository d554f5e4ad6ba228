// Speaking with filtering: a text range is cut into pieces of at most 179 characters, spelling
// out the punctuation of the chosen level by its description and announcing capitals; pieces end
// at intonation punctuation, so the voice gets short phrases. Every step moves on through the
// range: what cannot fit an empty piece is cut to fit rather than left behind forever.

#include <VStrings>
#include <algorithm>

#include "speech/language/language_descriptor.h"
#include "speech/language/language_log.h"
#include "speech/manager/speech_stream.h"

namespace {

bool isBlank(char16_t c) {
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}

class PieceBuilder {
public:
    PieceBuilder(const CLanguageDescriptor& language, const char16_t* text, int last, int level,
                 bool capitals, std::u16string& piece)
        : m_language(language),
          m_text(text),
          m_last(last),
          m_level(level),
          m_capitals(capitals),
          m_piece(piece) {}

    // Builds one piece from position i; returns the position after it.
    int build(int i) {
        m_piece.clear();
        m_afterBlank = true;
        while (i <= m_last && static_cast<int>(m_piece.size()) < SpeakingInfo::kMaxText) {
            const int next = step(i);
            if (next < 0)
                return -next;  // the piece ended after this character
            if (next == i)
                break;  // left for the next piece
            i = next;
        }
        return i;
    }

private:
    // A letter of the language, or of another language written in Latin letters (ü, é, ß): the
    // voice says it, or its plain letters; dropping it would cut the word in two.
    bool isLower(char16_t c) const {
        if (m_language.isLowercase(c))
            return true;
        const char16_t* base = m_language.isUppercase(c) ? nullptr : latinBaseLetters(c);
        return base != nullptr && !(base[0] >= u'A' && base[0] <= u'Z');
    }
    bool isUpper(char16_t c) const {
        if (m_language.isUppercase(c))
            return true;
        const char16_t* base = m_language.isLowercase(c) ? nullptr : latinBaseLetters(c);
        return base != nullptr && base[0] >= u'A' && base[0] <= u'Z';
    }

    int room() const { return SpeakingInfo::kMaxText - static_cast<int>(m_piece.size()); }
    // Whether `length` more characters fit; in an empty piece anything fits once cut.
    bool fits(std::size_t length) const {
        return static_cast<int>(length) < room() || m_piece.empty();
    }
    void append(const std::u16string& text) {
        m_piece.append(text, 0, std::max(0, room()));
        m_afterBlank = false;
    }
    const char16_t* levelSet() const {
        switch (m_level) {
            case 1:
                return m_language.effectiveValue(LanguageValue::SomePunctuationSet);
            case 2:
                return m_language.effectiveValue(LanguageValue::MostPunctuationSet);
            case 3:
                return m_language.effectiveValue(LanguageValue::AllPunctuationSet);
            default:
                return nullptr;
        }
    }
    bool inLevelSet(char16_t c) const {
        switch (m_level) {
            case 1:
                return m_language.belongToSomePunctuation(c);
            case 2:
                return m_language.belongToMostPunctuation(c);
            case 3:
                return m_language.belongToAllPunctuation(c);
            default:
                return false;
        }
    }

    // The new position; -(position + 1)... encoded as a negative when the piece ends here.
    int step(int i) {
        const char16_t c = m_text[i];
        if (isBlank(c)) {
            if (!m_afterBlank) {
                m_piece.push_back(u' ');
                m_afterBlank = true;
            }
            return i + 1;
        }
        if (m_language.isDigit(c) || isLower(c)) {
            append(std::u16string(1, c));
            return i + 1;
        }
        if (isUpper(c))
            return capital(i);
        const bool intonation = m_language.belongToIntonationPunctuation(c) != 0;
        if (inLevelSet(c)) {
            const std::u16string description = m_language.getCharDescription(c);
            if (!description.empty()) {
                if (!fits(description.size() + 2))
                    return i;
                append(u" " + description);
                if (intonation) {
                    append(std::u16string(1, c));
                    return -(i + 1);
                }
                m_piece.push_back(u' ');
                m_afterBlank = true;
                return i + 1;
            }
            if (intonation) {
                append(std::u16string(1, c));
                return -(i + 1);
            }
            return i + 1;
        }
        if (m_language.belongToAllPunctuation(c)) {
            if (intonation) {
                append(std::u16string(1, c));
                return -(i + 1);
            }
            if (!m_afterBlank) {
                m_piece.push_back(u' ');
                m_afterBlank = true;
            }
            return i + 1;
        }
        if (m_level != 0) {
            const std::u16string description = m_language.getCharDescription(c);
            if (!description.empty()) {
                if (!fits(description.size() + 2))
                    return i;
                append(u" " + description + u" ");
                m_afterBlank = true;
            }
        }
        return i + 1;
    }

    int capital(int i) {
        const char16_t c = m_text[i];
        if (!m_capitals) {
            append(std::u16string(1, c));
            return i + 1;
        }
        // A run of capitals counts up to the range's end.
        int end = i + 1;
        while (end <= m_last && isUpper(m_text[end]))
            ++end;
        const bool word = end - i > 1;
        const char16_t* phrase = m_language.effectiveValue(
            word ? LanguageValue::CapitalWordPhrase : LanguageValue::CapitalLetterPhrase);
        std::u16string lead;
        if (phrase && *phrase)
            lead = (m_afterBlank ? u"" : u" ") + std::u16string(phrase);
        if (!m_afterBlank || !lead.empty())
            lead += u' ';
        // What does not fit an empty piece is split: the run goes on in the next piece.
        const int available = room() - static_cast<int>(lead.size()) - 2;
        int take = end - i;
        if (take > available) {
            if (!m_piece.empty())
                return i;
            take = std::max(1, available);
            end = i + take;
        }
        append(lead + std::u16string(m_text + i, static_cast<std::size_t>(take)));
        if (word && end <= m_last && isLower(m_text[end])) {
            m_piece.push_back(u' ');
            m_afterBlank = true;
        }
        return end;
    }

    const CLanguageDescriptor& m_language;
    const char16_t* const m_text;
    const int m_last;
    const int m_level;
    const bool m_capitals;
    std::u16string& m_piece;
    bool m_afterBlank = true;
};

}  // namespace

int CSpeechStream::speakSubTextWithFiltering(const char16_t* text, int first, int last, int level,
                                             bool announceCapitals, SpeakHandler handler,
                                             void* user, int owner) {
    std::lock_guard<std::recursive_mutex> calls(m_callMutex);
    CLanguageDescriptor* language = m_current ? m_current->languageDescriptor() : nullptr;
    if (!text || !*text || last < first || first < 0 || !language)
        return 0;
    // The range stays inside the text.
    const int length = static_cast<int>(std::char_traits<char16_t>::length(text));
    if (first >= length)
        return 0;
    last = std::min(last, length - 1);
    if (level < 0 || level > 3)
        level = 0;
    PieceBuilder builder(*language, text, last, level, announceCapitals, m_textBuffer);
    int position = first;
    while (position <= last) {
        const int after = builder.build(position);
        position = std::max(after, position + 1);
        if (m_textBuffer.empty())
            continue;
        speech::traceLine("%d\"%s\"", position, speech::logText(m_textBuffer.c_str()).c_str());
        const bool withHandler = handler && position >= last;
        if (!queueText(m_current, m_textBuffer.c_str(), withHandler ? handler : nullptr,
                       withHandler ? user : nullptr, owner))
            return 0;
    }
    return 1;
}
