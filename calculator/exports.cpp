// The library's zf_ exports: thin guards over the operations table, the splitter, the parser and
// the evaluator. Nothing throws past them; running out of memory fails the call.

#include <new>
#include <string>

#include "VStrings"
#include "Zeffan.h"
#include "calculator/equation_parser.h"
#include "calculator/equation_sequence.h"
#include "calculator/evaluator.h"
#include "calculator/growing_array.h"
#include "calculator/math_operations.h"
#include "calculator/number_reader.h"
#include "calculator/operations_file.h"
#include "calculator/pools.h"
#include "calculator/reporting.h"
#include "calculator/variables.h"

using namespace zeffan;

namespace {

// Used both as the first capacity of a set and as the growth passed on when it is full.
constexpr uint32_t kEquationsGrowth = 10;

std::u16string g_mathCharSet;  // U+0020..U+007F
std::u16string g_decimalCountCharSet = u"0123456789.,-+";

void buildCharSets() {
    g_mathCharSet.clear();
    for (char16_t c = 0x20; c <= 0x7F; ++c)
        g_mathCharSet += c;
}

// Every variable and tree handed out before becomes invalid.
void startCalculation() {
    rewindPools();
    forgetFormulas();
}

// Passes null to allocated(), so a caught bad_alloc takes the same route as a failed nothrow
// allocation.
void outOfMemory(const char* what) {
    allocated(nullptr, what);
}

bool appendEquation(EquationsSet* set, const Equation& equation) {
    return appendGrowing(set->equations, set->capacity, set->count, kEquationsGrowth, equation,
                         "paNewEquations");
}

// The set only borrows the variables: zf_freeEquationsSet does not release them. If the array
// cannot be had, the set itself is deleted, so the caller gets either a complete set or null.
EquationsSet* newEquationsSet(MathVariablesSet* variables) {
    EquationsSet* set = new (std::nothrow) EquationsSet{nullptr, 0, 0, variables};
    if (!allocated(set, "pNewEquationsSet"))
        return nullptr;
    set->equations = new (std::nothrow) Equation[kEquationsGrowth];
    if (!allocated(set->equations, "pNewEquationsSet->paEquations")) {
        delete set;
        return nullptr;
    }
    set->capacity = kEquationsGrowth;
    return set;
}

// Fills the whole array: for 'a=1; b=a+1' and maxStarts = 4 it holds 0, 5, -1, -1. Statements
// beyond maxStarts are left out, and a named statement starts at its name.
void writeStarts(const SplitSequence& split, int* starts, int maxStarts) {
    if (!starts)
        return;
    int written = 0;
    for (const Statement& statement : split.statements) {
        if (written == maxStarts)
            break;
        starts[written++] = statement.start();
    }
    while (written < maxStarts)
        starts[written++] = -1;
}

// All or nothing: the first statement that fails frees the set and gives null. Variables named up
// to then stay in the variables set.
EquationsSet* parseSequence(MathVariablesSet* variables, const char16_t* text,
                            const SplitSequence& split) {
    if (split.chainedName >= 0) {
        const std::u16string name(text + split.chainedName,
                                  split.chainedNameEnd - split.chainedName + 1);
        report("Zmienna '" + utf16ToUtf8(name) +
               "' nie ma poprawnie wyspecyfikowanej formuły jako wartości\n");
        return nullptr;
    }
    EquationsSet* set = newEquationsSet(variables);
    if (!set)
        return nullptr;
    for (const Statement& statement : split.statements) {
        MathVariable* variable = nullptr;
        if (statement.nameFrom >= 0) {
            const std::u16string_view name(text + statement.nameFrom,
                                           statement.nameTo - statement.nameFrom + 1);
            if (name.size() > kMaxVariableName)
                report("Nazwa zmiennej '" + utf16ToUtf8(std::u16string(name)) +
                       "' jest dłuższa niż 31 znaków\n");
            // Named before its formula is parsed, so in 'y=x' y is looked up or added ahead of x.
            variable = variableNamed(variables, name);
            if (variable)
                markDefinedByFormula(variable);
        }
        EquationNode* root = nullptr;
        // A named statement whose variable could not be had keeps a null root and so fails below.
        if (statement.nameFrom < 0 || variable)
            root = parseEquation(text, statement.from, statement.to, variables);
        if (!root || !appendEquation(set, {root, 0, variable, 0})) {
            zf_freeEquationsSet(set);
            return nullptr;
        }
    }
    trace(std::to_string(set->count) + " parsed equations\n");
    return set;
}

}  // namespace

extern "C" {

// Tree nodes point at notations in the operations table, so rebuilding the table goes together
// with rewinding the pools. The file is read on top of the built-in operations.
ZEFFAN_API void zf_initMathOperations(const char16_t* mathOperationsFilePath) {
    try {
        restoreBuiltInOperations();
        startCalculation();
        buildCharSets();
        readMathOperations(mathOperationsFilePath ? mathOperationsFilePath : u"");
    } catch (const std::bad_alloc&) {
        outOfMemory("pCurCommandDefinition");
        // Drops whatever part of the file had been taken in when memory ran out.
        restoreBuiltInOperations();
    }
}

// Builds the set on first use if zf_initMathOperations has not done so. The text belongs to the
// library, and the caller must not free it.
ZEFFAN_API const char16_t* zf_getAllMathCharSet() {
    if (g_mathCharSet.empty())
        buildCharSets();
    return g_mathCharSet.c_str();
}

ZEFFAN_API const char16_t* zf_getDecimalCountCharSet() {
    return g_decimalCountCharSet.c_str();
}

ZEFFAN_API int zf_isMathVariableChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// An EquationsSet from before must no longer be executed, since its trees are gone, but it still
// has to be freed: its array is not in the pools.
ZEFFAN_API void zf_resetMathStructures() {
    startCalculation();
}

ZEFFAN_API MathVariablesSet* zf_getNewMathVariablesSet() {
    return createVariablesSet();
}

// The caller owns the returned set and releases it with zf_freeEquationsSet. Null means that
// nothing was parsed or that a statement failed.
ZEFFAN_API EquationsSet* zf_parseEquationsSequence(MathVariablesSet* variables,
                                                   const char16_t* text, int from, int to,
                                                   int* equationStarts, int maxStarts) {
    try {
        if (!text) {
            writeStarts({}, equationStarts, maxStarts);
            return nullptr;
        }
        const SplitSequence split = splitSequence(text, from < 0 ? 0 : from, to);
        writeStarts(split, equationStarts, maxStarts);
        // Tested after the starts are written, so a caller without a variables set can still learn
        // where the statements begin.
        if (!variables)
            return nullptr;
        return parseSequence(variables, text, split);
    } catch (const std::bad_alloc&) {
        outOfMemory("pNewEquationsSet");
        return nullptr;
    }
}

// Formulas may stand in any order. In 'b=a+1; a=2; b*3' the first pass finds only a; the second
// finds b = 3 and then b*3 = 9. The loop ends because a further pass needs at least one gain.
// Values found are kept in the set, so after a 0 the caller can give the missing variables a value
// and call again.
ZEFFAN_API int zf_executeEquationsSet(EquationsSet* set, int degrees, double* results,
                                      int* resultCount) {
    if (resultCount)
        *resultCount = 0;
    if (!set)
        return 0;
    const AngleUnit unit = degrees ? AngleUnit::Degrees : AngleUnit::Radians;
    // Passes until every equation has a value or a pass gets no further.
    bool complete = false;
    for (int gained = 1; !complete && gained > 0;) {
        complete = true;
        gained = 0;
        for (uint32_t i = 0; i < set->count; ++i) {
            Equation& equation = set->equations[i];
            if (equation.evaluated)
                continue;
            if (!evaluateEquation(equation.root, unit, equation.value)) {
                complete = false;
                continue;
            }
            equation.evaluated = 1;
            ++gained;
            if (equation.variable) {
                // Makes the value visible to the equations after this one within the same pass.
                equation.variable->value = equation.value;
                equation.variable->specified = 1;
            }
        }
    }
    if (!complete)
        return 0;
    // Only equations without a name count as results, in text order. results needs room for each
    // of them, and for one value even when there are none.
    int count = 0;
    for (uint32_t i = 0; i < set->count; ++i) {
        if (set->equations[i].variable)
            continue;
        if (results)
            results[count] = set->equations[i].value;
        ++count;
    }
    // With definitions alone the last one is the result: 'a=2; b=3' gives 3.
    if (count == 0 && set->count > 0) {
        if (results)
            results[0] = set->equations[set->count - 1].value;
        count = 1;
    }
    if (resultCount)
        *resultCount = count;
    return 1;
}

ZEFFAN_API MathVariable* zf_getNextUnspecifiedMathVariable(MathVariablesSet* variables) {
    return variables ? nextUnspecifiedVariable(variables) : nullptr;
}

// The name is the variable's own storage, so it must not be used once the variable is invalid.
ZEFFAN_API const char16_t* zf_getMathVariableName(MathVariable* variable) {
    return variable ? variable->name : nullptr;
}

ZEFFAN_API int zf_setValueOfMathVariable(MathVariable* variable, const char16_t* text) {
    if (!variable || !text)
        return 0;
    double value = 0;
    // The variable keeps its old state when the text is not accepted as a number.
    if (!readNumber(text, value, NumberRule::Strict))
        return 0;
    variable->value = value;
    variable->specified = 1;
    return 1;
}

// Releases the array and the set; the tree nodes stay in their pools until those are rewound.
ZEFFAN_API void zf_freeEquationsSet(EquationsSet* set) {
    if (!set)
        return;
    delete[] set->equations;
    delete set;
}

ZEFFAN_API void zf_freeMathVariablesSet(MathVariablesSet* variables) {
    freeVariablesSet(variables);
}

}  // extern "C"
