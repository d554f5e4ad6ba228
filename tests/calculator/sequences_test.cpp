// Equation sequences through the exports: questions for missing variables, typed values,
// statement starts, bad arguments, limits and the pools.

#include <cmath>

#include "calculator/number_reader.h"
#include "calculator/pools.h"
#include "tests/calculator/calculator_fixture.h"
#include "tests/common/recording_shell_assert.h"
#include "VStrings"

namespace testing_support {
namespace {

// One calculation kept open, so the test can answer the questions as the front end does.
class OpenCalculation {
public:
    explicit OpenCalculation(const std::u16string& text) : m_text(text) {
        // The reset comes before the variables set and the equations set are made, so each
        // calculation starts from fresh structures. The parser takes the index of the last
        // character, not a length: "a*b" passes 0 and 2.
        zf_resetMathStructures();
        m_variables = zf_getNewMathVariablesSet();
        m_set = zf_parseEquationsSequence(m_variables, m_text.c_str(), 0, int(m_text.size()) - 1,
                                          nullptr, 0);
    }
    ~OpenCalculation() {
        zf_freeEquationsSet(m_set);
        zf_freeMathVariablesSet(m_variables);
    }
    // Can be called again after each answer. It returns 0 while a variable still lacks a value and
    // 1 once the results are written.
    int execute() { return zf_executeEquationsSet(m_set, 1, m_results, &m_count); }
    std::u16string nextQuestion() {
        MathVariable* variable = zf_getNextUnspecifiedMathVariable(m_variables);
        return variable ? zf_getMathVariableName(variable) : u"";
    }
    int answer(const char16_t* value) {
        return zf_setValueOfMathVariable(zf_getNextUnspecifiedMathVariable(m_variables), value);
    }

    std::u16string m_text;
    MathVariablesSet* m_variables = nullptr;
    EquationsSet* m_set = nullptr;
    // Room for sixteen results; a text with more statements that give a result needs a larger
    // array.
    double m_results[16] = {};
    int m_count = -1;
};

class Sequences : public CalculatorTest {};

TEST_F(Sequences, MissingVariablesAreAskedMostUsedFirst) {
    // Both variables are used once here, and a, the first in the text, is asked first. In a*b*b
    // below, b is used twice and so overtakes a.
    OpenCalculation product(u"a*b");
    ASSERT_NE(nullptr, product.m_set);
    EXPECT_EQ(0, product.execute());
    EXPECT_EQ(u"a", product.nextQuestion());
    EXPECT_EQ(1, product.answer(u"1,5"));  // a read-only literal with the decimal comma
    EXPECT_EQ(0, product.execute());
    EXPECT_EQ(u"b", product.nextQuestion());
    EXPECT_EQ(0, product.answer(u"1.2.3"));
    EXPECT_EQ(u"b", product.nextQuestion());  // refused: still unanswered
    EXPECT_EQ(1, product.answer(u" -4 "));
    EXPECT_EQ(1, product.execute());
    EXPECT_EQ(1, product.m_count);
    EXPECT_DOUBLE_EQ(-6, product.m_results[0]);
    EXPECT_EQ(u"", product.nextQuestion());

    OpenCalculation square(u"a*b*b");
    EXPECT_EQ(0, square.execute());
    EXPECT_EQ(u"b", square.nextQuestion());
}

TEST_F(Sequences, EquationsAlreadyEvaluatedKeepTheirValues) {
    // The first run sets x and stops at k. After the answer y is 2*10=20 and y+1 gives 21; the two
    // assignments add no result of their own, hence a count of 1.
    OpenCalculation calculation(u"x=2; y=x*k; y+1");
    EXPECT_EQ(0, calculation.execute());
    EXPECT_EQ(u"k", calculation.nextQuestion());
    EXPECT_EQ(1, calculation.answer(u"10"));
    EXPECT_EQ(1, calculation.execute());
    ASSERT_EQ(1, calculation.m_count);
    EXPECT_DOUBLE_EQ(21, calculation.m_results[0]);
}

TEST_F(Sequences, StatementStartsWithoutParsing) {
    const std::u16string text = u"1+2; x = 3*4";
    // Filled with 7 so that the -1 expected in the unused slots must have been written by the
    // call. With a null variables set only the starts are delivered and the return value is null.
    int starts[4] = {7, 7, 7, 7};
    EXPECT_EQ(nullptr, zf_parseEquationsSequence(nullptr, text.c_str(), 0, 11, starts, 4));
    EXPECT_EQ((std::vector<int>{0, 5, -1, -1}), std::vector<int>(starts, starts + 4));

    // The starts are indexes into the whole text: r at 0, a at 12, b at 18. The blank statement
    // between the two semicolons gets no start.
    const std::u16string line = u"r=2 r*r; ;  a = 1 b = a";
    int more[6];
    EXPECT_EQ(nullptr,
              zf_parseEquationsSequence(nullptr, line.c_str(), 0, int(line.size()) - 1, more, 6));
    // A blank splits only after the last "name = formula": here r's formula is "2 r*r".
    EXPECT_EQ((std::vector<int>{0, 12, 18, -1, -1, -1}), std::vector<int>(more, more + 6));

    // Three statements but one slot: the first start is stored and the array's size limits the
    // writing.
    int one[1] = {9};
    zf_parseEquationsSequence(nullptr, line.c_str(), 0, int(line.size()) - 1, one, 1);
    EXPECT_EQ(0, one[0]);
}

TEST_F(Sequences, EmptyTextAndBadArguments) {
    // Blanks, separators and a lone '=' are no error: they parse to a set that executes with 1 and
    // gives no results.
    for (const std::u16string text : {u"", u"   ", u" ; = ;"}) {
        SCOPED_TRACE(utf16ToUtf8(text));
        const Calculation calculation = calculate(text);
        EXPECT_TRUE(calculation.parsed);
        EXPECT_EQ(1, calculation.executed);
        EXPECT_TRUE(calculation.results.empty());
    }
    MathVariablesSet* variables = zf_getNewMathVariablesSet();
    EXPECT_EQ(nullptr, zf_parseEquationsSequence(variables, nullptr, 0, 3, nullptr, 0));
    // An end before the start counts as empty text, so the answer is a set with no equations,
    // which must still be freed; a null text gives no set at all.
    EquationsSet* reversed = zf_parseEquationsSequence(variables, u"1+2", 2, 0, nullptr, 0);
    ASSERT_NE(nullptr, reversed);
    EXPECT_EQ(0u, reversed->count);
    zf_freeEquationsSet(reversed);
    EXPECT_EQ(0, zf_executeEquationsSet(nullptr, 1, nullptr, nullptr));
    EXPECT_EQ(nullptr, zf_getMathVariableName(nullptr));
    EXPECT_EQ(0, zf_setValueOfMathVariable(nullptr, u"1"));
    EXPECT_EQ(nullptr, zf_getNextUnspecifiedMathVariable(nullptr));
    zf_freeEquationsSet(nullptr);
    zf_freeMathVariablesSet(nullptr);
    zf_freeMathVariablesSet(variables);
}

TEST_F(Sequences, AThousandResultsFillExactlyTheSetsCount) {
    std::u16string text;
    for (int i = 1; i <= 1000; ++i)
        text += (i > 1 ? u";" : u"") + numberToTcs(i);
    const Calculation calculation = calculate(text);  // checks nothing is written past the count
    ASSERT_EQ(1000u, calculation.results.size());
    EXPECT_DOUBLE_EQ(1, calculation.results.front());
    EXPECT_DOUBLE_EQ(1000, calculation.results.back());
}

TEST_F(Sequences, VariableNamesHoldThirtyOneLetters) {
    // 31 letters is the longest name that fits. With 40 the parse fails whether the name is read
    // or assigned, and the message quotes it in full.
    const std::u16string name31(31, u'q');
    const Calculation fits = calculate(name31 + u"=2; " + name31 + u"*3");
    ASSERT_TRUE(fits.parsed);
    EXPECT_DOUBLE_EQ(6, fits.results.at(0));

    const std::u16string name40(40, u'w');
    for (const std::u16string& text : {name40 + u"*2", name40 + u"=2; 1"}) {
        m_logs.clear();
        EXPECT_FALSE(calculate(text).parsed);
        EXPECT_NE(std::string::npos,
                  m_logs.reportUtf8().find("Nazwa zmiennej '" + utf16ToUtf8(name40) + "'"));
    }
}

TEST_F(Sequences, ExhaustedPoolsFailTheCallAndTheResetRecovers) {
    // 10002 ones joined by 10001 plus signs, all in a single equation, so the nodes run out and
    // not the variables.
    std::u16string nodes = u"1";
    for (int i = 0; i < 10001; ++i)
        nodes += u"+1";
    m_logs.clear();
    EXPECT_FALSE(calculate(nodes).parsed);
    EXPECT_NE(
        std::string::npos,
        m_logs.errors().find("Too many pools of equation's nodes; can not allocate new pool"));

    // "qv=qw; qx=qy; ...": two variables for each tree of one node (no name is a function's).
    auto name = [](int n) {
        // Writes n in base 5 with the letters v to z, lowest digit first, which makes each name
        // distinct: 0 gives "qv", 4 gives "qz", and 7 gives "qxw" (digit 2, then 1).
        std::u16string letters = u"q";
        for (;; n /= 5) {
            letters += char16_t(u'v' + n % 5);
            if (n < 5)
                return letters;
        }
    };
    std::u16string variables;
    // Pass i uses the numbers 2i and 2i+1, so 5001 equations bring 10002 different variables.
    for (int i = 0; i < 5001; ++i)
        variables += name(2 * i) + u"=" + name(2 * i + 1) + u";";
    m_logs.clear();
    EXPECT_FALSE(calculate(variables).parsed);
    EXPECT_NE(std::string::npos,
              m_logs.errors().find("Too many pools of variables; can not allocate new pool"));

    // Both failures must leave the calculator usable. The pool count still reads 100 because the
    // node pools made by the first overflow are kept for reuse, not freed.
    EXPECT_DOUBLE_EQ(14, calculate(u"2+3*4").results.at(0));
    EXPECT_EQ(100u, zeffan::nodePoolCount());
}

TEST_F(Sequences, DeepNestingIsComputed) {
    const std::u16string text = std::u16string(4000, u'(') + u"-2" + std::u16string(4000, u')');
    EXPECT_DOUBLE_EQ(-2, calculate(text).results.at(0));
    // An even number of minus signs cancels out, so 2000 of them leave 2 positive.
    EXPECT_DOUBLE_EQ(2, calculate(std::u16string(2000, u'-') + u"2").results.at(0));
}

TEST_F(Sequences, RepeatedCalculationsReuseThePools) {
    const std::u16string text = u"a=1; b=a+2; c=b*b; d=sqrt(c)+pow(a,2); d";
    // The first run makes whatever pools this text needs; the counts are taken after it, so growth
    // in the 2000 repeats would show as a leak.
    calculate(text);
    const std::size_t nodes = zeffan::nodePoolCount();
    const std::size_t variables = zeffan::variablePoolCount();
    for (int i = 0; i < 2000; ++i)
        calculate(text);
    EXPECT_EQ(nodes, zeffan::nodePoolCount());
    EXPECT_EQ(variables, zeffan::variablePoolCount());
}

TEST(CharacterSets, WhatMayBeTyped) {
    const std::u16string all = zf_getAllMathCharSet();
    // The 96 characters run from the blank (0x20) to 0x7F, both included.
    ASSERT_EQ(96u, all.size());
    EXPECT_EQ(u' ', all.front());
    EXPECT_EQ(u'\x7F', all.back());
    EXPECT_EQ(u"0123456789.,-+", std::u16string(zf_getDecimalCountCharSet()));
    for (char16_t c : std::u16string(u"azAZ"))
        EXPECT_EQ(1, zf_isMathVariableChar(c));
    // Mostly the neighbours of the allowed ranges: '@' and '[' enclose A to Z, '`' and '{' enclose
    // a to z. The last one is a letter outside ASCII.
    for (char16_t c : std::u16string(u"09_@[`{\u0105"))
        EXPECT_EQ(0, zf_isMathVariableChar(c));
}

TEST(NumberReader, ReadsAsTheDeviceDoes) {
    struct Row {
        const char16_t* text;
        bool strict;
        bool reads;
        double value;
    };
    // Strict refuses trailing letters, yet accepts what follows a blank ("1 2" reads 1), and takes
    // an exponent only after a decimal separator: "1.5e3" reads, "15e3" does not. Loose reads the
    // leading number and gives 0 when there is none. Empty text reads as 0 under Strict.
    const Row rows[] = {
        {u"1,5", true, true, 1.5},    {u" -4 ", true, true, -4},
        {u"+.5", true, true, 0.5},    {u"", true, true, 0},
        {u"   ", true, true, 0},      {u"1.5e3", true, true, 1500},
        {u"1.5d3", true, true, 1500}, {u"1.5E-2", true, true, 0.015},
        {u"15e3", true, false, 0},    {u"1.2.3", true, false, 0},
        {u"1,2,3", true, false, 0},   {u".", true, false, 0},
        {u"-", true, false, 0},       {u"12abc", true, false, 0},
        {u"1 2", true, true, 1},      {u"1e", true, false, 0},
        {u"12abc", false, true, 12},  {u"1,25 kg", false, true, 1.25},
        {u"abc", false, true, 0},     {u"15e3", false, true, 15000},
        {u"1e999", true, false, 0},   {u"1.0e999", true, true, HUGE_VAL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(utf16ToUtf8(row.text) + (row.strict ? " strict" : " loose"));
        // Starts at -1 so that the 0 expected after a refusal proves that readNumber overwrites
        // the value even when it fails.
        double value = -1;
        const auto rule = row.strict ? zeffan::NumberRule::Strict : zeffan::NumberRule::Loose;
        EXPECT_EQ(row.reads, zeffan::readNumber(row.text, value, rule));
        EXPECT_DOUBLE_EQ(row.value, value);
    }
    double value = -1;
    // A text of 101 digits is refused even by the Loose rule, and the value is set to 0 as for
    // other refusals.
    EXPECT_FALSE(zeffan::readNumber(std::u16string(101, u'1'), value, zeffan::NumberRule::Loose));
    EXPECT_EQ(0, value);
}

}  // namespace
}  // namespace testing_support
