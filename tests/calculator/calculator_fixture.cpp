// The calculator test fixture.

#include "tests/calculator/calculator_fixture.h"

#include <fstream>
#include <sstream>

#include "VStrings"
#include "tests/support/build_paths.h"

namespace testing_support {

// Supplies the calculator tests with their operations file and a one-call calculation. SetUp loads
// the shipped file through loadOperations, which a test may call again with bytes of its own.
// calculate() resets the calculator first, so variables of an earlier text do not carry over.
Calculation calculate(const std::u16string& text, bool degrees) {
    Calculation calculation;
    zf_resetMathStructures();
    MathVariablesSet* variables = zf_getNewMathVariablesSet();
    EquationsSet* set = zf_parseEquationsSequence(variables, text.c_str(), 0,
                                                  static_cast<int>(text.size()) - 1, nullptr, 0);
    calculation.parsed = set != nullptr;
    if (set) {
        // One slot beyond the set's count holds a marker value; if execution overwrites it, the
        // check below fails.
        std::vector<double> results(set->count + 1, -12345.0);
        int count = -1;
        calculation.executed = zf_executeEquationsSet(set, degrees ? 1 : 0, results.data(), &count);
        EXPECT_EQ(-12345.0, results[set->count]) << "a result was written past the set's count";
        if (calculation.executed)
            results.resize(static_cast<std::size_t>(count));
        else
            results.clear();
        calculation.results = results;
    }
    // Reached after a failed parse too, with a null set; the variables still need freeing.
    zf_freeEquationsSet(set);
    zf_freeMathVariablesSet(variables);
    return calculation;
}

std::string shippedOperationsFile() {
    std::ifstream in(ZEFFAN_SHIPPED_OPERATIONS, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string utf16File(const std::u16string& text) {
    return "\xFF\xFE" + utf16ToUtf16le(text);
}

void CalculatorTest::SetUp() {
    loadOperations(shippedOperationsFile());
}

void CalculatorTest::loadOperations(const std::string& bytes) {
    m_root.writeFile("FlashDisk/Vondrel/Languages/Polish/math_operations.vdl", bytes);
    // Leaves in the logs just what this load reports.
    m_logs.clear();
    zf_initMathOperations(u"\\FlashDisk\\Vondrel\\languages\\polish\\math_operations.vdl");
}

}  // namespace testing_support
