// Tests of printf-style formatting into char16_t text: the conversions, cutting to the buffer,
// broken formats, and a '.' decimal point under a locale that writes a comma.

#include <gtest/gtest.h>
#include <locale.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "VStrings"

namespace {

TEST(Format, Conversions) {
    const char16_t* noText = nullptr;
    const char* noBytes = nullptr;
    struct Row {
        const char* label;
        std::u16string expected;
        std::u16string actual;
    } rows[] = {
        {"int", u"42 -7", formatToU16(u"%d %i", 42, -7)},
        {"width and flags", u"[   42][42   ][00042][+5][ 5]",
         formatToU16(u"[%5d][%-5d][%05d][%+d][% d]", 42, 42, 42, 5, 5)},
        {"bases", u"ff FF 377 0xff", formatToU16(u"%x %X %o %#x", 255u, 255u, 255u, 255u)},
        {"short lengths", u"-1 255", formatToU16(u"%hd %hhu", 65535, 511)},
        {"long lengths", u"-9223372036854775808 4294967295 -3",
         formatToU16(u"%lld %lu %ld", LLONG_MIN, 4294967295ul, -3l)},
        {"size and max", u"18446744073709551615 -2",
         formatToU16(u"%zu %jd", SIZE_MAX, std::intmax_t(-2))},
        {"fixed", u"3.14 003.1", formatToU16(u"%.2f %05.1f", 3.14159, 3.14159)},
        {"exponent and general", u"1.234568e+04 0.5 1e+20",
         formatToU16(u"%e %g %g", 12345.678, 0.5, 1e20)},
        {"long double", u"2.50", formatToU16(u"%.2Lf", 2.5L)},
        {"star width and precision", u"[   7][7   ][3.14][3.141590]",
         formatToU16(u"[%*d][%*d][%.*f][%.*f]", 4, 7, -4, 7, 2, 3.14159, -1, 3.14159)},
        {"wide text", u"Zażółć ab", formatToU16(u"%s %ls", u"Zażółć", u"ab")},
        {"narrow text is UTF-8", u"gęślą", formatToU16(u"%hs", "gęślą")},
        {"null texts", u"(null) (null)", formatToU16(u"%s %hs", noText, noBytes)},
        {"text width and precision", u"[   ab][ab   ][abc][  ż]",
         formatToU16(u"[%5s][%-5s][%.3s][%3.1s]", u"ab", u"ab", u"abcdef", u"żółw")},
        {"character", u"[ż][  x][y ]", formatToU16(u"[%c][%3c][%-2c]", u'ż', u'x', u'y')},
        {"percent", u"100%", formatToU16(u"%d%%", 100)},
        {"no conversion", u"tekst żółwia", formatToU16(u"tekst żółwia")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.expected, row.actual) << row.label;
    }
}

TEST(Format, FormatTcsReturnsTheLengthOrMinusOneWhenCut) {
    char16_t dest[8];
    EXPECT_EQ(5, formatTcs(dest, 8, u"%d-%s", 12, u"ab"));
    EXPECT_EQ(std::u16string(u"12-ab"), dest);
    EXPECT_EQ(5, formatTcs(dest, 6, u"%d-%s", 12, u"ab"));  // exactly fits with its terminator
    EXPECT_EQ(std::u16string(u"12-ab"), dest);
    EXPECT_EQ(-1, formatTcs(dest, 5, u"%d-%s", 12, u"ab"));
    EXPECT_EQ(std::u16string(u"12-a"), dest);
    EXPECT_EQ(-1, formatTcs(dest, 1, u"x"));
    EXPECT_EQ(std::u16string(), dest);

    dest[0] = u'x';
    EXPECT_EQ(-1, formatTcs(dest, 0, u"a"));
    EXPECT_EQ(u'x', dest[0]);
    EXPECT_EQ(-1, formatTcs(nullptr, 8, u"a"));
    EXPECT_EQ(-1, formatTcs(dest, 8, nullptr));
    EXPECT_EQ(std::u16string(), dest);
    EXPECT_EQ(std::u16string(), formatToU16(nullptr));
}

TEST(Format, BrokenConversionsFail) {
    // %n is refused: it would write through an argument.
    const char16_t* formats[] = {u"ab%n",      u"ab%q",  u"ab%",    u"ab%5", u"ab%Ld",
                                 u"ab%99999d", u"ab%'d", u"ab%hhs", u"ab%ż"};
    for (const char16_t* format : formats) {
        SCOPED_TRACE(utf16ToUtf8(format));
        char16_t dest[16];
        int unused = 0;
        EXPECT_EQ(-1, formatTcs(dest, 16, format, &unused));
        EXPECT_EQ(std::u16string(u"ab"), dest);  // the text before the broken conversion
        EXPECT_EQ(std::u16string(u"ab"), formatToU16(format, &unused));
        EXPECT_EQ(0, unused);
    }
}

// A locale that writes a decimal comma: an installed one, or pl_PL compiled from the locale
// sources into a private folder. No locale when the machine has neither.
class CommaLocale {
public:
    CommaLocale() {
        for (const char* candidate : {"pl_PL.UTF-8", "pl_PL.utf8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
            if (load(candidate))
                return;
        }
        char folder[] = "/tmp/vstrings-locale-XXXXXX";
        if (!mkdtemp(folder))
            return;
        m_folder = folder;
        const std::string command =
            "localedef -c -i pl_PL -f UTF-8 " + m_folder + "/pl_PL.UTF-8 >/dev/null 2>&1";
        if (std::system(command.c_str()) == -1)
            return;
        setenv("LOCPATH", folder, 1);
        load("pl_PL.UTF-8");
    }
    ~CommaLocale() {
        if (m_locale)
            freelocale(m_locale);
        if (!m_folder.empty()) {
            unsetenv("LOCPATH");
            std::error_code ignored;
            std::filesystem::remove_all(m_folder, ignored);
        }
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    locale_t locale() const { return m_locale; }
    const std::string& name() const { return m_name; }

private:
    // Loaded through setlocale and copied: glibc's newlocale leaks its search path under LOCPATH.
    bool load(const char* name) {
        if (!setlocale(LC_ALL, name))
            return false;
        m_locale = duplocale(LC_GLOBAL_LOCALE);
        setlocale(LC_ALL, "C");
        if (m_locale)
            m_name = name;
        return m_locale != locale_t(0);
    }

    locale_t m_locale = locale_t(0);
    std::string m_name;
    std::string m_folder;  // the compiled locale, removed at the end
};

std::string printfOneAndAHalf() {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    return text;
}

TEST(Format, FloatsUseADotWhateverTheLocale) {
    CommaLocale comma;
    if (!comma.locale())
        GTEST_SKIP() << "no locale with a decimal comma on this machine";

    // The calling thread's own locale.
    const locale_t previous = uselocale(comma.locale());
    ASSERT_EQ("1,5", printfOneAndAHalf());  // the comma locale is really in effect
    EXPECT_EQ(std::u16string(u"1.5 2.50e+00 0.25"), formatToU16(u"%.1f %.2e %g", 1.5, 2.5, 0.25));
    EXPECT_EQ("1,5", printfOneAndAHalf());  // and is back after formatting
    uselocale(previous);

    // The process locale.
    ASSERT_NE(nullptr, setlocale(LC_ALL, comma.name().c_str()));
    ASSERT_EQ("1,5", printfOneAndAHalf());
    char16_t dest[8];
    EXPECT_EQ(3, formatTcs(dest, 8, u"%.1f", 1.5));
    EXPECT_EQ(std::u16string(u"1.5"), dest);
    EXPECT_EQ("1,5", printfOneAndAHalf());
    setlocale(LC_ALL, "C");
}

}  // namespace
