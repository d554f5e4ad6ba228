// The unit set the build puts into the device image: file sizes, indexes inside the code array,
// voiced and unvoiced middle parts, codes that cannot clip at the loudest stressed amplitude.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/build_paths.h"

namespace {

// A file that cannot be opened gives an empty vector, so callers assert the size before they
// index.
std::vector<unsigned char> readUnitFile(const char* name) {
    std::ifstream in(std::string(NVL_UNITS_DIR) + "/" + name, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Reads element i, not byte i, lowest byte first. The top byte is made unsigned before the shift
// so that 0x80 and above does not overflow an int.
int32_t at32(const std::vector<unsigned char>& b, std::size_t i) {
    return static_cast<int32_t>(b[4 * i] | b[4 * i + 1] << 8 | b[4 * i + 2] << 16 |
                                static_cast<uint32_t>(b[4 * i + 3]) << 24);
}

int16_t at16(const std::vector<unsigned char>& b, std::size_t i) {
    return static_cast<int16_t>(b[2 * i] | b[2 * i + 1] << 8);
}

TEST(UnitSet, FilesHaveTheirSizesAndIndexesStayInside) {
    const auto codes = readUnitFile("daneshort.bin"), first = readUnitFile("adrlong.bin"),
               fades = readUnitFile("intershort.bin"), natural = readUnitFile("dlugvdl.bin"),
               period = readUnitFile("lenvdl.bin");
    // 489740 bytes are 244870 codes of 16 bits; the other files hold 5292 entries of four or two
    // bytes.
    ASSERT_EQ(codes.size(), 489740u);
    ASSERT_EQ(first.size(), 21168u);
    ASSERT_EQ(fades.size(), 10584u);
    ASSERT_EQ(natural.size(), 10584u);
    ASSERT_EQ(period.size(), 10584u);
    for (std::size_t u = 0; u < 5292; ++u) {
        EXPECT_GE(at32(first, u), 0) << u;
        EXPECT_GE(at16(natural, u), 0) << u;
        // Equality is allowed: a unit may end exactly at the end of the codes.
        EXPECT_LE(at32(first, u) + at16(natural, u), 244870) << u;
        EXPECT_GE(at16(period, u), 1) << u;
    }
    for (std::size_t i = 0; i < 244870; ++i)
        ASSERT_LE(std::abs(at16(codes, i) - 8), 1260) << i;
}

TEST(UnitSet, VowelsAreVoicedAndFricativesNoise) {
    const auto natural = readUnitFile("dlugvdl.bin");
    ASSERT_EQ(natural.size(), 10584u);
    // Takes the second of three entries where the phoneme meets itself: phoneme 1 gives 126 + 3 +
    // 1 = 130.
    auto middle = [&](int phoneme) { return at16(natural, phoneme * 126 + phoneme * 3 + 1); };
    for (int vowel : {1, 2, 4, 5, 7, 8})
        EXPECT_LT(middle(vowel), 600) << vowel;
    for (int fricative : {28, 29, 30, 27})
        EXPECT_GE(middle(fricative), 600) << fricative;
}

}  // namespace
