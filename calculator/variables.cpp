// Variable sets: a growing array of pointers into the variable pools. The caller owns the set;
// the variables belong to the pools.

#include "calculator/variables.h"

#include <algorithm>
#include <new>
#include <vector>

#include "calculator/growing_array.h"
#include "calculator/pools.h"

namespace zeffan {

namespace {
constexpr uint32_t kVariablesGrowth = 20;
std::vector<const MathVariable*> g_formulaVariables;  // defined by an equation; until the reset

bool hasFormula(const MathVariable* variable) {
    return std::find(g_formulaVariables.begin(), g_formulaVariables.end(), variable) !=
           g_formulaVariables.end();
}

bool appendVariable(MathVariablesSet* set, MathVariable* variable) {
    return appendGrowing(set->variables, set->capacity, set->count, kVariablesGrowth, variable,
                         "papNewVariables");
}
}  // namespace

MathVariablesSet* createVariablesSet() {
    MathVariablesSet* set = new (std::nothrow) MathVariablesSet{nullptr, 0, 0};
    if (!allocated(set, "pNewVariablesSet"))
        return nullptr;
    set->variables = new (std::nothrow) MathVariable*[kVariablesGrowth];
    if (!allocated(set->variables, "pNewVariablesSet->papVariables")) {
        delete set;
        return nullptr;
    }
    set->capacity = kVariablesGrowth;
    return set;
}

void freeVariablesSet(MathVariablesSet* set) {
    if (!set)
        return;
    delete[] set->variables;
    delete set;
}

MathVariable* findVariable(const MathVariablesSet* set, std::u16string_view name) {
    for (uint32_t i = 0; i < set->count; ++i)
        if (name == set->variables[i]->name)
            return set->variables[i];
    return nullptr;
}

MathVariable* variableNamed(MathVariablesSet* set, std::u16string_view name) {
    if (name.empty() || name.size() > kMaxVariableName)
        return nullptr;
    if (MathVariable* known = findVariable(set, name))
        return known;
    MathVariable* variable = newMathVariable();
    if (!variable)
        return nullptr;
    std::copy(name.begin(), name.end(), variable->name);
    variable->name[name.size()] = 0;
    if (!appendVariable(set, variable))
        return nullptr;
    return variable;
}

void markDefinedByFormula(const MathVariable* variable) {
    if (!hasFormula(variable))
        g_formulaVariables.push_back(variable);
}

void forgetFormulas() {
    g_formulaVariables.clear();
}

MathVariable* nextUnspecifiedVariable(const MathVariablesSet* set) {
    // A variable that a formula will give a value is asked only when nothing else is missing
    // (formulas that need each other): an answer would be overwritten once its formula runs.
    for (bool formulas : {false, true}) {
        MathVariable* best = nullptr;
        for (uint32_t i = 0; i < set->count; ++i) {
            MathVariable* variable = set->variables[i];
            if (variable->specified || hasFormula(variable) != formulas)
                continue;
            if (!best || variable->order > best->order)
                best = variable;
        }
        if (best)
            return best;
    }
    return nullptr;
}

}  // namespace zeffan
