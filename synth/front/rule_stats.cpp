/*
 * Splits a rule table into keys and outputs, then counts the rules by the first and last character
 * of their keys. The counts cover only the rules the split returns, while the byte figure is the
 * whole table's size.
 */
#include "synth/front/rule_stats.h"

namespace nvl {

std::vector<Rule> splitRules(const RuleTable& table, std::string* problem) {
    std::vector<Rule> rules;
    std::size_t i = 0;
    while (i < table.size) {
        Rule rule;
        rule.offset = i;
        while (i < table.size && table.bytes[i] != '$' && table.bytes[i] != kEndMark)
            rule.key += static_cast<char>(table.bytes[i++]);
        // The key loop also stops at an end mark, so a rule closed before its '$' is caught here
        // instead of running into the next rule.
        if (i >= table.size || table.bytes[i] != '$') {
            if (problem)
                *problem = "rule at byte " + std::to_string(rule.offset) + " has no '$'";
            break;
        }
        ++i;
        while (i < table.size && table.bytes[i] != kEndMark)
            rule.output += static_cast<char>(table.bytes[i++]);
        if (i >= table.size) {
            if (problem)
                *problem = "rule at byte " + std::to_string(rule.offset) + " is not closed";
            break;
        }
        ++i;
        rules.push_back(rule);
    }
    return rules;
}

RuleStats ruleStats(const RuleTable& table) {
    RuleStats stats;
    stats.bytes = table.size;
    for (const Rule& rule : splitRules(table)) {
        ++stats.rules;
        // Such a rule is counted in the total, but front() and back() need at least one character.
        if (rule.key.empty())
            continue;
        switch (rule.key.front()) {
            case '*':
                ++stats.leftAny;
                break;
            case '&':
                ++stats.leftWordStart;
                break;
            case '@':
                ++stats.leftVoiceless;
                break;
            default:
                break;
        }
        // Both ends are looked at separately, so a key of the single character '*' counts on the
        // left and on the right.
        switch (rule.key.back()) {
            case '*':
                ++stats.rightAny;
                break;
            case '@':
                ++stats.rightVoiceless;
                break;
            case '#':
                ++stats.rightVoiced;
                break;
            case '%':
                ++stats.rightMy;
                break;
            default:
                break;
        }
    }
    return stats;
}

}  // namespace nvl
