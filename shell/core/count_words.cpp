// Polish count forms over the message lines: copies of the lines only, so the book library's
// and the alarms' threads may compose counts while the main thread speaks.

#include "shell/core/count_words.h"

#include <VStrings>

#include "shell/core/message_lines.h"

namespace shell {

namespace {

std::u16string lineOrNumber(int message) {
    std::u16string text = copyOfMessageLine(message);
    return text.empty() ? missingLineWords(message) : text;
}

void appendWords(std::u16string& text, const std::u16string& words) {
    if (words.empty())
        return;
    if (!text.empty())
        text += u' ';
    text += words;
}

}  // namespace

PluralForm polishPluralForm(int64_t count) {
    const uint64_t n = count < 0 ? 0 - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
    if (n == 1)
        return PluralForm::One;
    const uint64_t last = n % 10;
    const uint64_t tens = n % 100 / 10;
    return last >= 2 && last <= 4 && tens != 1 ? PluralForm::Few : PluralForm::Many;
}

int unitMessage(int64_t count, const CountUnit& unit) {
    switch (polishPluralForm(count)) {
        case PluralForm::One:
            return unit.one;
        case PluralForm::Few:
            return unit.few;
        case PluralForm::Many:
            break;
    }
    return unit.many;
}

std::u16string countWords(int64_t count, const CountUnit& unit) {
    std::u16string line = copyOfMessageLine(unitMessage(count, unit));
    if (!line.empty() && polishPluralForm(count) == PluralForm::One)
        return line;
    if (line.empty())  // a language folder older than the line: the number and the plural
        line = lineOrNumber(unit.many);
    std::u16string text;
    // A negative count keeps its number: no unit here is ever counted below zero.
    std::u16string two = unit.two != 0 && count > 0 && count % 10 == 2 && count % 100 != 12
                             ? copyOfMessageLine(unit.two)
                             : std::u16string();
    if (!two.empty() && two.back() == u'.')  // the unit follows it, never the sentence's end
        two.pop_back();
    if (two.empty()) {
        text = numberToTcs(count);
    } else {
        if (count > 2)  // the tens and more stay a number: "20 dwie"
            text = numberToTcs(count - 2);
        appendWords(text, two);
    }
    appendWords(text, line);
    return text;
}

}  // namespace shell
