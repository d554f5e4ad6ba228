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
    cursor_ = TextCursor{};
    cursor_.text = text_;
    wordsLength_ = wordsOffset_ = 0;
    std::size_t n = std::min(std::strlen(text), static_cast<std::size_t>(kMaxTextChars));
    std::memcpy(text_, text, n);
    text_[n] = 0;
    nameSingleCharacter(text_);
    cursor_.length = static_cast<int>(std::strlen(text_));
}

bool PhraseReader::next(Phrase* phrase) {
    if (wordsOffset_ >= wordsLength_) {
        if (nextToken(token_, cursor_) == 0)
            return false;
        tokenStop_ = cursor_.stop;
        wordsLength_ = copyWordOrNumber(words_, token_);
        wordsOffset_ = 0;
        if (wordsLength_ == 0) {
            *phrase = Phrase{words_, 0, tokenStop_, cursor_.position};
            return true;
        }
    }
    // A run of words too long for one phrase (a long number says more than 200 bytes) goes out in
    // pieces cut after the last space that fits; only a single overlong word is cut inside.
    const char* rest = words_ + wordsOffset_;
    int restLength = wordsLength_ - wordsOffset_;
    if (restLength <= kMaxPhrase) {
        wordsOffset_ = wordsLength_;
        *phrase = Phrase{rest, restLength, tokenStop_, cursor_.position};
        return true;
    }
    int cut = kMaxPhrase;
    while (cut > 0 && rest[cut - 1] != ' ')
        --cut;
    if (cut > 0) {
        std::memcpy(piece_, rest, static_cast<std::size_t>(cut));
        wordsOffset_ += cut;
    } else {
        cut = kMaxPhrase - 1;
        std::memcpy(piece_, rest, static_cast<std::size_t>(cut));
        piece_[cut++] = ' ';
        wordsOffset_ += cut - 1;
    }
    piece_[cut] = 0;
    *phrase = Phrase{piece_, cut, ' ', cursor_.position};
    return true;
}

}  // namespace nvl
