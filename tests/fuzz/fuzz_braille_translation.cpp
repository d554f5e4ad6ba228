// Any bytes as a grade table and a line: the table is loaded as the shell loads it, the line is
// expanded as a saved or spoken line and typed key by key. Lookups must stay inside the table,
// every call must use up input, and fields never give more than their limit.
// Input: grade (byte 0, mod 5), flags (byte 1: text document, own table), the table's size in
// bytes (bytes 2-3, little-endian), the table, then the line as UTF-16LE.

#include <cstdint>
#include <string>

#include "VStrings"
#include "shell/core/message_text.h"
#include "shell/editor/braille_table.h"
#include "shell/editor/braille_translation.h"
#include "tests/fuzz/language_fuzz_root.h"

namespace {

bool letterOrDigit(char16_t c) {
    return toUpperCase(c) != c || foldCase(c) != c || (c >= u'0' && c <= u'9');
}

shell::BrailleEnvironment environment(const shell::MessageText& table, std::u16string& keys) {
    shell::BrailleEnvironment env;
    env.table = [&table](int) { return static_cast<const char16_t*>(table.get()); };
    env.isReadingLetterOrDigit = letterOrDigit;
    env.isReadingDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    env.isSystemLetter = [](char16_t c) { return toUpperCase(c) != c || foldCase(c) != c; };
    env.nextKey = [&keys]() -> char16_t {
        if (keys.empty())
            return 0;
        const char16_t c = keys.front();
        keys.erase(keys.begin());
        return c;
    };
    env.sleepRequested = [] { return false; };
    env.language = 1045;
    return env;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    const int grade = data[0] % shell::kBrailleGrades;
    const bool textDocument = (data[1] & 1) != 0;
    const bool ownTable = (data[1] & 2) != 0;
    std::size_t tableBytes = data[2] | (data[3] << 8);
    if (tableBytes > size - 4)
        tableBytes = size - 4;
    fuzz::writeInputFile(data + 4, tableBytes);
    const shell::MessageText table = shell::loadTextResource(u"input.txt", u"\\FlashDisk\\");
    fuzz::require(table != nullptr);
    std::u16string line;
    for (std::size_t i = 4 + tableBytes; i + 1 < size; i += 2)
        line.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));

    const std::u16string typed = line;
    std::u16string keys;
    const shell::BrailleEnvironment env = environment(table, keys);

    // The fields of the table's first lines stay within their limit.
    const std::u16string_view text(table.get());
    for (std::size_t at = text.find(u'\t'), n = 0; at != text.npos && n < 64;
         at = text.find(u'\t', at + 1), ++n)
        fuzz::require(shell::readBrailleField(text.substr(at + 1)).size() <=
                      shell::kBrailleFieldLimit);

    // The index the line pass looks up with finds what a search of the text finds, for keys
    // made of the line's characters in both contexts.
    const shell::BrailleTableIndex index(text);
    for (std::size_t i = 0; i < typed.size() && i < 16; ++i)
        for (const char16_t* lead : {u"#_", u"#L"}) {
            std::u16string key = lead;
            for (std::size_t j = i; j < typed.size() && j < i + 4; ++j) {
                shell::appendBrailleCode(key, typed[j]);
                fuzz::require(index.find(key) == shell::findBrailleEntry(text, key));
                fuzz::require(index.find(key + u"#_") ==
                              shell::findBrailleEntry(text, key + u"#_"));
                fuzz::require(index.hasLineStartingWith(key) ==
                              (shell::findBrailleEntry(text, key) != std::u16string_view::npos));
            }
        }

    const int result = shell::translateBrailleLine(line, env, grade, textDocument);
    fuzz::require(result == 0 || result == 1);
    fuzz::require(result == 1 || line.empty());
    if (textDocument)
        fuzz::require(line.size() <= typed.size());  // the sign pass never lengthens a line

    // Typing: every call takes at least one key or pending character, so the calls are bounded.
    keys = typed;
    shell::BrailleTranslationState state;
    state.lastChar = u' ';
    std::size_t calls = 0;
    while (!keys.empty() || !state.input.empty()) {
        shell::translateBrailleWord(state, env, grade, ownTable, false);
        fuzz::require(++calls <= typed.size());
    }
    return 0;
}
