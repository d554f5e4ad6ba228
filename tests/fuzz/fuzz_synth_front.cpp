// Arbitrary UTF-8 through the built-in voice's front end, as Speak and the driver take it: no
// phrase may reach the 200-byte limit, and every phrase of small letters must convert.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <VStrings>

#include "synth/front/phrase_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text = utf8ToUtf16(std::string(reinterpret_cast<const char*>(data), size));
    static nvl::PhraseReader reader;
    if (!reader.start(text.c_str())) {
        if (text.size() <= static_cast<std::size_t>(nvl::kMaxTextChars))
            std::abort();
        return 0;
    }
    nvl::Phrase phrase;
    std::uint8_t phonemes[nvl::kPhonemeBuffer];
    while (reader.next(&phrase)) {
        if (phrase.length <= 0 || phrase.length > nvl::kMaxPhrase)
            std::abort();
        if (static_cast<int>(std::strlen(phrase.words)) != phrase.length)
            std::abort();
        if (nvl::lettersToPhonemes(phrase.words, phrase.stop, phonemes) < 0)
            std::abort();
    }
    return 0;
}
