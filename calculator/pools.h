// The pools that variables and tree nodes come from: 100 records a pool, at most 100 pools,
// kept once allocated and rewound before each calculation, so memory stays flat.
#pragma once

#include <cstddef>

#include "Zeffan.h"
#include "calculator/equation_node.h"

namespace zeffan {

// A fresh record, or null when every pool is used (an error-log entry says which) or no
// memory is left (an assertion entry).
EquationNode* newEquationNode();
MathVariable* newMathVariable();

void rewindPools();
std::size_t nodePoolCount();  // pools allocated so far
std::size_t variablePoolCount();

}  // namespace zeffan
