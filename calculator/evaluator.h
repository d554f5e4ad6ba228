// Computes a parsed tree. NaN and infinities are ordinary values; only a variable without a
// value makes the evaluation incomplete.
#pragma once

#include "calculator/equation_node.h"

namespace zeffan {

enum class AngleUnit { Radians, Degrees };

// True when every variable had a value; `value` is then the tree's value (else untouched).
bool evaluateEquation(const EquationNode* root, AngleUnit unit, double& value);

// The value of operation `id` for operands a and b (b unused by one-operand operations).
double applyOperation(OperationId id, double a, double b, AngleUnit unit);

}  // namespace zeffan
