// Walks a text as Speak and the sentence driver do before prosody: conversion to small
// Windows-1250 letters, a one-character text read by its name, then token after token written
// out as words and cut into phrases the letter-to-sound rules accept.
#pragma once

#include "synth/front/front_end.h"

namespace nvl {

struct Phrase {
    const char* words = nullptr;  // small letters and spaces, ending in a space
    int length = 0;               // 0: the token had nothing to say
    char stop = 0;                // what ended the phrase: the token's stop, ' ' inside a long run
    int consumed = 0;             // characters of the text used up so far
};

class PhraseReader {
public:
    // False when the text has more than kMaxTextChars characters; the reader is then empty.
    bool start(const char16_t* text);
    // The same over a text already converted (at most kMaxTextChars bytes are taken).
    void startConverted(const char* text);
    // The next phrase; false when the text has no token left.
    bool next(Phrase* phrase);
    int textLength() const { return m_cursor.length; }
    const char* text() const { return m_text; }

private:
    char m_text[kTextBuffer] = {};
    TextCursor m_cursor;
    char m_token[kTokenBuffer] = {};
    char m_words[kTokenBuffer] = {};
    int m_wordsLength = 0;
    int m_wordsOffset = 0;
    char m_tokenStop = 0;
    char m_piece[kMaxPhrase + 2] = {};
};

}  // namespace nvl
