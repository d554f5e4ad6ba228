// What the calculator does when memory runs out: the assertion names what was being allocated,
// the call fails, and the next call with memory works. The nothrow allocations are replaced
// here, so this binary stands apart from the other calculator tests.

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <string>

#include "Zeffan.h"
#include "tests/common/recording_shell_assert.h"

namespace {

std::atomic<int> g_failIn{0};  // the nothrow allocation that fails: 1 the next one, 0 none

bool failThisOne() {
    if (g_failIn <= 0)
        return false;
    return --g_failIn == 0;
}

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (failThisOne())
        return nullptr;
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (failThisOne())
        return nullptr;
    try {
        return ::operator new[](size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace {

std::string onlyAssertion() {
    const auto reports = testing_support::recordedAssertions();
    testing_support::clearRecordedAssertions();
    return reports.size() == 1 ? reports[0].message : std::to_string(reports.size()) + " reports";
}

EquationsSet* parse(MathVariablesSet* variables, const std::u16string& text) {
    return zf_parseEquationsSequence(variables, text.c_str(), 0, int(text.size()) - 1, nullptr, 0);
}

TEST(OutOfMemory, EachAllocationFailsItsCallAlone) {
    zf_initMathOperations(nullptr);
    testing_support::clearRecordedAssertions();
    MathVariablesSet* variables = zf_getNewMathVariablesSet();
    ASSERT_NE(nullptr, variables);

    // The first tree needs the first node pool (after the set and its array).
    g_failIn = 3;
    EXPECT_EQ(nullptr, parse(variables, u"2+3"));
    EXPECT_EQ("Not enough memory to allocate: 'g_paEquationNodePools[g_uiCurPoolOfEquationNodes]'!",
              onlyAssertion());

    zf_resetMathStructures();
    EquationsSet* first = parse(variables, u"2+3");  // now with the node pool
    ASSERT_NE(nullptr, first);
    zf_freeEquationsSet(first);

    struct Row {
        int failIn;
        const char* label;
    };
    const Row parses[] = {
        {1, "pNewEquationsSet"},
        {2, "pNewEquationsSet->paEquations"},
        {3, "g_paVariablePools[g_uiCurPoolOfVariables]"},  // 'x' needs the first one
    };
    for (const Row& row : parses) {
        SCOPED_TRACE(row.label);
        zf_resetMathStructures();
        g_failIn = row.failIn;
        EXPECT_EQ(nullptr, parse(variables, u"x*2"));
        g_failIn = 0;
        EXPECT_EQ(std::string("Not enough memory to allocate: '") + row.label + "'!",
                  onlyAssertion());
    }

    // Eleven equations outgrow the first array of ten.
    zf_resetMathStructures();
    g_failIn = 3;
    EXPECT_EQ(nullptr, parse(variables, u"1;2;3;4;5;6;7;8;9;10;11"));
    EXPECT_EQ("Not enough memory to allocate: 'paNewEquations'!", onlyAssertion());

    const Row sets[] = {{1, "pNewVariablesSet"}, {2, "pNewVariablesSet->papVariables"}};
    for (const Row& row : sets) {
        g_failIn = row.failIn;
        EXPECT_EQ(nullptr, zf_getNewMathVariablesSet());
        EXPECT_EQ(std::string("Not enough memory to allocate: '") + row.label + "'!",
                  onlyAssertion());
    }
    g_failIn = 0;

    // With memory again everything works, on the pools and sets kept so far.
    zf_resetMathStructures();
    EquationsSet* set = parse(variables, u"x=3; x*2");
    ASSERT_NE(nullptr, set);
    double result = 0;
    int count = 0;
    EXPECT_EQ(1, zf_executeEquationsSet(set, 1, &result, &count));
    EXPECT_DOUBLE_EQ(6, result);
    zf_freeEquationsSet(set);
    zf_freeMathVariablesSet(variables);
}

}  // namespace
