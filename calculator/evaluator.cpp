// The meaning of each operation id and the depth-first walk over a tree.

#include "calculator/evaluator.h"

#include <cmath>

#include "calculator/equation_parser.h"
#include "calculator/reporting.h"

namespace zeffan {

namespace {

constexpr double kPi = 3.141592653589793;

// The trigonometric and hyperbolic functions take their argument in the angle unit; the inverse
// trigonometric ones give their result in it.
bool takesAngle(OperationId id) {
    switch (id) {
        case OperationId::Cos:
        case OperationId::Cosh:
        case OperationId::Sin:
        case OperationId::Sinh:
        case OperationId::Tan:
        case OperationId::Tanh:
        case OperationId::Cot:
        case OperationId::Coth:
            return true;
        default:
            return false;
    }
}
bool givesAngle(OperationId id) {
    switch (id) {
        case OperationId::Acos:
        case OperationId::Asin:
        case OperationId::Atan:
        case OperationId::Atan2:
            return true;
        default:
            return false;
    }
}

double evaluateNode(const EquationNode* node, AngleUnit unit, bool& complete);

// complete is cleared here but not set, so one missing value marks the whole tree. The 0 returned
// in its place only lets the walk go on; evaluateEquation then drops the result.
double operandValue(const Operand& operand, AngleUnit unit, bool& complete) {
    switch (operand.kind) {
        case OperandKind::Variable:
            if (!operand.variable->specified) {
                complete = false;
                return 0;
            }
            return operand.variable->value;
        case OperandKind::Prefixed:
        case OperandKind::Infix:
            return evaluateNode(operand.node, unit, complete);
        default:
            // The parser copies a constant's value into the operand, so both kinds are read from
            // the same field.
            return operand.value;  // numbers and constants carry their value
    }
}

// Operands are computed before the operation is applied. For a one-operand operation the second
// value stays 0. The recursion goes as deep as the tree.
double evaluateNode(const EquationNode* node, AngleUnit unit, bool& complete) {
    const MathOperation& op = node->operation();
    double values[2] = {0, 0};
    for (int i = 0; i < op.operandCount && i < 2; ++i)
        values[i] = operandValue(node->operands[i], unit, complete);
    return applyOperation(op.id, values[0], values[1], unit);
}

}  // namespace

// Angles are converted only at the edges, so the cases themselves work in radians. The sine of 90
// degrees becomes 90 / 180 * kPi = 1.5708 and gives 1; the arc tangent of 1 gives 0.7854, which is
// turned into 45. b needs no conversion, as the operations that take an angle use a alone. A new
// operation on angles must be added to takesAngle or givesAngle as well.
double applyOperation(OperationId id, double a, double b, AngleUnit unit) {
    const bool degrees = unit == AngleUnit::Degrees;
    if (degrees && takesAngle(id))
        a = a / 180 * kPi;
    double integral = 0;
    double result = a;  // brackets, the plus sign and the root pass their operand on
    switch (id) {
        case OperationId::ClosedFormula:
        case OperationId::PlusSign:
        case OperationId::Root:
            break;
        case OperationId::Frac:
            // Division by zero is not an error here: 1 / 0 gives infinity and 0 / 0 gives NaN.
            result = a / b;
            break;
        case OperationId::Mul:
            result = a * b;
            break;
        case OperationId::Plus:
            result = a + b;
            break;
        case OperationId::Minus:
            result = a - b;
            break;
        case OperationId::MinusSign:
            result = -1 * a;
            break;
        case OperationId::Sqrt:
            result = std::sqrt(a);
            break;
        case OperationId::Sqn:
            // a is the degree and b the number under the root: a = 3 and b = 8 give 8 to the power
            // 1/3, which is 2.
            result = std::pow(b, 1 / a);
            break;
        case OperationId::Pow:
            result = std::pow(a, b);
            break;
        case OperationId::Abs:
            result = std::fabs(a);
            break;
        case OperationId::Mod:
            // Keeps the fraction and drops the whole part: 2.75 gives 0.75 and -2.75 gives -0.75.
            result = std::modf(a, &integral);
            break;
        case OperationId::Int:
            // Cuts toward zero: -2.7 gives -2, where Floor gives -3.
            result = std::trunc(a);
            break;
        case OperationId::Fmod:
            // The remainder takes the sign of a: a = -7 and b = 3 give -1.
            result = std::fmod(a, b);
            break;
        case OperationId::Floor:
            result = std::floor(a);
            break;
        case OperationId::Ceil:
            result = std::ceil(a);
            break;
        case OperationId::Acos:
            result = std::acos(a);
            break;
        case OperationId::Asin:
            result = std::asin(a);
            break;
        case OperationId::Atan:
            result = std::atan(a);
            break;
        case OperationId::Atan2:
            // a is the y coordinate and b the x coordinate: a = 1 and b = 0 give 90 degrees.
            result = std::atan2(a, b);
            break;
        case OperationId::Cos:
            result = std::cos(a);
            break;
        case OperationId::Cosh:
            result = std::cosh(a);
            break;
        case OperationId::Exp:
            result = std::exp(a);
            break;
        case OperationId::Log:
            // The natural logarithm: 0 gives minus infinity and a negative number gives NaN.
            result = std::log(a);
            break;
        case OperationId::Log10:
            result = std::log10(a);
            break;
        case OperationId::Sin:
            result = std::sin(a);
            break;
        case OperationId::Sinh:
            result = std::sinh(a);
            break;
        case OperationId::Tan:
            result = std::tan(a);
            break;
        case OperationId::Tanh:
            result = std::tanh(a);
            break;
        case OperationId::Cot:
            // A zero argument divides by zero and gives an infinity, as it does for Coth below.
            result = 1 / std::tan(a);
            break;
        case OperationId::Coth:
            result = std::cosh(a) / std::sinh(a);
            break;
    }
    if (degrees && givesAngle(id))
        result = result * 180 / kPi;
    return result;
}

// A null root sets value to 0, while an incomplete tree leaves it alone; both return false.
bool evaluateEquation(const EquationNode* root, AngleUnit unit, double& value) {
    if (!root) {
        value = 0;
        return false;
    }
    bool complete = true;
    const double result = evaluateNode(root, unit, complete);
    // Traced even when the evaluation is incomplete; variables without a value then show as
    // {u:name}.
    if (tracing())
        trace("parsed equation: " + describeTree(root) + "\n");
    if (complete)
        value = result;
    return complete;
}

}  // namespace zeffan
