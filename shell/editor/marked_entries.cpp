// Marked paths in the order they were marked.

#include "shell/editor/marked_entries.h"

#include <algorithm>

#include <VStrings>

namespace shell {

namespace {

// Keeps marked paths in a vector in marking order and compares them without regard to case. A
// final slash does count here: "\SD Card\a" and "\SD Card\a\" are two different marks.
bool samePath(const std::u16string& a, const std::u16string& b) {
    return compareNoCase(a.c_str(), b.c_str()) == 0;
}

}  // namespace

bool MarkedEntries::contains(const std::u16string& path) const {
    return std::any_of(m_paths.begin(), m_paths.end(),
                       [&](const std::u16string& marked) { return samePath(marked, path); });
}

bool MarkedEntries::add(const std::u16string& path) {
    if (path.empty() || contains(path))
        return false;
    m_paths.push_back(path);
    return true;
}

bool MarkedEntries::remove(const std::u16string& path) {
    const auto end =
        std::remove_if(m_paths.begin(), m_paths.end(),
                       [&](const std::u16string& marked) { return samePath(marked, path); });
    // Taken before erase, which makes this iterator invalid.
    const bool found = end != m_paths.end();
    m_paths.erase(end, m_paths.end());
    return found;
}

void MarkedEntries::removeAt(std::size_t index) {
    // An index past the end is ignored, whereas at() throws for it.
    if (index < m_paths.size())
        m_paths.erase(m_paths.begin() + static_cast<std::ptrdiff_t>(index));
}

MarkedEntries& markedEntries() {
    // Created on the first call; later calls return the same list.
    static MarkedEntries marks;
    return marks;
}

}  // namespace shell
