// Variable sets: a growing array of pointers into the variable pools. The caller owns the set;
// the variables belong to the pools.

#include "calculator/variables.h"

#include <algorithm>
#include <new>

#include "ShellAssert"
#include "calculator/pools.h"

namespace zeffan {

namespace {
constexpr uint32_t kVariablesGrowth = 20;

bool appendVariable(MathVariablesSet* set, MathVariable* variable) {
    if (set->count == set->capacity) {
        const uint32_t capacity = set->capacity + kVariablesGrowth;
        MathVariable** grown = new (std::nothrow) MathVariable*[capacity];
        if (!shellAssert(grown != nullptr, __FILE__, __LINE__,
                         "Not enough memory to allocate: '%s'!", "papNewVariables"))
            return false;
        std::copy_n(set->variables, set->count, grown);
        delete[] set->variables;
        set->variables = grown;
        set->capacity = capacity;
    }
    set->variables[set->count++] = variable;
    return true;
}
}  // namespace

MathVariablesSet* createVariablesSet() {
    MathVariablesSet* set = new (std::nothrow) MathVariablesSet{nullptr, 0, 0};
    if (!shellAssert(set != nullptr, __FILE__, __LINE__, "Not enough memory to allocate: '%s'!",
                     "pNewVariablesSet"))
        return nullptr;
    set->variables = new (std::nothrow) MathVariable*[kVariablesGrowth];
    if (!shellAssert(set->variables != nullptr, __FILE__, __LINE__,
                     "Not enough memory to allocate: '%s'!", "pNewVariablesSet->papVariables")) {
        delete set;
        return nullptr;
    }
    set->capacity = kVariablesGrowth;
    return set;
}

void freeVariablesSet(MathVariablesSet* set) {
    if (!set) return;
    delete[] set->variables;
    delete set;
}

MathVariable* findVariable(const MathVariablesSet* set, std::u16string_view name) {
    for (uint32_t i = 0; i < set->count; ++i)
        if (name == set->variables[i]->name) return set->variables[i];
    return nullptr;
}

MathVariable* variableNamed(MathVariablesSet* set, std::u16string_view name) {
    if (name.empty() || name.size() > kMaxVariableName) return nullptr;
    if (MathVariable* known = findVariable(set, name)) return known;
    MathVariable* variable = newMathVariable();
    if (!variable) return nullptr;
    std::copy(name.begin(), name.end(), variable->name);
    variable->name[name.size()] = 0;
    if (!appendVariable(set, variable)) return nullptr;
    return variable;
}

MathVariable* nextUnspecifiedVariable(const MathVariablesSet* set) {
    MathVariable* best = nullptr;
    for (uint32_t i = 0; i < set->count; ++i) {
        MathVariable* variable = set->variables[i];
        if (!variable->specified && (!best || variable->order > best->order)) best = variable;
    }
    return best;
}

}  // namespace zeffan
