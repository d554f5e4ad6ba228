// The line state machine of the operations file. A notation is built in a scratch record and
// replaces or joins the operation's notations only once accepted, so a refused line leaves the
// table as it was; a refused constant line removes only a constant that line added.

#include "calculator/operations_file.h"

#include <algorithm>

#include "calculator/math_operations.h"
#include "calculator/number_reader.h"
#include "calculator/reporting.h"
#include "platform/storage/files.h"
#include "VStrings"

namespace zeffan {

namespace {

// Reads operation notations and named constants from a file or a byte string and stores them in
// the shared operation table and constant list. Bytes arrive in chunks, a decoder turns them into
// characters, and a state machine consumes these one at a time, acting when a blank, a comment or
// a line end closes an item. Both stages keep their state between calls, so a chunk may end
// anywhere. The caller must finish the decoder before the parser, because the parser's finish()
// closes a last line that has no line end.
constexpr std::size_t kMaxValueText = 99;

// Control characters count as blanks too; CR and LF never get this far, since feed() handles them
// first.
bool isBlank(char16_t c) {
    return c <= 0x20;
}

// One parser serves one input: the line number, the error count and the record of replaced
// notations run from its first character to finish().
class OperationsParser {
public:
    void feed(char16_t c);
    OperationsFileResult finish();

private:
    enum class State { LineStart, Comment, Name, AfterName, Notation, AfterEquals, Value };

    void endOfLine();
    void lineError(const std::string& what);
    void onName(char16_t c);
    void onAfterName(char16_t c);
    void onNotation(char16_t c);
    void onAfterEquals(char16_t c);
    void onValue(char16_t c);
    void startNotation(char16_t c);
    void finishNotation();
    void finishValue();
    void dropNewConstant();
    void traceDefinitions();

    State m_state = State::LineStart;
    int m_line = 1;
    bool m_lastWasCr = false;
    OperationsFileResult m_result;
    // Kept for the whole input, not per line, so a second line for the same operation adds
    // notations instead of replacing those of the first.
    bool m_replaced[kOperationCount] = {};  // the file already replaced the built-in notation

    std::u16string m_name;
    MathOperation* m_operation = nullptr;  // named on this line
    int m_acceptedOnLine = 0;
    CommandDefinition m_scratch;
    int m_tokenIndex = 0;
    int m_operands = 0;

    // An index rather than a pointer, so that it does not depend on where the vector keeps its
    // elements.
    std::size_t m_constant = 0;  // index of the constant this line names
    bool m_constantIsNew = false;
    std::u16string m_value;
};

void OperationsParser::feed(char16_t c) {
    // CR, LF and CR LF each end one line.
    if (c == u'\n' && m_lastWasCr) {
        // The CR has already ended this line. Clearing the flag lets the next LF count: CR LF LF
        // ends two lines, not three.
        m_lastWasCr = false;
        return;
    }
    m_lastWasCr = c == u'\r';
    if (c == u'\r' || c == u'\n') {
        // The line is closed before the number goes up, so errors found at its end carry its own
        // number.
        endOfLine();
        ++m_line;
        return;
    }
    switch (m_state) {
        case State::LineStart:
            if (c == u';')
                m_state = State::Comment;
            else if (!isBlank(c)) {
                m_name.assign(1, c);
                m_state = State::Name;
            }
            break;
        case State::Comment:
            break;
        case State::Name:
            onName(c);
            break;
        case State::AfterName:
            onAfterName(c);
            break;
        case State::Notation:
            onNotation(c);
            break;
        case State::AfterEquals:
            onAfterEquals(c);
            break;
        case State::Value:
            onValue(c);
            break;
    }
}

// Closes whatever item is still open, then resets the per-line state. The trace comes after the
// switch because finishNotation() may accept the line's last notation there, and before the reset
// because it needs m_operation.
void OperationsParser::endOfLine() {
    switch (m_state) {
        case State::Name:
            lineError("Specified only (unknown) operation's name");
            break;
        case State::AfterName:
            if (m_acceptedOnLine == 0)
                lineError("Specified only operation's name");
            break;
        case State::Notation:
            finishNotation();
            break;
        case State::AfterEquals:
            lineError("Specified only constant's name");
            dropNewConstant();
            break;
        case State::Value:
            finishValue();
            break;
        default:
            break;
    }
    if (m_operation && m_acceptedOnLine > 0)
        traceDefinitions();
    m_operation = nullptr;
    m_acceptedOnLine = 0;
    m_state = State::LineStart;
}

// Counts errors, not faulty lines: a line with several refused notations adds one for each.
void OperationsParser::lineError(const std::string& what) {
    ++m_result.errors;
    trace("Invalid definition in line " + std::to_string(m_line) + ": " + what + "\n");
}

// The character after the name decides the kind of line: '=' makes it a constant, a blank an
// operation. The '=' must therefore touch the name; "pi = 3" is looked up as an operation called
// "pi" and refused.
void OperationsParser::onName(char16_t c) {
    if (c == u';') {
        lineError("Specified only (unknown) operation's name");
        m_state = State::Comment;
    } else if (c == u'=') {
        std::vector<MathConstant>& list = constants();
        m_constantIsNew = true;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].name == m_name) {
                m_constant = i;
                m_constantIsNew = false;
                break;
            }
        }
        if (m_constantIsNew) {
            // The constant is added with value 0 before its value has been read; dropNewConstant()
            // takes it out again if the value is absent or refused.
            list.push_back({m_name, 0});
            m_constant = list.size() - 1;
        }
        m_state = State::AfterEquals;
    } else if (isBlank(c)) {
        m_operation = findOperationByName(m_name);
        if (m_operation) {
            m_state = State::AfterName;
        } else {
            lineError("Unknown operation's name");
            m_state = State::Comment;
        }
    } else if (m_name.size() < kMaxOperationNameLength) {
        m_name += c;
    }
}

void OperationsParser::onAfterName(char16_t c) {
    if (c == u';') {
        if (m_acceptedOnLine == 0)
            lineError("Specified only operation's name");
        m_state = State::Comment;
    } else if (!isBlank(c)) {
        startNotation(c);
        m_state = State::Notation;
    }
}

// Sets up the invariant onNotation() relies on: m_tokenIndex is the token being written and
// m_operands the '@' signs counted so far. A leading '@' is a whole token by itself, so writing
// goes on at index 1.
void OperationsParser::startNotation(char16_t c) {
    m_scratch = CommandDefinition();
    m_scratch.owner = m_operation;
    if (c == u'@') {
        m_scratch.tokens[0] = u"@";
        m_operands = 1;
        m_tokenIndex = 1;
    } else {
        m_scratch.tokens[0].assign(1, c);
        m_operands = 0;
        m_tokenIndex = 0;
    }
}

// For "sqn(@,@)" the first '@' closes "sqn(" and moves to token 1, the second closes "," and moves
// to token 2, which takes ")": three tokens, two operands. A ';' here is part of the notation, so
// a comment needs a blank before it.
void OperationsParser::onNotation(char16_t c) {
    if (isBlank(c)) {
        finishNotation();
        m_state = State::AfterName;
    } else if (c == u'@') {
        // An operand closes the token being written; a second '@' in a row adds nothing.
        if (m_tokenIndex < kTokenCount && !m_scratch.tokens[m_tokenIndex].empty()) {
            // The index may reach kTokenCount; the bounds checks then ignore further characters,
            // and finishNotation() adds no closing operand.
            ++m_tokenIndex;
            ++m_operands;
        }
    } else if (m_tokenIndex < kTokenCount &&
               m_scratch.tokens[m_tokenIndex].size() < kMaxTokenLength) {
        m_scratch.tokens[m_tokenIndex] += c;
    }
}

// Checks the scratch notation and, if it passes, stores a copy in the operation's table entry. The
// entry already has a notation to replace, because findOperationByName() fills the table before it
// returns a row.
void OperationsParser::finishNotation() {
    if (m_tokenIndex < kTokenCount && m_scratch.tokens[m_tokenIndex].empty())
        m_scratch.tokens[m_tokenIndex] = u"@";
    const std::string onlyName = m_acceptedOnLine == 0 ? "; specified only operation's name" : "";
    // Never negative, since startNotation() always fills token 0.
    const int last = m_scratch.tokenCount() - 1;
    // Refuses a notation without fixed text at its end: a lone "@" has become "@", "@" by now, two
    // operands with nothing between them.
    if (m_scratch.isOperand(last) && (last == 0 || m_scratch.isOperand(last - 1))) {
        lineError("Wrong command description" + onlyName);
        return;
    }
    // For plus, "+@" has passed the check above but counts one operand where two are required, so
    // it is refused here.
    if (m_operands != m_operation->operandCount) {
        lineError("Not corectly specified operand's count: " + std::to_string(m_operands) +
                  " (required " + std::to_string(m_operation->operandCount) + ")" + onlyName);
        return;
    }
    if (!m_replaced[indexOf(m_operation->id)]) {
        // The first accepted notation overwrites the built-in one in place; later ones go behind
        // it and so come later in the notation lists.
        m_operation->notations.front() = m_scratch;
        m_replaced[indexOf(m_operation->id)] = true;
    } else {
        m_operation->notations.push_back(m_scratch);
    }
    // Needed after a replacement as well as an addition: the new front notation may belong in the
    // other list.
    invalidateNotationLists();
    ++m_acceptedOnLine;
    ++(m_scratch.isPrefixed() ? m_result.prefixed : m_result.unprefixed);
}

void OperationsParser::onAfterEquals(char16_t c) {
    if (c == u';') {
        lineError("Specified only constant's name");
        dropNewConstant();
        m_state = State::Comment;
    } else if (!isBlank(c)) {
        m_value.assign(1, c);
        m_state = State::Value;
    }
}

void OperationsParser::onValue(char16_t c) {
    if (isBlank(c)) {
        finishValue();
        // Leaving the Value state also keeps endOfLine() from finishing the same value twice.
        m_state = State::Comment;  // the rest of the line is ignored
    } else if (m_value.size() < kMaxValueText) {
        // Characters past the limit are dropped, which keeps the text within the 100 that
        // readNumber() accepts.
        m_value += c;
    }
}

// The constant is written only after the whole text has read. Under the strict rule "2,5" gives
// 2.5 and "15.0e3" gives 15000, but "15e3" is refused, and so is "3;note", because a number must
// be followed by a blank or the end.
void OperationsParser::finishValue() {
    double value = 0;
    if (readNumber(m_value, value, NumberRule::Strict)) {
        MathConstant& constant = constants()[m_constant];
        constant.value = value;
        if (tracing())
            trace("constant:\t" + utf16ToUtf8(constant.name) + "=" +
                  utf16ToUtf8(formatToU16(u"%f", value)) + "\n");
    } else {
        lineError("Not corectly specified constant's value: \"" + utf16ToUtf8(m_value) + "\"");
        dropNewConstant();
    }
}

void OperationsParser::dropNewConstant() {
    // Only a constant this line appended goes; a redefinition that failed keeps the old value.
    if (m_constantIsNew && m_constant + 1 == constants().size())
        constants().pop_back();
    // Cleared so that a second call cannot remove another constant.
    m_constantIsNew = false;
}

// Needs m_operation to be set. It lists all the notations the operation now has, including those
// from earlier lines.
void OperationsParser::traceDefinitions() {
    if (!tracing())
        return;
    std::string line = "definition:\t" + std::string(m_operation->name) + " (" +
                       std::to_string(m_operation->operandCount) + ", " +
                       std::to_string(m_operation->priority) + ")\t";
    bool first = true;
    for (const CommandDefinition& definition : m_operation->notations) {
        if (!first)
            line += "\t";
        line += definition.describe();
        first = false;
    }
    trace(line + "\n");
}

OperationsFileResult OperationsParser::finish() {
    // A last line without its line end still counts.
    if (m_state != State::LineStart && m_state != State::Comment)
        endOfLine();
    return m_result;
}

void traceSummary(const OperationsFileResult& result) {
    trace(std::to_string(result.errors) + " parsing error(s) of math operations file\n");
    trace("Prefixed command definitions: " + std::to_string(result.prefixed) +
          ", Unprefixed command definitions: " + std::to_string(result.unprefixed) + "\n");
}

// Turns the file's bytes into characters: UTF-16LE after FF FE, else one byte per character.
class ByteDecoder {
public:
    // Holds back the first two bytes until both are known: FF FE is dropped and selects pairs,
    // anything else is passed on as two characters. In a pair the low byte comes first, so 61 00
    // gives 0x0061.
    template <typename Sink>
    void feed(const unsigned char* bytes, std::size_t count, Sink&& sink) {
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char b = bytes[i];
            if (m_seen < 2) {
                m_head[m_seen++] = b;
                if (m_seen < 2)
                    continue;
                m_wide = m_head[0] == 0xFF && m_head[1] == 0xFE;
                if (!m_wide) {
                    sink(char16_t(m_head[0]));
                    sink(char16_t(m_head[1]));
                }
                continue;
            }
            if (!m_wide) {
                sink(char16_t(b));
            } else if (m_haveLow) {
                sink(char16_t(m_low | (b << 8)));
                m_haveLow = false;
            } else {
                // The low byte waits in a member because its partner may come with the next chunk.
                m_low = b;
                m_haveLow = true;
            }
        }
    }
    template <typename Sink>
    void finish(Sink&& sink) {
        if (m_seen == 1)
            sink(char16_t(m_head[0]));
    }
    bool tooShort() const { return m_seen < 2; }

private:
    unsigned char m_head[2] = {};
    int m_seen = 0;
    bool m_wide = false;
    unsigned char m_low = 0;
    bool m_haveLow = false;
};

// Runs the decoder and the line machine over chunks that `read` fills (0 at the end).
template <typename Read>
OperationsFileResult parseChunks(Read&& read) {
    OperationsParser parser;
    ByteDecoder decoder;
    auto sink = [&](char16_t c) { parser.feed(c); };
    unsigned char chunk[4096];
    while (const std::size_t done = read(chunk, sizeof chunk))
        decoder.feed(chunk, done, sink);
    // Input of fewer than two bytes gives an empty result, and nothing reaches the parser.
    if (decoder.tooShort()) {
        trace("0 parsed items\n");
        return {};
    }
    decoder.finish(sink);
    const OperationsFileResult result = parser.finish();
    traceSummary(result);
    return result;
}

}  // namespace

OperationsFileResult readMathOperationsBytes(const std::string& bytes) {
    std::size_t offset = 0;
    return parseChunks([&](unsigned char* chunk, std::size_t capacity) {
        // Once offset reaches the size this gives 0, which ends the loop in parseChunks().
        const std::size_t count = std::min(capacity, bytes.size() - offset);
        std::copy_n(bytes.data() + offset, count, chunk);
        offset += count;
        return count;
    });
}

// An empty path, a folder, or a file that is absent, cannot be opened or is too large returns an
// empty result before anything is changed.
OperationsFileResult readMathOperations(const std::u16string& path) {
    trace(currentTimeText() + " - Function readMathOperations:\n");
    const std::string shown = utf16ToUtf8(path);
    trace("Parsing file \"" + shown + "\"...\n");
    if (path.empty())
        return {};
    const uint32_t attributes = platform::fileAttributes(path.c_str());
    if (attributes == platform::kInvalidAttributes || (attributes & platform::kAttributeFolder)) {
        reportError(__FILE__, __LINE__, "Not found file: '" + shown + "'");
        return {};
    }
    platform::File file = platform::File::open(path.c_str(), platform::Access::Read,
                                               platform::Disposition::OpenExisting);
    if (!file.isOpen()) {
        reportError(__FILE__, __LINE__, "Cannot open file: '" + shown + "'");
        return {};
    }
    uint64_t size = 0;
    // A size that cannot be read does not stop the parsing; only a known size above 32 bits does.
    if (file.size(size) && size > 0xFFFFFFFFull) {
        reportError(__FILE__, __LINE__, "Too large file: '" + shown + "'");
        return {};
    }
    invalidateNotationLists();
    // Done only once the file is open, so a failed open keeps the earlier constants.
    constants().clear();

    return parseChunks([&](unsigned char* chunk, std::size_t capacity) -> std::size_t {
        uint32_t done = 0;
        // A failed read looks like the end of the file: what was parsed before it stays in effect.
        return file.read(chunk, static_cast<uint32_t>(capacity), &done) ? done : 0;
    });
}

}  // namespace zeffan
