// The file manager's marked entries: full paths, compared as the device compares paths (case
// folded), kept until an operation consumes them or the manager is left.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace shell {

class MarkedEntries {
public:
    bool contains(const std::u16string& path) const;
    // False when the path is already marked or empty.
    bool add(const std::u16string& path);
    // Removes every equal path: true when one was there.
    bool remove(const std::u16string& path);
    void removeAt(std::size_t index);
    void clear() { m_paths.clear(); }
    std::size_t size() const { return m_paths.size(); }
    bool empty() const { return m_paths.empty(); }
    const std::u16string& at(std::size_t index) const { return m_paths.at(index); }
    const std::vector<std::u16string>& paths() const { return m_paths; }

private:
    std::vector<std::u16string> m_paths;
};

// The one list of the program, used on the main thread only.
MarkedEntries& markedEntries();

}  // namespace shell
