// The meaning of each operation id and the depth-first walk over a tree.

#include "calculator/evaluator.h"

#include <cmath>

#include "calculator/equation_parser.h"
#include "calculator/reporting.h"

namespace zeffan {

namespace {

constexpr double kPi = 3.141592653589793;

bool takesAngle(uint32_t id) {
    return id == 20 || id == 21 || (id >= 25 && id <= 30);
}
bool givesAngle(uint32_t id) {
    return id >= 16 && id <= 19;
}

double evaluateNode(const EquationNode* node, AngleUnit unit, bool& complete);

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
            return operand.value;  // numbers and constants carry their value
    }
}

double evaluateNode(const EquationNode* node, AngleUnit unit, bool& complete) {
    const MathOperation& op = node->operation();
    double values[2] = {0, 0};
    for (int i = 0; i < op.operandCount && i < 2; ++i)
        values[i] = operandValue(node->operands[i], unit, complete);
    return applyOperation(op.id, values[0], values[1], unit);
}

}  // namespace

double applyOperation(uint32_t id, double a, double b, AngleUnit unit) {
    const bool degrees = unit == AngleUnit::Degrees;
    if (degrees && takesAngle(id))
        a = a / 180 * kPi;
    double integral = 0;
    double result;
    switch (id) {
        case 1:
            result = a / b;
            break;
        case 2:
            result = a * b;
            break;
        case 3:
            result = a + b;
            break;
        case 5:
            result = a - b;
            break;
        case 6:
            result = -1 * a;
            break;
        case 7:
            result = std::sqrt(a);
            break;
        case 8:
            result = std::pow(b, 1 / a);
            break;
        case 9:
            result = std::pow(a, b);
            break;
        case 10:
            result = std::fabs(a);
            break;
        case 11:
            result = std::modf(a, &integral);
            break;
        case 12:
            result = std::trunc(a);
            break;
        case 13:
            result = std::fmod(a, b);
            break;
        case 14:
            result = std::floor(a);
            break;
        case 15:
            result = std::ceil(a);
            break;
        case 16:
            result = std::acos(a);
            break;
        case 17:
            result = std::asin(a);
            break;
        case 18:
            result = std::atan(a);
            break;
        case 19:
            result = std::atan2(a, b);
            break;
        case 20:
            result = std::cos(a);
            break;
        case 21:
            result = std::cosh(a);
            break;
        case 22:
            result = std::exp(a);
            break;
        case 23:
            result = std::log(a);
            break;
        case 24:
            result = std::log10(a);
            break;
        case 25:
            result = std::sin(a);
            break;
        case 26:
            result = std::sinh(a);
            break;
        case 27:
            result = std::tan(a);
            break;
        case 28:
            result = std::tanh(a);
            break;
        case 29:
            result = 1 / std::tan(a);
            break;
        case 30:
            result = std::cosh(a) / std::sinh(a);
            break;
        default:
            result = a;
            break;  // brackets, the plus sign and the root
    }
    if (degrees && givesAngle(id))
        result = result * 180 / kPi;
    return result;
}

bool evaluateEquation(const EquationNode* root, AngleUnit unit, double& value) {
    if (!root) {
        value = 0;
        return false;
    }
    bool complete = true;
    const double result = evaluateNode(root, unit, complete);
    if (tracing())
        trace("parsed equation: " + describeTree(root) + "\n");
    if (complete)
        value = result;
    return complete;
}

}  // namespace zeffan
