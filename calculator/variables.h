// Variable sets of one calculation: the set holds pooled variables in the order they were met.
#pragma once

#include <string_view>

#include "Zeffan.h"

namespace zeffan {

constexpr std::size_t kMaxVariableName = 31;

MathVariablesSet* createVariablesSet();  // capacity 20; null (with the assertion) without memory
void freeVariablesSet(MathVariablesSet* set);

MathVariable* findVariable(const MathVariablesSet* set, std::u16string_view name);
// The set's variable of that name, else a new pooled one appended to the set (order 0). Null
// when the pools or the memory ran out, or the name is empty or longer than 31 characters.
MathVariable* variableNamed(MathVariablesSet* set, std::u16string_view name);

// Variables that an equation defines; forgotten at the reset, with the pools.
void markDefinedByFormula(const MathVariable* variable);
void forgetFormulas();

// The unvalued variable used most often, first of equals; those a formula defines come last.
MathVariable* nextUnspecifiedVariable(const MathVariablesSet* set);

}  // namespace zeffan
