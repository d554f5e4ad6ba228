// System messages 0..499 kept after their first use, so a prompt needs no second walk through
// the message text. Filling and speaking from it belong to the spoken prompts.
#pragma once

#include <array>

namespace shell {

struct MessageCache {
    static constexpr int kEntries = 500;
    static constexpr int kEntryUnits = 261;  // 260 characters and the terminator

    using Entry = std::array<char16_t, kEntryUnits>;

    // An entry whose first unit is 0 is empty.
    std::array<Entry, kEntries> entries{};

    bool isEmpty(int message) const {
        return entries.at(static_cast<std::size_t>(message))[0] == 0;
    }
    // Empties every entry; binding the book library does it first, whether or not it loads.
    void empty() {
        for (auto& entry : entries)
            entry[0] = 0;
    }
};

}  // namespace shell
