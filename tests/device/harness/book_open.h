// The --open PATH option of the keys and app commands: the book opened after the boot as the
// shell's openers do when no reader follows (the book's keys then work everywhere).
#pragma once

#include <string>

#include "tests/device/harness/harness_commands.h"

namespace harness {

// Takes "--open PATH" off the front of the arguments into path; false when --open lacks PATH.
bool takeOpenOption(CommandArguments& arguments, std::string& path);
// After the boot: the book library initialised with the callbacks, the book state reset,
// fv_openDTBook, bookCallbackState 3, the last and the opened book's path, then a wait until
// fv_isOpen. False, with "open: failed" printed, when the library refused it or it never opened.
bool openBook(const std::string& path);

}  // namespace harness
