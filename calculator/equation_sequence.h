// Splits a line into statements: ';' ends one, "name = formula" names the variable a formula
// defines, and after a last "name = formula" a blank may start a further expression ('r=2 r*r').
#pragma once

#include <string>
#include <vector>

namespace zeffan {

struct Statement {
    int from;  // the formula, inclusive
    int to;
    int nameFrom = -1;  // the variable it defines, or -1
    int nameTo = -1;
    int start() const { return nameFrom >= 0 ? nameFrom : from; }
};

struct SplitSequence {
    std::vector<Statement> statements;  // in text order
    int chainedName = -1;               // 'a = b = 1': where the name without a formula starts
    int chainedNameEnd = -1;
};

SplitSequence splitSequence(const char16_t* text, int from, int to);

}  // namespace zeffan
