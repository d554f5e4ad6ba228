// Braille grade translation: what was typed in a Braille grade turned into plain text through the
// grade tables of the voice language, a match at a time while typing and a line at a time when a
// document is expanded. The state typing keeps between calls is ShellState's `braille`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shell/core/braille_state.h"

namespace shell {

constexpr int kBrailleGrades = 5;
constexpr char16_t kGrade3Separator = 132;  // takes the place of '_' at grade index 3

// What translation asks of the shell; the shell's own is shellBrailleEnvironment().
struct BrailleEnvironment {
    std::function<const char16_t*(int tableIndex)> table;  // zero-ended text, null when absent
    std::function<bool(char16_t)> isReadingLetterOrDigit;
    std::function<bool(char16_t)> isReadingDigit;
    std::function<bool(char16_t)> isSystemLetter;
    std::function<char16_t()> nextKey;  // a typed key; 0 when none will come (sleep requested)
    std::function<bool()> sleepRequested;
    int language = 0;  // Windows language id of the voice
    char16_t capitalSign = u'$';
    char16_t numberSign = u'#';
};

// The shell's tables, character classes, keys and signs.
BrailleEnvironment shellBrailleEnvironment();

// The table text of a grade index as loaded (its byte-order mark kept), null outside 0..4 or
// when it is not loaded. Loads nothing itself.
const void* getBrailleTable(int grade);

int isBrailleWordSeparator(char16_t c, int grade);
char16_t toUpperForLanguage(char16_t c, int language);
// The first pending character, removed; else a key, or 0 with noWait.
char16_t nextBrailleInputChar(BrailleTranslationState& state, const BrailleEnvironment& env,
                              bool noWait);
// 1 when the table has an entry for punctuation after prev ("#_" after a separator, else "#L").
int hasPunctuationEntry(char16_t prev, char16_t punctuation, const char16_t* table, int grade);

// Translates the next match of input into state.output (see the file's comment).
void translateBrailleWord(BrailleTranslationState& state, const BrailleEnvironment& env, int grade,
                          bool ownTable, bool noWait);
// Expands a line in place: the word pass (not in a text document) on a state of its own, then the
// capital and number signs. 0 for an empty line, else 1.
int translateBrailleLine(std::u16string& line, const BrailleEnvironment& env, int grade,
                         bool textDocument);

// The same over ShellState: typing's state, the shell's environment.
void translateBrailleWord(int grade, int ownTable, int noWait);
int translateBrailleLine(std::u16string& line, int grade, int textDocument);

}  // namespace shell
