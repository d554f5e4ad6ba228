// The calculator's vocabulary: 32 operations, the notations each may be written with, the named
// constants and the two notation lists the parser searches. The file that changes them is
// operations_file.cpp; meanings of the ids are in evaluator.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace zeffan {

constexpr int kTokenCount = 3;
constexpr std::size_t kMaxTokenLength = 19;
constexpr std::size_t kMaxOperationNameLength = 19;
constexpr std::size_t kMaxConstantNameLength = 31;

// The operations in table order, named as the operations file names them. Root is the top node
// of every tree and is never written in text; Mul is also inserted between two operands written
// side by side.
enum class OperationId : uint32_t {
    ClosedFormula,
    Frac,
    Mul,
    Plus,
    PlusSign,
    Minus,
    MinusSign,
    Sqrt,
    Sqn,
    Pow,
    Abs,
    Mod,
    Int,
    Fmod,
    Floor,
    Ceil,
    Acos,
    Asin,
    Atan,
    Atan2,
    Cos,
    Cosh,
    Exp,
    Log,
    Log10,
    Sin,
    Sinh,
    Tan,
    Tanh,
    Cot,
    Coth,
    Root,
};
constexpr uint32_t kOperationCount = static_cast<uint32_t>(OperationId::Root) + 1;

constexpr uint32_t indexOf(OperationId id) {
    return static_cast<uint32_t>(id);
}

struct MathOperation;

// One notation. "@" stands for an operand; two fixed tokens side by side have one operand
// between them, so "@" is stored only at the start or the end. An empty token ends the list.
struct CommandDefinition {
    std::array<std::u16string, kTokenCount> tokens;
    const MathOperation* owner = nullptr;

    int tokenCount() const;
    bool isOperand(int index) const { return tokens[index] == u"@"; }
    bool isPrefixed() const { return !tokens[0].empty() && !isOperand(0); }
    std::string describe() const;  // tokens joined by '@' for the trace
};

struct MathOperation {
    OperationId id;
    const char* name;  // ASCII, matched ignoring case by the operations file
    uint8_t operandCount;
    uint8_t priority;                         // higher binds tighter
    std::deque<CommandDefinition> notations;  // the first one is the built-in until replaced
};

struct MathConstant {
    std::u16string name;
    double value = 0;
};

// The table, restored to its built-in notations and without constants.
void restoreBuiltInOperations();
MathOperation& operation(OperationId id);
MathOperation* findOperationByName(const std::u16string& name);  // any but Root, case ignored

std::vector<MathConstant>& constants();
const MathConstant* findConstant(const std::u16string& name);

// Notation lists in operation order, then chain order; built on first use after a change.
struct NotationLists {
    std::vector<const CommandDefinition*> prefixed;
    std::vector<const CommandDefinition*> unprefixed;
};
const NotationLists& notationLists();
void invalidateNotationLists();

}  // namespace zeffan
