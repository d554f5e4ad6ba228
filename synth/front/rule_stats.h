// Figures and checks over a rule table, for nvl-g2p --table-stats and the table's lint test.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "synth/front/front_end.h"

namespace nvl {

struct Rule {
    std::size_t offset = 0;  // where the key starts in the table
    std::string key;         // slots and letters
    std::string output;      // codes and marks
};

// The rules in table order; a rule without '$' or without its 0xFF ends the list early and is
// reported in *problem.
std::vector<Rule> splitRules(const RuleTable& table, std::string* problem = nullptr);

struct RuleStats {
    int rules = 0;
    std::size_t bytes = 0;
    int leftAny = 0, leftWordStart = 0, leftVoiceless = 0;
    int rightAny = 0, rightVoiceless = 0, rightVoiced = 0, rightMy = 0;
};
RuleStats ruleStats(const RuleTable& table);

}  // namespace nvl
