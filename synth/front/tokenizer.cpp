// Cuts the converted text into tokens: a number, or a run of letters and spaces in which every
// vowel-less word (an abbreviation) is replaced by the names of its letters.
#include <cstring>

#include "synth/front/front_end.h"
#include "synth/front/letters.h"

namespace nvl {
namespace {

constexpr int kMaxTokenBody = kMaxToken - 1;  // room for the closing space

// A sign starts a number only before a digit: a hyphen between words is punctuation.
bool startsNumber(const TextCursor& cursor, int p) {
    char c = cursor.text[p];
    if (isDigit(c))
        return true;
    return (c == '-' || c == '+') && p + 1 < cursor.length && isDigit(cursor.text[p + 1]);
}

bool hasVowel(const char* word, int length) {
    for (int i = 0; i < length; ++i)
        if (isVowel(word[i]))
            return true;
    return false;
}

// The word token[wordStart, *length) has ended: a vowel-less word is replaced by its spelled
// form, one space apart from the word before (" z" brings its own space). Left unspelled when the
// token would grow past its limit.
void spellIfAbbreviation(char* token, int wordStart, int* length) {
    int wordLength = *length - wordStart;
    if (wordLength <= 0 || hasVowel(token + wordStart, wordLength))
        return;
    char spelled[kTokenBuffer];
    int spelledLength = spellLetters(spelled, kTokenBuffer, token + wordStart, wordLength);
    int cut = wordStart;
    while (cut > 0 && token[cut - 1] == ' ')
        --cut;
    int gap = (cut > 0 && spelled[0] != ' ') ? 1 : 0;
    int total = cut + gap + spelledLength;
    if (total > kMaxTokenBody || spelledLength >= kTokenBuffer - 1)
        return;
    if (gap)
        token[cut] = ' ';
    std::memcpy(token + cut + gap, spelled, static_cast<std::size_t>(spelledLength));
    *length = total;
}

}  // namespace

int nextToken(char* token, TextCursor& cursor) {
    const int begin = cursor.position;
    int p = begin;
    while (p < cursor.length && !startsNumber(cursor, p) && !isSmallLetter(cursor.text[p]))
        ++p;
    token[0] = 0;
    if (p >= cursor.length) {
        cursor.position = cursor.length;
        cursor.stop = 0;
        return 0;
    }
    int n = 0;
    if (startsNumber(cursor, p)) {
        token[n++] = cursor.text[p++];
        while (p < cursor.length && isDigit(cursor.text[p]) && n < kMaxTokenBody)
            token[n++] = cursor.text[p++];
    } else {
        int wordStart = 0;
        while (p < cursor.length && n < kMaxTokenBody) {
            char c = cursor.text[p];
            if (c == ' ') {
                spellIfAbbreviation(token, wordStart, &n);
                if (n < kMaxTokenBody)
                    token[n++] = ' ';
                wordStart = n;
            } else if (isSmallLetter(c)) {
                token[n++] = (byteOf(c) == 0xF3) ? 'u' : c;  // ó sounds as u
            } else {
                break;
            }
            ++p;
        }
        spellIfAbbreviation(token, wordStart, &n);
        while (n > 0 && token[n - 1] == ' ')
            --n;  // one closing space, however many were read
    }
    token[n++] = ' ';
    token[n] = 0;
    cursor.position = p;
    cursor.stop = p < cursor.length ? cursor.text[p] : 0;
    return p - begin;
}

}  // namespace nvl
