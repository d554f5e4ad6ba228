// The parsed tree: a node per notation written, each with up to two operands. Nodes come from
// the node pools and live until the pools are rewound.
#pragma once

#include <cstdint>

#include "Zeffan.h"
#include "calculator/math_operations.h"

enum class OperandKind : uint8_t {
    Empty = 0,
    Constant = 1,
    Variable = 2,
    Number = 3,
    Operation = 4,  // an operation without operands (none exists today)
    Prefixed = 5,   // a node written with a prefixed notation
    Infix = 6,      // a node of an infix operator
};

struct Operand {
    EquationNode* node = nullptr;
    MathVariable* variable = nullptr;
    const zeffan::MathConstant* constant = nullptr;
    double value = 0;
    OperandKind kind = OperandKind::Empty;
    int start = -1;  // text positions, for the trace
    int end = -1;

    bool filled() const { return kind != OperandKind::Empty; }
    bool isNode() const { return kind == OperandKind::Prefixed || kind == OperandKind::Infix; }
};

struct EquationNode {
    const zeffan::CommandDefinition* definition = nullptr;
    Operand operands[2];
    uint8_t current = 0;    // the operand being filled
    int8_t tokenIndex = 0;  // the notation's last matched token
    EquationNode* parent = nullptr;

    const zeffan::MathOperation& operation() const { return *definition->owner; }
    Operand& slot() { return operands[current]; }
};
