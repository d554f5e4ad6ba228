// Tests of the unguarded text helpers: length, bounded copy, compare, trimming, searching and
// the file-name character rule.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "VStrings"

namespace {

// A heap copy of exactly the text and its terminator, so reading past it is caught by ASan.
std::unique_ptr<char16_t[]> exactCopy(const std::u16string& text) {
    auto copy = std::make_unique<char16_t[]>(text.size() + 1);
    text.copy(copy.get(), text.size());
    copy[text.size()] = 0;
    return copy;
}

TEST(TextBasics, TrimTcsCutsInPlace) {
    char16_t text[] = u" \t Ala ma\tkota \r\n";
    char16_t* first = trimTcs(text);
    EXPECT_EQ(text + 3, first);  // not moved
    EXPECT_EQ(std::u16string(u"Ala ma\tkota"), first);

    char16_t blank[] = u" \t ";
    char16_t* none = trimTcs(blank);
    EXPECT_EQ(blank + 3, none);  // the terminator
    EXPECT_EQ(0, *none);
    EXPECT_EQ(nullptr, trimTcs(nullptr));
}

TEST(TextBasics, FreeUnlessSharedKeepsTheSharedDefault) {
    char16_t* shared = new char16_t[4]{u'a', u'b', u'c', 0};
    freeUnlessShared(shared, shared);
    EXPECT_EQ(std::u16string(u"abc"), shared);  // still alive: ASan would report a use after free
    freeUnlessShared(nullptr, shared);
    freeUnlessShared(shared, nullptr);  // now freed: LeakSanitizer would report otherwise
}

TEST(TextBasics, ValidFileNameCharacters) {
    for (char16_t reserved : std::u16string(u"<>:\"/\\|?*")) {
        EXPECT_EQ(0, isValidFileNameChar(reserved)) << char(reserved);
    }
    EXPECT_EQ(0, isValidFileNameChar(0));
    EXPECT_EQ(0, isValidFileNameChar(31));
    for (char16_t valid : std::u16string(u" a.-_ż€")) {
        EXPECT_EQ(1, isValidFileNameChar(valid)) << int(valid);
    }
}

TEST(TextBasics, Searches) {
    const auto text = exactCopy(u"abcabd");
    const char16_t* t = text.get();
    EXPECT_EQ(t + 0, findTcsChar(t, u'a'));
    EXPECT_EQ(t + 3, findLastTcsChar(t, u'a'));
    EXPECT_EQ(t + 6, findTcsChar(t, 0));  // the terminator, as the standard search
    EXPECT_EQ(t + 6, findLastTcsChar(t, 0));
    EXPECT_EQ(nullptr, findTcsChar(t, u'z'));
    EXPECT_EQ(nullptr, findLastTcsChar(t, u'z'));

    struct Row {
        const char16_t* part;
        int at;  // -1: not found
    } rows[] = {{u"abd", 3}, {u"ab", 0}, {u"", 0}, {u"abdx", -1}, {u"bda", -1}, {u"abcabdabc", -1}};
    for (const Row& row : rows) {
        const auto part = exactCopy(row.part);
        EXPECT_EQ(row.at < 0 ? nullptr : t + row.at, findTcsString(t, part.get()))
            << utf16ToUtf8(row.part);
    }
    EXPECT_EQ(nullptr, findTcsChar(nullptr, u'a'));
    EXPECT_EQ(nullptr, findLastTcsChar(nullptr, u'a'));
    EXPECT_EQ(nullptr, findTcsString(nullptr, u"a"));
    EXPECT_EQ(nullptr, findTcsString(t, nullptr));
}

TEST(TextBasics, LengthAndCompare) {
    EXPECT_EQ(0u, lengthTcs(nullptr));
    EXPECT_EQ(4u, lengthTcs(u"żółw"));
    EXPECT_EQ(0, compareTcs(u"abc", u"abc"));
    EXPECT_LT(compareTcs(u"ab", u"abc"), 0);
    EXPECT_GT(compareTcs(u"abd", u"abc"), 0);
    EXPECT_GT(compareTcs(u"\xFFFF", u"a"), 0);  // unit order, unsigned
    EXPECT_LT(compareTcs(nullptr, u""), 0);
    EXPECT_GT(compareTcs(u"", nullptr), 0);
    EXPECT_EQ(0, compareTcs(nullptr, nullptr));
}

TEST(TextBasics, CopyTcsIntoCutsAndTerminates) {
    char16_t dest[8];
    EXPECT_EQ(1, copyTcsInto(dest, 8, u"1234567"));
    EXPECT_EQ(std::u16string(u"1234567"), dest);
    EXPECT_EQ(0, copyTcsInto(dest, 8, u"12345678"));
    EXPECT_EQ(std::u16string(u"1234567"), dest);
    EXPECT_EQ(1, copyTcsInto(dest, 8, nullptr));
    EXPECT_EQ(std::u16string(), dest);

    // A cut between the halves of a surrogate pair drops the high half too.
    EXPECT_EQ(0, copyTcsInto(dest, 3, u"a\U0001D11Eb"));
    EXPECT_EQ(std::u16string(u"a"), dest);

    dest[0] = u'x';
    EXPECT_EQ(0, copyTcsInto(dest, 0, u"a"));
    EXPECT_EQ(u'x', dest[0]);
}

}  // namespace
