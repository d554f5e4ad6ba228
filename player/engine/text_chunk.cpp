// Chunk building of text reading: blanks, punctuation runs and the cut near 180 characters.
// The unit's bounds and the speaking of the chunk are the player's.
#include "player/engine/text_chunk.h"

namespace faroven {

int32_t buildTextChunk(const TextCharReader& read, uint32_t base, uint32_t offset,
                       uint32_t available, int32_t punctuationLevel, TextChunk& chunk) {
    chunk.length = 0;
    chunk.text[0] = 0;
    const bool quiet = punctuationLevel == 0;
    bool afterPunctuation = false;
    uint32_t breakLength = 0;  // chunk length at the last folded blank
    uint32_t breakOffset = 0;  // the offset of that blank
    bool haveBreak = false;
    bool haveWord = false;  // punctuation alone never makes a chunk
    uint32_t off = offset;
    while (off < available && chunk.length < kChunkChars) {
        char16_t c = 0;
        if (int32_t error = read(base + off, c); error != 0)
            return error;
        if (c == 0)
            break;
        if (isWordSeparator(c)) {
            if (!(quiet && afterPunctuation) && chunk.length > 0 &&
                chunk.text[chunk.length - 1] != u' ') {
                breakLength = chunk.length;
                breakOffset = off;
                haveBreak = true;
                chunk.text[chunk.length++] = u' ';
            }
            ++off;
            continue;
        }
        if (isPausePunctuation(c)) {
            // Quietly read, marks before the chunk's first word are left out.
            if (!(quiet && (afterPunctuation || !haveWord)))
                chunk.text[chunk.length++] = c;
            afterPunctuation = true;
            ++off;
            continue;
        }
        if (afterPunctuation && haveWord)
            break;  // the unit goes on in the next chunk
        afterPunctuation = false;
        haveWord = true;
        chunk.text[chunk.length++] = c;
        ++off;
    }
    if (chunk.length == kChunkChars && off < available && haveBreak &&
        chunk.length - breakLength <= kChunkBreakBack) {
        chunk.length = breakLength;
        off = breakOffset;
    }
    chunk.text[chunk.length] = 0;
    chunk.nextOffset = off;
    return 0;
}

}  // namespace faroven
