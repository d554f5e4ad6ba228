// Any bytes as a language's filtering file: the parse must finish, and every value it keeps is a
// line's text as the format allows it (at most 1,024 characters, no line end, no leading blank).

#include <string>

#include "speech/language/language_descriptor.h"
#include "tests/fuzz/language_fuzz_root.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char16_t* path = fuzz::writeInputFile(data, size);
    CLanguageDescriptor language(1045);
    language.parseFilteringFile(path);
    bool absentSeen = false;
    for (int i = 0; i < kLanguageValueCount; ++i) {
        const char16_t* value = language.getValue(static_cast<LanguageValue>(i));
        if (!value) {
            absentSeen = true;
            continue;
        }
        fuzz::require(!absentSeen);  // values fill the slots in order
        const std::u16string text(value);
        fuzz::require(!text.empty() && text.size() <= CLanguageDescriptor::kMaxValueLength);
        fuzz::require(text.find_first_of(u"\r\n") == std::u16string::npos);
        fuzz::require(text[0] != u' ' && text[0] != u'\t' && text[0] != u';');
        fuzz::require(text.find(u"\t;") == std::u16string::npos);
        fuzz::require(language.belongToAllPunctuation(0) == 0);
    }
    return 0;
}
