// Case-blind name lookup in a host folder through a per-folder index of folded names, kept
// while the folder's change times stand still. Internal to libplatform; device_paths.cpp asks.
#pragma once

#include <string>

namespace platform::internal {

// The entry of `folder` whose name equals `folded` (already case-folded), the first in sorted
// order when several do; empty when none does. Save temporaries are never found.
std::string findFoldedName(const std::string& folder, const std::u16string& folded);

}  // namespace platform::internal
