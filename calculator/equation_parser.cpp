// The equation parser: one pass over the text with the current node as the only state. Fixed
// tokens of the open notation close or advance it; otherwise the longest notation, constant or
// variable starting here is taken, infix operators sink below looser ones already parsed, and two
// operands side by side are multiplied.

#include "calculator/equation_parser.h"

#include <string_view>

#include "calculator/number_reader.h"
#include "calculator/pools.h"
#include "calculator/reporting.h"
#include "calculator/variables.h"
#include "VStrings"

namespace zeffan {

namespace {

bool isBlank(char16_t c) {
    return c <= 0x20;
}
bool isLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

std::string quoted(const std::u16string& text) {
    return "'" + utf16ToUtf8(text) + "'";
}

// The path from m_current up through the parents to m_root is the list of notations still open, so
// no separate stack is kept. A definition's tokens are read here with an operand entry only at the
// first or last place; an operand between two fixed tokens has no entry and is implied by the step
// from one token to the next.
class EquationParser {
public:
    EquationParser(const char16_t* text, int from, int to, MathVariablesSet* variables)
        : m_text(text), m_from(from), m_to(to), m_variables(variables) {}

    EquationNode* parse();

private:
    // NoMatch leaves the state as it was, so something else may be tried; Matched has moved m_pos
    // past the token; Failed has already written its message.
    enum class Step { NoMatch, Matched, Failed };

    // Length of `word` when the text at m_pos starts with it and it does not end inside a word.
    std::size_t matchAt(std::u16string_view word, bool letterRule = true) const;
    const CommandDefinition* longestMatch(const std::vector<const CommandDefinition*>& list,
                                          int tokenIndex, std::size_t& length) const;
    Step closingToken();
    void closeFinished();
    bool insertInfix(const CommandDefinition* definition);
    bool openPrefixed(const CommandDefinition* definition, std::size_t length);
    bool takeOperand();
    bool takeNumber(Operand& operand);
    bool commaEndsNumber() const;
    void missingOperand(int tokenIndex, bool atEnd);
    void missingToken(int tokenIndex);
    bool failAtEnd();
    bool fail(const std::string& message);

    // Not copied, so the text must outlive the parser. Both m_from and m_to are inclusive.
    const char16_t* m_text;
    int m_from;
    int m_to;
    // Must not be null: takeOperand reads its count, and parsing may add names to it.
    MathVariablesSet* m_variables;
    EquationNode* m_root = nullptr;
    // The innermost open notation; its slot() receives the next operand. It equals m_root when
    // nothing is open.
    EquationNode* m_current = nullptr;
    // The next unread character; past m_to once the text is used up.
    int m_pos = 0;
};

// The letter rule looks only at the join: a word ending in a letter needs a non-letter or the end
// of the range after it. So 'sin' is refused at the start of 'single' but taken in 'sin2', and '('
// is taken before a letter. With the rule off, a closing token made of letters may run straight
// into the next word.
std::size_t EquationParser::matchAt(std::u16string_view word, bool letterRule) const {
    // m_to is inclusive, hence the - 1: with m_to = 4 a two-character word still fits at position
    // 3, as 3 + 2 - 1 = 4. An empty word would match without advancing, so it counts as no match.
    if (word.empty() || m_pos + static_cast<int>(word.size()) - 1 > m_to)
        return 0;
    if (std::u16string_view(m_text + m_pos, word.size()) != word)
        return 0;
    const int next = m_pos + static_cast<int>(word.size());
    if (letterRule && isLetter(word.back()) && next <= m_to && isLetter(m_text[next]))
        return 0;
    return word.size();
}

const CommandDefinition* EquationParser::longestMatch(
    const std::vector<const CommandDefinition*>& list, int tokenIndex, std::size_t& length) const {
    const CommandDefinition* best = nullptr;
    length = 0;
    for (const CommandDefinition* definition : list) {
        // The index is 0 for prefixed notations and 1 for infix ones, whose token 0 is the left
        // operand. An index past the end or on an operand has no text to compare.
        if (definition->tokenCount() <= tokenIndex || definition->isOperand(tokenIndex))
            continue;
        const std::size_t matched = matchAt(definition->tokens[tokenIndex]);
        // The strict comparison keeps the first of equally long matches, so the list order settles
        // ties, and a length of 0 is not taken as a match.
        if (matched > length) {
            best = definition;
            length = matched;
        }
    }
    return best;
}

// Only the innermost open notation is asked. For a notation pow(a,b) with the tokens 'pow(', ','
// and ')', the ',' moves filling from operand 0 to operand 1, and the ')' hands control back to
// the parent.
EquationParser::Step EquationParser::closingToken() {
    if (m_current == m_root)
        return Step::NoMatch;
    const CommandDefinition& definition = *m_current->definition;
    const int next = m_current->tokenIndex + 1;
    if (next >= definition.tokenCount() || definition.isOperand(next))
        return Step::NoMatch;
    const std::size_t length = matchAt(definition.tokens[next], false);
    if (length == 0)
        return Step::NoMatch;
    // The token belongs to this notation, so an empty operand is an error here and not a mere
    // mismatch; otherwise the token would go on to be tried as an operator or a variable.
    if (!m_current->slot().filled()) {
        missingOperand(next, false);
        return Step::Failed;
    }
    m_current->slot().end = m_pos - 1;
    m_pos += static_cast<int>(length);
    m_current->tokenIndex = static_cast<int8_t>(next);
    // The last token completes the node. The node has been in the parent's slot since it was
    // opened, so only the end position there has to be brought up to date.
    if (next == definition.tokenCount() - 1) {
        m_current = m_current->parent;
        m_current->slot().end = m_pos - 1;
    } else {
        ++m_current->current;
        m_current->slot().start = m_pos;
    }
    return Step::Matched;
}

// Closes notations that end with an operand and so have no closing token. One operand can finish
// several: in '2+3*4' the 4 completes the product, which is itself the last operand of the sum.
// The loop stops at a notation still waiting for a fixed token, such as an open bracket.
void EquationParser::closeFinished() {
    while (m_current != m_root) {
        const CommandDefinition& definition = *m_current->definition;
        const int next = m_current->tokenIndex + 1;
        if (next != definition.tokenCount() - 1 || !definition.isOperand(next) ||
            !m_current->slot().filled())
            return;
        m_current = m_current->parent;
        m_current->slot().end = m_pos - 1;
    }
}

// Puts the operator in place of an operand already read, which becomes its left operand, and
// leaves the right one to be filled. m_pos is not moved, because an implied multiplication has no
// text; for a written operator the caller skips it.
bool EquationParser::insertInfix(const CommandDefinition* definition) {
    EquationNode* host = m_current;
    Operand* slot = &host->slot();
    // A higher number binds tighter. Only a strictly lower priority is passed on the way down, so
    // equal operators group from the left: '8-3-2' becomes (8-3)-2. A prefixed node ends the
    // descent, and so does a postfix one, whose second operand stays empty.
    const uint8_t priority = definition->owner->priority;
    // Sink below a looser operator already parsed, into its last operand: '2+3*4' is 2+(3*4).
    while (slot->kind == OperandKind::Infix && slot->node->operation().priority < priority &&
           slot->node->slot().filled()) {
        host = slot->node;
        slot = &host->slot();
    }
    EquationNode* node = newEquationNode();
    if (!node)
        return false;
    node->definition = definition;
    // The parent is the host reached by sinking, which need not be the old m_current: in '2+3*4'
    // closing the product must lead back to the sum, whose last operand it has become.
    node->parent = host;
    // The left operand and the operator's text, tokens 0 and 1, are dealt with, so filling goes on
    // at operand 1.
    node->current = 1;
    node->tokenIndex = 1;
    // Must happen before the slot is overwritten below, as the slot holds the left operand. A
    // subtree in it then gets the new node as its parent.
    node->operands[0] = *slot;
    if (node->operands[0].isNode())
        node->operands[0].node->parent = node;
    node->operands[1].start = m_pos;
    Operand infix;
    infix.kind = OperandKind::Infix;
    infix.node = node;
    infix.start = node->operands[0].start;
    *slot = infix;
    m_current = node;
    if (definition->tokenCount() == 2)
        m_current = host;  // a postfix notation is complete
    return true;
}

// Replaces whatever the slot holds, so the slot must be empty; parse() sees to that by inserting a
// multiplication when an operand is already there. The node is linked into its parent before its
// own operands are read.
bool EquationParser::openPrefixed(const CommandDefinition* definition, std::size_t length) {
    EquationNode* node = newEquationNode();
    if (!node)
        return false;
    node->definition = definition;
    node->parent = m_current;
    Operand& slot = m_current->slot();
    slot = Operand();
    slot.kind = OperandKind::Prefixed;
    slot.node = node;
    slot.start = m_pos;
    m_pos += static_cast<int>(length);
    node->operands[0].start = m_pos;
    m_current = node;
    // A notation of a single token waits for nothing more, so the parent stays current.
    if (definition->tokenCount() == 1)
        m_current = node->parent;
    return true;
}

// With pow(a,b) as the tokens 'pow(', ',' and ')', the 2 in 'pow(1+2,5)' is read with the sum as
// innermost node. The sum waits for an operand, so the walk goes on up to pow, which waits for
// ',': the comma ends the number. In the second argument pow waits for ')', so '3,5' there reads
// as 3.5.
bool EquationParser::commaEndsNumber() const {
    // A ',' separates arguments when the innermost notation waiting for a fixed token waits
    // for ','; elsewhere it is the decimal comma.
    for (const EquationNode* node = m_current; node && node != m_root; node = node->parent) {
        const CommandDefinition& definition = *node->definition;
        const int next = node->tokenIndex + 1;
        if (next < definition.tokenCount() && !definition.isOperand(next))
            return definition.tokens[next] == u",";
    }
    return false;
}

// Expects a digit at m_pos. '1.2.3' gives 1.23: the first separator becomes '.', the later one is
// dropped. A separator without a digit behind it is not part of the number and stays unread for
// the next step.
bool EquationParser::takeNumber(Operand& operand) {
    // Settled once before the loop, since no notation opens or closes inside a number.
    const bool commaEnds = commaEndsNumber();
    std::string digits;
    bool separatorSeen = false;
    int pos = m_pos;
    while (pos <= m_to) {
        const char16_t c = m_text[pos];
        if (isDigit(c)) {
            digits += static_cast<char>(c);
            ++pos;
        } else if ((c == u'.' || (c == u',' && !commaEnds)) && pos + 1 <= m_to &&
                   isDigit(m_text[pos + 1])) {
            if (!separatorSeen)
                digits += '.';  // further separators are skipped
            separatorSeen = true;
            ++pos;
        } else {
            break;
        }
    }
    operand.kind = OperandKind::Number;
    operand.value = convertAsciiNumber(digits.data(), digits.data() + digits.size());
    operand.end = pos - 1;
    m_pos = pos;
    return true;
}

// Names are tried before digits, and the longest match wins. Because of the letter rule in
// matchAt, a known variable 'a' is not found in 'ab', which is then looked up or created as a name
// of its own.
bool EquationParser::takeOperand() {
    Operand operand;
    operand.start = m_pos;
    const MathConstant* constant = nullptr;
    std::size_t constantLength = 0;
    for (const MathConstant& candidate : constants()) {
        const std::size_t length = matchAt(candidate.name);
        if (length > constantLength) {
            constant = &candidate;
            constantLength = length;
        }
    }
    MathVariable* variable = nullptr;
    std::size_t variableLength = 0;
    for (uint32_t i = 0; i < m_variables->count; ++i) {
        const std::size_t length = matchAt(m_variables->variables[i]->name);
        if (length > variableLength) {
            variable = m_variables->variables[i];
            variableLength = length;
        }
    }
    // At equal length the variable hides the constant of the same name.
    if (variable && variableLength >= constantLength) {
        operand.kind = OperandKind::Variable;
        operand.variable = variable;
        m_pos += static_cast<int>(variableLength);
    } else if (constant) {
        operand.kind = OperandKind::Constant;
        operand.constant = constant;
        operand.value = constant->value;
        m_pos += static_cast<int>(constantLength);
    } else if (isDigit(m_text[m_pos])) {
        takeNumber(operand);
    } else {
        // Any other character starts a new variable with the letters after it.
        int end = m_pos + 1;
        while (end <= m_to && isLetter(m_text[end]))
            ++end;
        const std::u16string_view name(m_text + m_pos, end - m_pos);
        // Checked before the variable is created, so a name that is too long adds nothing to the
        // set.
        if (name.size() > kMaxVariableName)
            return fail("Nazwa zmiennej '" + utf16ToUtf8(std::u16string(name)) +
                        "' jest dłuższa niż 31 znaków\n");
        variable = variableNamed(m_variables, name);
        if (!variable)
            return false;
        operand.kind = OperandKind::Variable;
        operand.variable = variable;
        m_pos = end;
    }
    // Counts each use as an operand, whether the variable was known before or has just been
    // created.
    if (operand.kind == OperandKind::Variable)
        ++operand.variable->order;
    // Each branch above has left m_pos just past the operand.
    operand.end = m_pos - 1;
    m_current->slot() = operand;
    return true;
}

// tokenIndex is the token met, or still awaited at the end, while the operand was empty. For
// pow(a,b), 'pow(,3)' fails at token 1 and blames the first argument; 'pow(2,)' fails at token 2,
// the last, and blames the second.
void EquationParser::missingOperand(int tokenIndex, bool atEnd) {
    const MathOperation& op = m_current->operation();
    const std::string name = "'" + std::string(op.name) + "'";
    const int last = m_current->definition->tokenCount() - 1;
    if (op.operandCount == 1) {
        std::string where = "; " + std::to_string(m_pos);
        if (atEnd)
            where += "; " + std::to_string(m_from) + " " + std::to_string(m_to);
        fail("Argument funkcji/operatora " + name + " nie został wyspecyfikowany" + where + "\n");
    } else if (tokenIndex != last) {
        fail("Pierwszy argument funkcji/operatora " + name + " nie został wyspecyfikowany\n");
    } else {
        fail("Drugi argument funkcji/operatora " + name + " nie został wyspecyfikowany\n");
    }
}

// A token before the last one separates two arguments, while the last one closes the notation; the
// message is chosen by that.
void EquationParser::missingToken(int tokenIndex) {
    const MathOperation& op = m_current->operation();
    const CommandDefinition& definition = *m_current->definition;
    const std::string name = "'" + std::string(op.name) + "'";
    const std::string token = quoted(definition.tokens[tokenIndex]);
    if (tokenIndex != definition.tokenCount() - 1)
        fail("Funkcja " + name + " nie ma oznaczenia " + token + " następnego argumentu\n");
    else if (op.operandCount == 2)
        fail("Funkcja " + name + " nie ma zamknięcia " + token + " drugiego argumentu\n");
    else
        fail("Funkcja " + name + " nie ma zamknięcia " + token + " argumentu\n");
}

// Runs when the text ends with a notation still open, and reports the innermost one only. An empty
// operand goes before a missing token: 'pow(2,' lacks its second argument, 'pow(2,3' its ')'.
bool EquationParser::failAtEnd() {
    const CommandDefinition& definition = *m_current->definition;
    const int next = m_current->tokenIndex + 1;
    if (next < definition.tokenCount() && !m_current->slot().filled())
        missingOperand(next, true);
    else if (next < definition.tokenCount() && !definition.isOperand(next))
        missingToken(next);
    else
        fail("Funkcja '" + std::string(m_current->operation().name) +
             "' nie ma zamknięcia parametru\n");
    return false;
}

// Returns false so that a caller can report and give up in one statement.
bool EquationParser::fail(const std::string& message) {
    report(message);
    return false;
}

EquationNode* EquationParser::parse() {
    if (tracing())
        trace("equation: " + utf16ToUtf8(std::u16string(m_text + m_from, m_to - m_from + 1)) +
              "\n");
    const NotationLists& lists = notationLists();
    m_root = newEquationNode();
    if (!m_root)
        return nullptr;
    // The root is an ordinary node with a slot to fill, so operands and operators at the top level
    // are handled like those inside a notation.
    m_root->definition = &operation(OperationId::Root).notations.front();
    m_current = m_root;
    m_pos = m_from;
    while (true) {
        while (m_pos <= m_to && isBlank(m_text[m_pos]))
            ++m_pos;
        if (m_pos > m_to)
            break;
        // Tried before new notations: a text that could both close the open notation and begin
        // another, like the second '|' in '|x|', has to close it.
        const Step step = closingToken();
        if (step == Step::Failed)
            return nullptr;
        if (step == Step::Matched) {
            // The node just closed may be the last operand of its parent: the ')' in 'sqrt (16)'
            // completes sqrt as well.
            closeFinished();
            continue;
        }
        std::size_t prefixedLength = 0;
        std::size_t infixLength = 0;
        const CommandDefinition* prefixed = longestMatch(lists.prefixed, 0, prefixedLength);
        const CommandDefinition* infix = longestMatch(lists.unprefixed, 1, infixLength);
        const bool filled = m_current->slot().filled();
        // The longer wins; at equal length the operator only after an operand ('-' is then minus).
        if (infix && prefixed &&
            (prefixedLength > infixLength || (prefixedLength == infixLength && !filled)))
            infix = nullptr;
        if (infix) {
            if (!filled) {
                fail("Lewy argument operatora '" + std::string(infix->owner->name) +
                     "' nie został wyspecyfikowany\n");
                return nullptr;
            }
            if (!insertInfix(infix))
                return nullptr;
            m_pos += static_cast<int>(infixLength);
        } else {
            // The implied multiplication obeys the same priority rule as a written one, so '2+3x'
            // becomes 2+(3*x). Afterwards the current slot is its empty right operand, ready for
            // what comes next.
            if (filled && !insertInfix(&operation(OperationId::Mul).notations.front()))
                return nullptr;
            if (prefixed ? !openPrefixed(prefixed, prefixedLength) : !takeOperand())
                return nullptr;
        }
        closeFinished();
    }
    closeFinished();
    if (m_current != m_root) {
        failAtEnd();
        return nullptr;
    }
    if (tracing())
        trace("result: " + describeTree(m_root) + "\n");
    return m_root;
}

// Numbers are rounded to one decimal, so the trace does not show their full precision. An empty
// operand gives an empty text.
std::string describeOperand(const Operand& operand) {
    switch (operand.kind) {
        case OperandKind::Constant:
            return "{c:" + utf16ToUtf8(operand.constant->name) + "}";
        case OperandKind::Variable:
            return (operand.variable->specified ? "{v:" : "{u:") +
                   utf16ToUtf8(operand.variable->name) + "}";
        case OperandKind::Number:
            return utf16ToUtf8(formatToU16(u"%.1f", operand.value));
        case OperandKind::Prefixed:
        case OperandKind::Infix:
            return describeTree(operand.node);
        default:
            return "";
    }
}

}  // namespace

EquationNode* parseEquation(const char16_t* text, int from, int to, MathVariablesSet* variables) {
    return EquationParser(text, from, to, variables).parse();
}

// Recurses through describeOperand. With R and P for the names of the root and the sum, '2+x' with
// no value for x gives {f:R|{f:P|2.0|{u:x}}}.
std::string describeTree(const EquationNode* node) {
    std::string text = "{f:" + std::string(node->operation().name);
    for (int i = 0; i < node->operation().operandCount; ++i)
        text += "|" + describeOperand(node->operands[i]);
    return text + "}";
}

}  // namespace zeffan
