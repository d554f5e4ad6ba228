// A whole host file that a person named on a command line or in the environment (a key script,
// a message file), read with an error that says what to fix. Device paths go through files.h.
#pragma once

#include <string>

#include "platform/base/export.h"

namespace platform {

// False with `error` set: "no such file: PATH", "not a file: PATH" (a folder, a device) or
// "cannot read PATH: <reason>".
[[nodiscard]] PLATFORM_API bool readNamedFile(const std::string& hostPath, std::string& bytes,
                                              std::string& error);

}  // namespace platform
