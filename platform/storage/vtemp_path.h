// Where the book library keeps what it computes about a file: the VTemp folder beside it.
// Creating the folder and what goes into it are the callers'.
#pragma once

#include <cstddef>

#include "platform/base/export.h"

namespace platform {

// dest = <folder of path>\VTemp\<file name of path> ("VTemp\<name>" for a bare name): VStrings'
// tempFolderFilePath with "VTemp", except that the separator before VTemp is always '\'. False,
// with dest "" when capacity allows, for a null or empty path, a path ending in a separator,
// or a result longer than kMaxPathLength (259) characters or than capacity - 1.
PLATFORM_API bool vtempFilePath(const char16_t* path, char16_t* dest, std::size_t capacity);

}  // namespace platform
