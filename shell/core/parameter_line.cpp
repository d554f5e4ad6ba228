// Parsing and formatting of the parameter line.
// Which fields exist and what they may hold is the table of parameters.h.

#include "shell/core/parameter_line.h"

#include <cstdint>
#include <optional>

namespace shell {

namespace {

// Turns the comma-separated text into field values and back. Both directions walk
// parameterFields() in the same order, so a number's position alone decides which field it belongs
// to. parseParameterLine moves one cursor through the text with readNumber, which advances it only
// when a number was taken, and reaches the members through each field's get and set.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One signed decimal number that fits 32 bits, after optional blanks; moves `at` past it.
std::optional<int64_t> readNumber(std::string_view text, std::size_t& at) {
    std::size_t i = at;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::size_t firstDigit = i;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The sign is not applied yet, so 2147483648 must pass here for "-2147483648" to be
        // readable; without a minus it is turned down below. Stopping at once also keeps a long
        // run of digits from overflowing value.
        if (value > int64_t{INT32_MAX} + 1)
            return std::nullopt;
    }
    if (i == firstDigit)
        return std::nullopt;
    value = negative ? -value : value;
    if (value > INT32_MAX)
        return std::nullopt;
    at = i;
    return value;
}

}  // namespace

ParameterLineResult parseParameterLine(std::string_view text, Parameters& parameters) {
    ParameterLineResult result;
    std::size_t at = 0;
    for (const ParameterField& field : parameterFields()) {
        std::optional<int64_t> value = readNumber(text, at);
        if (!value)
            break;
        ++result.valuesRead;
        if (*value >= field.range.low && *value <= field.range.high) {
            field.set(parameters, *value);
        } else {
            ++result.outOfRange;
            // A Keep field is left as it was: 70000 for reserved10 counts as out of range and
            // changes nothing.
            if (field.onDefaults == OnDefaults::Reset)
                field.set(parameters, field.defaultValue);
        }
        if (result.valuesRead < kParameterCount) {
            if (at >= text.size() || text[at] != ',')
                break;
            ++at;
        }
    }
    return result;
}

std::string formatParameterLine(const Parameters& parameters) {
    std::string line;
    for (const ParameterField& field : parameterFields()) {
        if (!line.empty())
            line += ',';
        line += std::to_string(field.get(parameters));
    }
    return line;
}

}  // namespace shell
