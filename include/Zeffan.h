// Exports of the equation calculator library libZeffan.so: the operations table, the equation
// parser and evaluator, variables and equation sets. Wide text is UTF-16 (char16_t).
#pragma once

#include <cstdint>

#define ZEFFAN_API __attribute__((visibility("default")))

extern "C" {

// A variable of a calculation; the record begins with its name, so its address is the name's.
// Variables live in the library's pools until the next zf_resetMathStructures.
struct MathVariable {
    char16_t name[32];  // at most 31 characters, terminated
    double value;
    int32_t specified;  // 1 once the variable has a value
    uint32_t order;     // how often the parser met it; the most used is asked first
};

struct MathVariablesSet {
    MathVariable** variables;  // pooled records, in the order they were first met
    uint32_t capacity;
    uint32_t count;
};

struct EquationNode;  // a parsed tree; owned by the library's pools

struct Equation {
    EquationNode* root;
    double value;
    MathVariable* variable;  // the variable this equation defines, or null
    int32_t evaluated;
};

struct EquationsSet {
    Equation* equations;
    uint32_t capacity;
    uint32_t count;
    MathVariablesSet* variables;  // the set it was parsed with (not owned)
};

// ---- Start-up

// Restores the built-in operations and reads the operations file (null or "" reads none).
// Errors go to the logs; the built-ins stay in force whatever the file holds.
ZEFFAN_API void zf_initMathOperations(const char16_t* mathOperationsFilePath);
ZEFFAN_API const char16_t* zf_getAllMathCharSet();       // U+0020..U+007F: what may be typed
ZEFFAN_API const char16_t* zf_getDecimalCountCharSet();  // "0123456789.,-+": a typed value
ZEFFAN_API int zf_isMathVariableChar(char16_t c);        // 1 for an ASCII letter

// ---- One calculation

// Rewinds the variable and node pools: every variable and tree handed out before is invalid.
ZEFFAN_API void zf_resetMathStructures();
ZEFFAN_API MathVariablesSet* zf_getNewMathVariablesSet();  // empty; null without memory
// Splits text[from..to] (inclusive) into equations and parses them with the set's variables.
// equationStarts (may be null, maxStarts entries) gets each statement's first position and -1
// in the rest. variables null: only the starts are filled and the result is null. A parse
// error returns null (its Polish explanation is in the report log); from > to gives an empty set.
ZEFFAN_API EquationsSet* zf_parseEquationsSequence(MathVariablesSet* variables,
                                                   const char16_t* text, int from, int to,
                                                   int* equationStarts, int maxStarts);
// 1 when every equation has a value: results (room for set->count doubles) then hold the values
// of the equations that define no variable, or else the last equation's value alone. 0 when a
// variable lacks a value: ask for it, set it and call again.
ZEFFAN_API int zf_executeEquationsSet(EquationsSet* set, int degrees, double* results,
                                      int* resultCount);
// The unvalued variable used most often (the first of equals), or null when all have values.
ZEFFAN_API MathVariable* zf_getNextUnspecifiedMathVariable(MathVariablesSet* variables);
ZEFFAN_API const char16_t* zf_getMathVariableName(MathVariable* variable);
// 1 when text is a number ("1,5", "-2.5e3"): the value is stored; else 0, variable unchanged.
// The text is never written to.
ZEFFAN_API int zf_setValueOfMathVariable(MathVariable* variable, const char16_t* text);

// ---- Release (the pooled variables and trees stay until the next reset)

ZEFFAN_API void zf_freeEquationsSet(EquationsSet* set);
ZEFFAN_API void zf_freeMathVariablesSet(MathVariablesSet* variables);
}
