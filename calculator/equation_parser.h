// Turns one equation's text into a tree with the notations, constants and the set's variables.
// Failures write their Polish explanation to the report log and give no tree.
#pragma once

#include <string>

#include "Zeffan.h"
#include "calculator/equation_node.h"

namespace zeffan {

// Parses text[from..to] (inclusive). New variables are added to the set.
EquationNode* parseEquation(const char16_t* text, int from, int to, MathVariablesSet* variables);

// The bracketed form of a tree for the trace: {f:name|...}, {c:name}, {v:name}, {u:name}, 1.0.
std::string describeTree(const EquationNode* node);

}  // namespace zeffan
