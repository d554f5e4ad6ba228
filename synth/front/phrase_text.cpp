/*
 * Writes phrases and phoneme codes as readable UTF-8 text; Windows-1250 bytes get there by way of
 * UTF-16.
 */
#include "synth/front/phrase_text.h"

#include <VStrings>

namespace nvl {

std::string cp1250ToUtf8(const char* text, int length) {
    return utf16ToUtf8(cp1250ToUtf16(std::string(text, static_cast<std::size_t>(length))));
}

std::string phonemeText(const std::uint8_t* phonemes, int last) {
    std::string text;
    for (int i = 0; i <= last; ++i) {
        if (i)
            text += ' ';
        // Marks go out as characters, other codes as decimal numbers: codes 12 and 7 give "12 7".
        if (phonemes[i] == kWordMark || phonemes[i] == kPauseMark)
            text += static_cast<char>(phonemes[i]);
        else
            text += std::to_string(phonemes[i]);
    }
    return text;
}

std::string phraseLine(const Phrase& phrase, const std::uint8_t* phonemes, int last) {
    // A stop of 0 means there is no character, so the quotes stay empty.
    std::string stop = phrase.stop ? cp1250ToUtf8(&phrase.stop, 1) : "";
    return cp1250ToUtf8(phrase.words, phrase.length) + "\t\"" + stop + "\"\t" +
           (last < 0 ? std::string("fail") : phonemeText(phonemes, last));
}

}  // namespace nvl
