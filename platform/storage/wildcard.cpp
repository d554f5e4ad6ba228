// Wildcard matching by the usual greedy walk with one back-track point for the last '*'.

#include "platform/storage/wildcard.h"

#include <VStrings>

namespace platform {

bool hasWildcards(const std::u16string& pattern) {
    return pattern.find_first_of(u"*?") != std::u16string::npos;
}

bool matchesWildcard(const std::u16string& name, const std::u16string& pattern) {
    if (pattern == u"*.*")
        return true;  // names without a dot too, as the device lists them
    std::size_t n = 0, p = 0;
    std::size_t starP = std::u16string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' || foldCase(pattern[p]) == foldCase(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::u16string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

}  // namespace platform
