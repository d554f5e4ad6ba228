// Calculations as the front end makes them: text in, results out, over the shipped operations
// file. One row per case; the expected values are what a person would get on paper.

#include <cmath>

#include "tests/calculator/calculator_fixture.h"
#include "VStrings"

namespace testing_support {
namespace {

// Runs calculator texts against the shipped operations file, which the base fixture loads before
// each test, and compares the outcome with values worked out by hand. Most cases are rows of one
// table passed through calculate(). Infinite and NaN results have their own test, since a
// tolerance check cannot express them. The last test calls the parser itself, because it must look
// into the variables set that calculate() frees.
constexpr double kPi = 3.141592653589793;

// The degrees flag picks the angle unit: atg(1,1) is 45 with true and pi/4 with false. The results
// list holds what the whole text gives out, so "x=3; x*2" expects 6 alone while "1+1; 2+2; 3+3"
// expects three values.
struct Row {
    const char16_t* text;
    bool degrees;
    std::vector<double> results;
};

class Calculations : public CalculatorTest {};

TEST_F(Calculations, GiveTheExpectedResults) {
    // A comma can separate arguments or decimals: pow(2,10) is 1024, but pow(4,0,5) is 4 to the
    // power 0.5, which is 2. A variable keeps its formula: in "y=x+1; x=3; y" the later x counts,
    // giving 4.
    const Row rows[] = {
        // precedence, grouping and implicit multiplication
        {u"2*(3)", true, {6}},
        {u"2(3)", true, {6}},
        {u"8-3-2", true, {3}},
        {u"2+3*4", true, {14}},
        {u"(1+2)(3+4)", true, {21}},
        {u"-2*3", true, {-6}},
        {u"2 3", true, {6}},
        {u"( 1 + 2 ) * 3", true, {9}},
        {u"16/4/2", true, {2}},
        {u"2+3*4-10/5", true, {12}},
        {u"1+2*3*4+5", true, {30}},
        {u"2*-3", true, {-6}},
        // functions and the comma
        {u"sqrt 16", true, {4}},
        {u"sqrt16", true, {4}},
        {u"pow(2,10)", true, {1024}},
        {u"pow(2+1,3)", true, {27}},
        {u"pow(4,0,5)", true, {2}},
        {u"pow(2, 3)", true, {8}},
        {u"sqn(3,27)", true, {3}},
        {u"atg(1,1)", true, {45}},
        {u"atg(1,1)", false, {kPi / 4}},
        {u"1,5+1", true, {2.5}},
        {u"1.5+1", true, {2.5}},
        {u"2sin30", true, {1}},
        {u"cos0", false, {1}},
        {u"fmod(7,3)", true, {1}},
        {u"int(0-2,5)", true, {-2}},
        {u"mod 2,5", true, {0.5}},
        {u"floor 2,5+ceil 2,5", true, {5}},
        {u"exp0+ctg45", true, {2}},
        // the file's own notations
        {u"12:4", true, {3}},
        {u"[1+2]*3", true, {9}},
        {u"{2}", true, {2}},
        {u"|0-4|", true, {4}},
        {u"abs(0-4)", true, {4}},
        {u"arcsin1", true, {90}},
        {u"arctg(1,1)", true, {45}},
        {u"sh0", true, {0}},
        {u"ch0", true, {1}},
        {u"log100", true, {2}},
        {u"lg1000", true, {3}},
        {u"ln(e)", true, {1}},
        {u"pierw9", true, {3}},
        {u"2pi", true, {2 * kPi}},
        {u"tg45", true, {1}},
        // variables and sequences
        {u"x=3; x*2", true, {6}},
        {u"x=3; y=x+1", true, {4}},
        {u"y=x+1; x=3; y", true, {4}},
        {u"r=2 r*r", true, {4}},
        {u"a = 2 + 3", true, {5}},
        {u"b=2; c = b * 3", true, {6}},
        {u"x = sqrt 16; x", true, {4}},
        {u"1+1; 2+2; 3+3", true, {2, 4, 6}},
        {u"a=2 b=3 a*b", true, {6}},
        {u"x=2;", true, {2}},
        {u"2+3=", true, {5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(utf16ToUtf8(row.text));
        const Calculation calculation = calculate(row.text, row.degrees);
        // A failed assertion ends the test, so the rows after it do not run; the log shows why the
        // text was refused.
        ASSERT_TRUE(calculation.parsed) << m_logs.reportUtf8();
        EXPECT_EQ(1, calculation.executed);
        // Checked before the loop, which indexes both lists by the expected size.
        ASSERT_EQ(row.results.size(), calculation.results.size());
        for (std::size_t i = 0; i < row.results.size(); ++i)
            EXPECT_NEAR(row.results[i], calculation.results[i], 1e-9);
    }
}

// A value outside the finite range still counts as an executed calculation with a result, not as
// an error.
TEST_F(Calculations, NonFiniteValuesAreResults) {
    const Calculation logarithm = calculate(u"ln0");
    ASSERT_EQ(1, logarithm.executed);
    ASSERT_EQ(1u, logarithm.results.size());
    EXPECT_TRUE(std::isinf(logarithm.results[0]) && logarithm.results[0] < 0);

    const Calculation root = calculate(u"sqrt(0-1)");
    ASSERT_EQ(1, root.executed);
    ASSERT_EQ(1u, root.results.size());
    // NaN compares unequal even to itself, so it has to be tested with isnan.
    EXPECT_TRUE(std::isnan(root.results[0]));

    const Calculation division = calculate(u"1/0");
    ASSERT_EQ(1, division.executed);
    EXPECT_TRUE(std::isinf(division.results[0]) && division.results[0] > 0);
}

TEST_F(Calculations, LettersDoNotJoinAFunctionName) {
    // 'sinh' is not sin·h, 'sqrtx' is one variable, and 'costs' matches no function.
    EXPECT_NEAR(0, calculate(u"sinh0").results.at(0), 1e-12);
    for (const char16_t* text : {u"sqrtx", u"costs"}) {
        zf_resetMathStructures();
        MathVariablesSet* variables = zf_getNewMathVariablesSet();
        const std::u16string line = text;
        // The end index is that of the last character, not one past it: "sqrtx" is passed as 0 to
        // 4.
        EquationsSet* set =
            zf_parseEquationsSequence(variables, line.c_str(), 0, int(line.size()) - 1, nullptr, 0);
        ASSERT_NE(nullptr, set);
        // One variable bearing the whole text shows that no function was split off; otherwise
        // "sqrtx" would leave a variable named "x".
        ASSERT_EQ(1u, variables->count);
        EXPECT_EQ(line, std::u16string(zf_getMathVariableName(variables->variables[0])));
        zf_freeEquationsSet(set);
        zf_freeMathVariablesSet(variables);
    }
}

}  // namespace
}  // namespace testing_support
