// Feeds arbitrary UTF-16LE text to the calculator as the front end would: parse, execute, answer
// every question with a value until all are known, and check the results stay within the set.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "VStrings"
#include "Zeffan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static bool initialised = false;
    if (!initialised) {
        zf_initMathOperations(nullptr);  // the built-in operations
        initialised = true;
    }
    const std::u16string text =
        utf16leToUtf16(std::string(reinterpret_cast<const char*>(data), size));
    zf_resetMathStructures();
    MathVariablesSet* variables = zf_getNewMathVariablesSet();
    int starts[8];
    EquationsSet* set =
        zf_parseEquationsSequence(variables, text.c_str(), 0, int(text.size()) - 1, starts, 8);
    if (set) {
        std::vector<double> results(set->count + 1, 7.0);
        int count = -1;
        for (uint32_t asked = 0; !zf_executeEquationsSet(set, 0, results.data(), &count); ++asked) {
            MathVariable* variable = zf_getNextUnspecifiedMathVariable(variables);
            if (!variable || asked > variables->count ||
                !zf_setValueOfMathVariable(variable, u"1,5"))
                std::abort();  // a set that cannot finish although every question was answered
        }
        if (count < 0 || uint32_t(count) > set->count || results[set->count] != 7.0)
            std::abort();
    }
    zf_freeEquationsSet(set);
    zf_freeMathVariablesSet(variables);
    return 0;
}
