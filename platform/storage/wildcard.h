// The device's wildcard rules for names: '*' any run, '?' one character, "*.*" and "**" every
// name; letters compare without regard to case.
#pragma once

#include <string>

#include "platform/base/export.h"

namespace platform {

PLATFORM_API bool hasWildcards(const std::u16string& pattern);
PLATFORM_API bool matchesWildcard(const std::u16string& name, const std::u16string& pattern);

}  // namespace platform
