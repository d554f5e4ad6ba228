// Both single-byte code-page tables against glibc's iconv, byte by byte: Windows-1250 (less the
// five bytes it leaves unassigned) and ISO-8859-2.

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "VStrings"

namespace {

// iconv's UTF-16 unit for one byte; false when iconv has none.
bool iconvUnit(const char* codePage, unsigned char byte, char16_t& unit) {
    iconv_t converter = iconv_open("UTF-16LE", codePage);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {};
    char* inPointer = in;
    char* outPointer = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    const bool converted = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) !=
                               static_cast<std::size_t>(-1) &&
                           outLeft == 2;
    iconv_close(converter);
    unit = static_cast<char16_t>(out[0] | (out[1] << 8));
    return converted;
}

TEST(CodePagesAgainstIconv, Windows1250) {
    int compared = 0;
    for (int b = 0; b < 256; ++b) {
        char16_t expected = 0;
        if (!iconvUnit("CP1250", static_cast<unsigned char>(b), expected))
            continue;  // 81 83 88 90 98: unassigned
        EXPECT_EQ(cp1250ByteToUtf16(static_cast<unsigned char>(b)), expected) << std::hex << b;
        EXPECT_EQ(cp1250ToUtf16(std::string(1, static_cast<char>(b)))[0], expected);
        ++compared;
    }
    EXPECT_EQ(compared, 251);
}

TEST(CodePagesAgainstIconv, Iso88592) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        char16_t expected = 0;
        ASSERT_TRUE(iconvUnit("ISO-8859-2", static_cast<unsigned char>(b), expected)) << b;
        EXPECT_EQ(iso88592ByteToUtf16(static_cast<unsigned char>(b)), expected) << std::hex << b;
        all += static_cast<char>(b);
    }
    const std::u16string text = iso88592ToUtf16(all);
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(text.substr(0xA1, 1), u"Ą");
    EXPECT_EQ(text.substr(0xBF, 1), u"ż");
    EXPECT_EQ(text.substr(0xB1, 1), u"ą");
}

}  // namespace
