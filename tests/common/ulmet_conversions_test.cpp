// Wide text to int, long and double, strict and lenient: one table per conversion. A refusal
// must leave the output as it was.

#include "Ulmet.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// No accepted row yields -777, so a refusal that wrote anything to the output, even 0, shows up as
// a changed value.
constexpr int32_t kUntouched = -777;

struct IntegerCase {
    std::u16string text;
    int strict;
    int result;
    int32_t value;  // kUntouched when refused
};

// Each UTF-16 unit is cut to a single char, so the Arabic digits and the emoji come out garbled;
// the text only labels a failing row.
std::string traceOf(const std::u16string& text, int strict) {
    return "\"" + std::string(text.begin(), text.end()) + "\" strict " + std::to_string(strict);
}

// The length is that of the whole result: padded(49, u"42", u'0') is 47 zeros and then 42. The
// number must not be longer than that, as the unsigned subtraction would wrap.
std::u16string padded(std::size_t length, const std::u16string& number, char16_t pad) {
    return std::u16string(length - number.size(), pad) + number;
}

// Padding counts towards the length limit, be it zeros or spaces: 49 characters pass and 50 are
// refused even in lenient mode. Out of range, strict refuses while lenient clamps, so 2147483648
// becomes 2147483647. Lenient text without a leading number succeeds with 0.
const std::vector<IntegerCase>& integerCases() {
    static const std::vector<IntegerCase> cases = {
        {u" -42 ", 1, 1, -42},
        {u"+7", 1, 1, 7},
        {u"\t12\r\n", 1, 1, 12},
        {u"4 2", 1, 0, kUntouched},
        {u"-", 1, 0, kUntouched},
        {u"+-1", 1, 0, kUntouched},
        {u"", 1, 0, kUntouched},
        {u"   ", 1, 0, kUntouched},
        {u"42x", 1, 0, kUntouched},
        {u"٤٢", 1, 0, kUntouched},  // only ASCII digits
        {padded(49, u"42", u'0'), 1, 1, 42},
        {padded(49, u"42", u' '), 1, 1, 42},
        {padded(50, u"42", u'0'), 1, 0, kUntouched},
        {padded(50, u"42", u'0'), 0, 0, kUntouched},
        {padded(48, u"42", u'0') + u"😀", 0, 1, 42},  // 50 units, 49 characters
        {u"2147483647", 1, 1, 2147483647},
        {u"-2147483648", 1, 1, std::numeric_limits<int32_t>::min()},
        {u"2147483648", 1, 0, kUntouched},
        {u"99999999999999999999", 1, 0, kUntouched},
        {u"2147483648", 0, 1, 2147483647},
        {u"-99999999999999999999", 0, 1, std::numeric_limits<int32_t>::min()},
        {u"12abc", 0, 1, 12},
        {u"abc", 0, 1, 0},
        {u"  -8 kg", 0, 1, -8},
        {u"", 0, 1, 0},
    };
    return cases;
}

TEST(Conversions, IntAndLong) {
    using Convert = int (*)(const char16_t*, int32_t*, int);
    // Both functions write an int32_t, so a single table, with its 32-bit limits, serves them
    // both.
    for (Convert convert : {&ul_convertTcsToInt, &ul_convertTcsToLong}) {
        for (const IntegerCase& c : integerCases()) {
            SCOPED_TRACE(traceOf(c.text, c.strict));
            int32_t out = kUntouched;
            EXPECT_EQ(convert(c.text.c_str(), &out, c.strict), c.result);
            EXPECT_EQ(out, c.value);
        }
        int32_t out = kUntouched;
        EXPECT_EQ(convert(nullptr, &out, 1), 0);
        EXPECT_EQ(out, kUntouched);
        EXPECT_EQ(convert(u"1", nullptr, 1), 0);
    }
}

TEST(Conversions, Double) {
    constexpr double kKept = -777.25;
    struct Case {
        std::u16string text;
        int strict;
        int result;
        double value;
    };
    // A strict exponent needs a separator with a digit after it: 1.5e3 passes, 1e5 and 15.e3 do
    // not. Lenient mode takes 1e5 but stops at a 'd', so 1.5d3 gives 1.5. The padded rows are 99
    // and 100 characters long, and the accepted one adds only 5e-97 to 1, which rounds away.
    const std::vector<Case> cases = {
        {u"3,5", 1, 1, 3.5},
        {u"-.5", 1, 1, -0.5},
        {u"+2.0E-3", 1, 1, 0.002},
        {u" 42. ", 1, 1, 42.0},
        {u"42", 1, 1, 42.0},
        {u"1.5e3", 1, 1, 1500.0},
        {u"1.5d3", 1, 1, 1500.0},  // a 'd' exponent reads as 'e'
        {u"1.5D-1", 1, 1, 0.15},
        {u".", 1, 0, kKept},
        {u"-", 1, 0, kKept},
        {u"", 1, 0, kKept},
        {u"1e5", 1, 0, kKept},
        {u"15e3", 1, 0, kKept},
        {u"15.e3", 1, 0, kKept},
        {u"1.5e", 1, 0, kKept},
        {u"1.5e+", 1, 0, kKept},
        {u"1,25 kg", 1, 0, kKept},
        {u"1.2.3", 1, 0, kKept},
        {u"1," + padded(97, u"5", u'0'), 1, 1, 1.0},
        {u"1," + padded(98, u"5", u'0'), 1, 0, kKept},
        {u"1,25 kg", 0, 1, 1.25},
        {u"1.5d3", 0, 1, 1.5},
        {u"1e5", 0, 1, 100000.0},
        {u"x", 0, 1, 0.0},
        {u"+-1", 0, 1, 0.0},
        {u"1e999", 0, 1, HUGE_VAL},
        {u"1e-999", 0, 1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(traceOf(c.text, c.strict));
        double out = kKept;
        EXPECT_EQ(ul_convertTcsToDouble(c.text.c_str(), &out, c.strict), c.result);
        EXPECT_DOUBLE_EQ(out, c.value);
    }
    double out = kKept;
    EXPECT_EQ(ul_convertTcsToDouble(nullptr, &out, 0), 0);
    EXPECT_EQ(ul_convertTcsToDouble(u"1", nullptr, 0), 0);
}

TEST(Conversions, NeverDependOnTheLocale) {
    // Polish uses a decimal comma, so a conversion resting on the C library's locale would stop at
    // the point and read 2.5 as 2.
    if (!std::setlocale(LC_ALL, "pl_PL.UTF-8"))
        GTEST_SKIP() << "no Polish locale on this machine";
    double out = 0;
    EXPECT_EQ(ul_convertTcsToDouble(u"2.5", &out, 1), 1);
    EXPECT_DOUBLE_EQ(out, 2.5);
    EXPECT_EQ(ul_convertTcsToDouble(u"1,25 kg", &out, 0), 1);
    EXPECT_DOUBLE_EQ(out, 1.25);
    // The locale belongs to the whole process, so it goes back to the "C" a program starts with
    // before other tests run.
    std::setlocale(LC_ALL, "C");
}

}  // namespace
