// The statement splitter. It only finds ranges; naming variables and parsing is left to the
// caller, in statement order, so variables join the set in the order they are written.

#include "calculator/equation_sequence.h"

#include "calculator/math_operations.h"

namespace zeffan {

namespace {

bool isBlank(char16_t c) {
    return c <= 0x20;
}
bool isLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isTrimmed(char16_t c) {
    return isBlank(c) || c == u'=' || c == u';';
}

// end is inclusive. The length test comes first, so nothing before from is read.
bool endsWith(const char16_t* text, int from, int end, const std::u16string& token) {
    const int length = static_cast<int>(token.size());
    return end - from + 1 >= length &&
           std::u16string_view(text + end - length + 1, length) == token;
}

bool startsWith(const char16_t* text, int at, int to, const std::u16string& token) {
    const int length = static_cast<int>(token.size());
    return to - at + 1 >= length && std::u16string_view(text + at, length) == token;
}

// A blank splits 'r=2 r*r' but not 'a = 2 + 3' nor 'x = sqrt 16': the text before must not end
// with a token that expects more, and the text after must not start with one that continues.
bool blankSplits(const char16_t* text, int from, int blank, int to) {
    int after = blank;
    while (after <= to && isBlank(text[after]))
        ++after;
    const NotationLists& lists = notationLists();
    for (const auto* list : {&lists.prefixed, &lists.unprefixed}) {
        for (const CommandDefinition* definition : *list) {
            const int count = definition->tokenCount();
            for (int i = 0; i < count; ++i) {
                if (definition->isOperand(i))
                    continue;
                const std::u16string& token = definition->tokens[i];
                // A token that is not the notation's last expects more behind it: text ending in
                // 'sqrt' still needs its operand.
                if (i < count - 1 && endsWith(text, from, blank - 1, token))
                    return false;
                // A token that is not the first continues something on its left: '+' has index 1,
                // because the left operand is token 0.
                if (i > 0 && startsWith(text, after, to, token))
                    return false;
            }
        }
    }
    return true;
}

int lastNonBlank(const char16_t* text, int from, int before) {
    int at = before;
    while (at >= from && isBlank(text[at]))
        --at;
    return at;
}

}  // namespace

// A '=' takes the letters before it as a pending name, and the next stored range becomes that
// name's formula. In 'a=1 b=a+1' the second '=' finds the name b, stores 1 for a, and b waits
// until the end of the text stores a+1 for it.
SplitSequence splitSequence(const char16_t* text, int from, int to) {
    SplitSequence split;
    while (from <= to && isTrimmed(text[from]))
        ++from;
    while (to >= from && isTrimmed(text[to]))
        --to;
    int start = from;      // the current equation
    int pendingFrom = -1;  // the variable its formula will define
    int pendingTo = -1;
    int firstBlank = -1;
    // Clears the pending name, so that one name goes to one statement.
    auto store = [&](int first, int last) {
        split.statements.push_back({first, last, pendingFrom, pendingTo});
        pendingFrom = pendingTo = -1;
    };
    auto nextStart = [&](int at) {
        while (at <= to && isTrimmed(text[at]))
            ++at;
        return at;
    };
    for (int i = from; i <= to; ++i) {
        const char16_t c = text[i];
        if (c == u';') {
            int last = i - 1;
            // In 'x = ; 2' this leaves the bare expression x, since a '=' with nothing behind it
            // set no name.
            while (last >= start && (isBlank(text[last]) || text[last] == u'='))
                --last;
            if (last >= start)
                store(start, last);
            pendingFrom = pendingTo = -1;
            start = nextStart(i + 1);
            firstBlank = -1;
            // The loop's own increment then lands on start.
            i = start - 1;
        } else if (c == u'=') {
            int next = i + 1;
            while (next <= to && (isBlank(text[next]) || text[next] == u'='))
                ++next;
            if (next > to || text[next] == u';')
                continue;  // "x = ;" names nothing
            const int nameTo = lastNonBlank(text, start, i - 1);
            int nameFrom = nameTo;
            // The name is the run of letters directly before the '=': in '2x=3' it is x, and the 2
            // is stored as a statement of its own.
            while (nameFrom >= start && isLetter(text[nameFrom]))
                --nameFrom;
            ++nameFrom;
            if (nameFrom <= nameTo) {
                const int before = lastNonBlank(text, start, nameFrom - 1);
                if (before >= start) {
                    store(start, before);
                } else if (pendingFrom >= 0) {
                    // Nothing stands between the two names, so the earlier one has no formula.
                    // Splitting stops, the statements found so far are kept, and the caller is
                    // left to reject the line.
                    split.chainedName = pendingFrom;
                    split.chainedNameEnd = pendingTo;
                    return split;
                }
                pendingFrom = nameFrom;
                pendingTo = nameTo;
            } else {
                // No name stands before the '=': '2+3=4' gives the two statements 2+3 and 4.
                if (nameTo >= start)
                    store(start, nameTo);
                pendingFrom = pendingTo = -1;
            }
            start = next;
            firstBlank = -1;
            i = next - 1;
        } else if (isBlank(c) && firstBlank < 0 && i > start) {
            firstBlank = i;
        }
    }
    if (start > to)
        return split;
    // Only the first blank of the last formula is tried, and only when that formula has a name. An
    // unnamed '2 3' stays whole, and the parser multiplies it.
    if (pendingFrom >= 0 && firstBlank >= 0 && blankSplits(text, start, firstBlank, to)) {
        store(start, firstBlank - 1);
        int rest = firstBlank;
        // Needs no bound, because trimming has left a non-blank at text[to].
        while (isBlank(text[rest]))
            ++rest;
        store(rest, to);
    } else {
        store(start, to);
    }
    return split;
}

}  // namespace zeffan
