// MessageCache: system messages 0..499 kept after their first use, 260 units each. Only its
// storage and emptying live here; filling it belongs to the spoken prompts.
#pragma once

namespace shell {

struct MessageCache {
    static constexpr int kEntries = 500;
    static constexpr int kEntryUnits = 260;
    char16_t entries[kEntries][kEntryUnits] = {};  // an entry whose first unit is 0 is empty

    void empty() {
        for (auto& entry : entries)
            entry[0] = 0;
    }
};

}  // namespace shell
