// Any bytes as a language's dictionary file: the parse must finish, never write outside its table
// and pool, and every description it stores is at most 128 characters of one line.

#include "speech/language/language_descriptor.h"
#include "tests/fuzz/language_fuzz_root.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char16_t* path = fuzz::writeInputFile(data, size);
    CLanguageDescriptor language(1029);  // no built-ins: whatever is there came from the file
    language.parseDictionaryFile(path);
    fuzz::require(*language.getCharDescription(0) == 0);
    for (char16_t code : language.describedCodes()) {
        const char16_t* text = language.getCharDescription(code);
        std::size_t length = 0;
        for (; text[length] != 0; ++length)
            fuzz::require(text[length] != u'\r' && text[length] != u'\n');
        fuzz::require(length <= CLanguageDescriptor::kMaxDescriptionLength);
    }
    return 0;
}
