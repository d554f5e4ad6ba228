// Chunks of a unit for the reading voice: the 180-character limit, the cut at a blank, and
// what punctuation level 0 leaves out.
#include "player/engine/text_chunk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace faroven {
namespace {

// Walks the whole text the way a reader would: each call starts at the nextOffset the last one
// returned, and the pieces that hold text are collected in order. The lambda answers 111 past the
// end, so a chunk that passed such an error on would fail the check for 0.
std::vector<std::u16string> chunksOf(const std::u16string& text, int32_t level,
                                     std::vector<uint32_t>* offsets = nullptr) {
    const TextCharReader read = [&text](uint32_t index, char16_t& out) {
        if (index >= text.size())
            return 111;
        out = text[index];
        return 0;
    };
    std::vector<std::u16string> chunks;
    TextChunk chunk;
    for (uint32_t offset = 0; offset < text.size();) {
        EXPECT_EQ(buildTextChunk(read, 0, offset, uint32_t(text.size()), level, chunk), 0);
        EXPECT_GT(chunk.nextOffset, offset);
        // EXPECT_GT only records the failure; without this break an offset that stands still would
        // loop forever.
        if (chunk.nextOffset <= offset)
            break;
        if (offsets)
            offsets->push_back(offset);
        offset = chunk.nextOffset;
        // A stretch with nothing to speak moves the offset but adds no chunk, so callers may use
        // front() on every entry.
        if (chunk.length > 0)
            chunks.emplace_back(chunk.text, chunk.length);
    }
    return chunks;
}

TEST(TextChunk, LongSentenceIsCutAtBlanksNearTheLimit) {
    std::u16string sentence;
    while (sentence.size() < 400)
        sentence += u"ab cde fg ";
    // Forty repeats give 400 characters ending in a blank; cutting to 399 drops it, so the point
    // follows "fg" directly.
    sentence.resize(399);
    sentence += u'.';
    const std::vector<std::u16string> chunks = chunksOf(sentence, 0);
    ASSERT_GE(chunks.size(), 3u);
    std::u16string joined;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        // The last chunk is only the remainder and may be shorter than 130.
        if (i + 1 < chunks.size()) {
            EXPECT_GE(chunks[i].size(), 130u);
            EXPECT_LE(chunks[i].size(), 180u);
        }
        EXPECT_NE(chunks[i].front(), u' ');
        // At level 0 the blank at a cut is in neither chunk, so one is put back here and the
        // surplus one after the last chunk is popped below.
        joined += chunks[i] + u" ";
    }
    joined.pop_back();
    EXPECT_EQ(joined, sentence);
}

TEST(TextChunk, LongWordIsCutHard) {
    const std::u16string word(400, u'w');
    const std::vector<std::u16string> chunks = chunksOf(word, 0);
    // With no blank to cut at, 400 splits as 180 + 180 + 40.
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].size(), 180u);
    EXPECT_EQ(chunks[1].size(), 180u);
    EXPECT_EQ(chunks[2].size(), 40u);
}

TEST(TextChunk, PunctuationAndBlanksByLevel) {
    struct Case {
        int32_t level;
        std::u16string text;
        // Level 0 keeps one mark of "!!!" and no blank at the end; level 2 keeps all three and one
        // blank. Both shrink inner blanks and tabs to one space.
        std::vector<std::u16string> chunks;
    } cases[] = {
        {0,
         u"Ala  ma\tkota!!! Kot,  pies... Koniec",
         {u"Ala ma kota!", u"Kot,", u"pies.", u"Koniec"}},
        {2,
         u"Ala  ma\tkota!!! Kot,  pies... Koniec",
         {u"Ala ma kota!!! ", u"Kot, ", u"pies... ", u"Koniec"}},
        {0, u"  \n  Start", {u"Start"}},
        {0, u"„Cytat” — tak.", {u"„Cytat” — tak."}},
        // The mark after an abbreviation is never a chunk of its own.
        {0, u", Springfield. Dalej", {u"Springfield.", u"Dalej"}},
        {2, u", Springfield. Dalej", {u", Springfield. ", u"Dalej"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(chunksOf(c.text, c.level), c.chunks);
    }
}

TEST(TextChunk, StopsAtTheAvailableEnd) {
    const std::u16string text = u"jeden dwa trzy";
    const TextCharReader read = [&text](uint32_t index, char16_t& out) {
        out = text[index];
        return 0;
    };
    TextChunk chunk;
    // The unit starts at 6 and has 3 characters, so indexes 6 to 8 are "dwa"; nextOffset counts
    // from the unit's start, hence 3 and not 9.
    ASSERT_EQ(buildTextChunk(read, 6, 0, 3, 0, chunk), 0);
    EXPECT_EQ(std::u16string(chunk.text), u"dwa");
    EXPECT_EQ(chunk.nextOffset, 3u);
}

}  // namespace
}  // namespace faroven
