// Feeds arbitrary bytes to the operations file reader, then calculates over whatever table it
// left: no file may crash the reader or leave notations the parser cannot walk.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Zeffan.h"
#include "calculator/math_operations.h"
#include "calculator/operations_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    zeffan::restoreBuiltInOperations();
    zeffan::readMathOperationsBytes(std::string(reinterpret_cast<const char*>(data), size));
    for (const char16_t* text : {u"2+3*4", u"pow(2,10)", u"-(1,5)x y", u"a=2 a*a", u"|1|[2]{3}"}) {
        zf_resetMathStructures();
        MathVariablesSet* variables = zf_getNewMathVariablesSet();
        const std::u16string line = text;
        EquationsSet* set =
            zf_parseEquationsSequence(variables, line.c_str(), 0, int(line.size()) - 1, nullptr, 0);
        double results[16];
        int count = 0;
        if (set)
            zf_executeEquationsSet(set, 1, results, &count);
        zf_freeEquationsSet(set);
        zf_freeMathVariablesSet(variables);
    }
    return 0;
}
