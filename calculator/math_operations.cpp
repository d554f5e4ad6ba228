// The built-in operations table, the constants and the notation lists built from the table.
// Lists are counted while they are built, so a file may give any number of notations.

#include "calculator/math_operations.h"

#include <optional>

#include "VStrings"

namespace zeffan {

namespace {

// Copies a constant table of built-in rows into the live table, whose notations can be changed,
// and sorts those notations into two lists by whether they begin with fixed text. Looking up an
// operation or asking for the lists first fills the table if that has not happened yet. The lists
// hold pointers into the notations, so code that changes a notation must call
// invalidateNotationLists() afterwards; the next notationLists() call then builds them again.
struct BuiltIn {
    const char* name;
    uint8_t operands;
    uint8_t priority;
    const char16_t* tokens[kTokenCount];
};

// id order; the evaluator gives each id its meaning.
const BuiltIn kBuiltIns[kOperationCount] = {
    {"closed_formula", 1, 9, {u"(", u")", u""}}, {"frac", 2, 7, {u"@", u"/", u"@"}},
    {"mul", 2, 7, {u"@", u"*", u"@"}},           {"plus", 2, 3, {u"@", u"+", u"@"}},
    {"plus_sign", 1, 10, {u"+", u"@", u""}},     {"minus", 2, 3, {u"@", u"-", u"@"}},
    {"minus_sign", 1, 10, {u"-", u"@", u""}},    {"sqrt", 1, 8, {u"sqrt", u"@", u""}},
    {"sqn", 2, 8, {u"sqn(", u",", u")"}},        {"pow", 2, 8, {u"pow(", u",", u")"}},
    {"abs", 1, 8, {u"abs", u"@", u""}},          {"mod", 1, 8, {u"mod", u"@", u""}},
    {"int", 1, 8, {u"int", u"@", u""}},          {"fmod", 2, 8, {u"fmod(", u",", u")"}},
    {"floor", 1, 8, {u"floor", u"@", u""}},      {"ceil", 1, 8, {u"ceil", u"@", u""}},
    {"acos", 1, 8, {u"acos", u"@", u""}},        {"asin", 1, 8, {u"asin", u"@", u""}},
    {"atan", 1, 8, {u"atg", u"@", u""}},         {"atan2", 2, 8, {u"atg(", u",", u")"}},
    {"cos", 1, 8, {u"cos", u"@", u""}},          {"cosh", 1, 8, {u"cosh", u"@", u""}},
    {"exp", 1, 8, {u"exp", u"@", u""}},          {"log", 1, 8, {u"ln", u"@", u""}},
    {"log10", 1, 8, {u"lg", u"@", u""}},         {"sin", 1, 8, {u"sin", u"@", u""}},
    {"sinh", 1, 8, {u"sinh", u"@", u""}},        {"tan", 1, 8, {u"tg", u"@", u""}},
    {"tanh", 1, 8, {u"tgh", u"@", u""}},         {"cot", 1, 8, {u"ctg", u"@", u""}},
    {"coth", 1, 8, {u"ctgh", u"@", u""}},        {"root", 1, 0, {u"", u"", u""}},
};

std::array<MathOperation, kOperationCount> g_operations;  // the table; main-thread only
std::vector<MathConstant> g_constants;                    // from the operations file
// Empty means the lists must be rebuilt before use; their pointers refer to elements of the
// notations held in g_operations.
std::optional<NotationLists> g_lists;                     // built on first use

// A null name in row 0 marks a table not yet filled: static storage starts zeroed, and a restore
// gives every row a name.
void ensureBuiltIns() {
    if (!g_operations[0].name)
        restoreBuiltInOperations();
}

}  // namespace

// Counts up to the first empty token, so {"sqrt", "@", ""} gives 2 and Root's row of empty tokens
// gives 0.
int CommandDefinition::tokenCount() const {
    int count = 0;
    while (count < kTokenCount && !tokens[count].empty())
        ++count;
    return count;
}

std::string CommandDefinition::describe() const {
    std::u16string text;
    for (int i = 0; i < tokenCount(); ++i) {
        if (isOperand(i)) {
            text += u'@';
            continue;
        }
        // Two fixed tokens in a row imply an operand between them: "sqn(", ",", ")" comes out as
        // "sqn(@,@)", while "@", "+", "@" needs nothing added and gives "@+@".
        if (i > 0 && !isOperand(i - 1))
            text += u'@';
        text += tokens[i];
    }
    return utf16ToUtf8(text);
}

void restoreBuiltInOperations() {
    for (uint32_t id = 0; id < kOperationCount; ++id) {
        const BuiltIn& row = kBuiltIns[id];
        MathOperation& op = g_operations[id];
        op.id = static_cast<OperationId>(id);
        op.name = row.name;
        op.operandCount = row.operands;
        op.priority = row.priority;
        // This destroys definitions that built lists may still point to, which is why the function
        // must end by invalidating them.
        op.notations.clear();
        op.notations.emplace_back();
        CommandDefinition& definition = op.notations.back();
        for (int i = 0; i < kTokenCount; ++i)
            definition.tokens[i] = row.tokens[i];
        // The table is a fixed array, so this pointer stays valid even in copies of the
        // definition.
        definition.owner = &op;
    }
    g_constants.clear();
    invalidateNotationLists();
}

MathOperation& operation(OperationId id) {
    ensureBuiltIns();
    return g_operations[indexOf(id)];
}

MathOperation* findOperationByName(const std::u16string& name) {
    ensureBuiltIns();
    // Root has the last id, so stopping before it keeps it from being found by name.
    for (uint32_t id = 0; id < indexOf(OperationId::Root); ++id) {
        if (compareNoCase(name.c_str(), utf8ToUtf16(g_operations[id].name).c_str()) == 0)
            return &g_operations[id];
    }
    return nullptr;
}

std::vector<MathConstant>& constants() {
    return g_constants;
}

// Matches the exact name, case included, unlike operation names. The pointer refers into the
// vector, so adding or removing constants can invalidate it.
const MathConstant* findConstant(const std::u16string& name) {
    for (const MathConstant& constant : g_constants)
        if (constant.name == name)
            return &constant;
    return nullptr;
}

// The returned reference, and the pointers in it, must not be kept across a change of notations.
const NotationLists& notationLists() {
    ensureBuiltIns();
    if (!g_lists) {
        NotationLists lists;
        for (uint32_t id = 0; id < indexOf(OperationId::Root); ++id) {
            for (const CommandDefinition& definition : g_operations[id].notations) {
                if (definition.isPrefixed())
                    lists.prefixed.push_back(&definition);
                else
                    lists.unprefixed.push_back(&definition);
            }
        }
        g_lists = std::move(lists);
    }
    return *g_lists;
}

void invalidateNotationLists() {
    g_lists.reset();
}

}  // namespace zeffan
