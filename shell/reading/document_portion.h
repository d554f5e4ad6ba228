// Reading a document aloud: portions of it, filtered to letters, digits and '+', each spoken on
// the system stream and waited for while keys are polled. Moving the position is the reader's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shell/reading/document_text.h"

namespace shell {

constexpr int kPortionChars = 512;
constexpr int32_t kWholeReadingCount = 10000;  // a negative count reads as much

struct PortionRules {
    std::function<bool(char16_t)> kept;  // others become blanks
    std::function<bool(char16_t)> ends;  // a portion ends after such a character
};
// The shell's rules: line-entry class 3 kept, and the letters of other languages (those with
// latinBaseLetters), class 64 ending (the speech manager's classes).
PortionRules speechPortionRules();

struct Portion {
    std::u16string text;  // filtered
    int64_t next = 0;     // index after its last character
    bool readFailed = false;
};
// The portion from index `from` to at most `end` (exclusive): it ends after a character the
// rules end on, at `end`, or when kPortionChars are collected (then after its last blank, so a
// word is never split, unless the portion is one word).
Portion collectPortion(DocumentText& document, int64_t from, int64_t end,
                       const PortionRules& rules);
// True when the portion holds more than blanks.
bool isSpeakable(const std::u16string& text);

// Reads from the position (1..size): count 1 says the character there, another count reads
// that many characters in portions (negative: kWholeReadingCount). Returns the new position:
// the start of the portion a key cut (the key goes to `key`; a key the shell's global handler
// takes does not stop the reading), else the position after the text read (at most the size);
// 0 when the position is outside the text or the document cannot be read.
int64_t readDocumentFrom(DocumentText& document, int64_t position, int32_t count, int* key);

// The same on the document at path, opened for the call.
int32_t readDocumentPortion(int32_t position, int32_t count, const char16_t* path, int* key);

}  // namespace shell
