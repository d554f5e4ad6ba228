// What keyreader and boardcall share: loading a driver library by its device name and looking
// up its exports.
#pragma once

#include <string>

#include "platform/library_loader.h"

namespace drivertool {

// Loads \FlashDisk\Vondrel\<name>.dll; prints the reason and returns null on failure.
platform::LibraryHandle loadDriver(const std::string& name);

// Is "--module-type" among the arguments? (A PXA library gets a PXA board by default.)
bool moduleTypeGiven(int argc, char** argv);

// A whole decimal or 0x number that fits an int.
bool parseInt(const std::string& text, long& value);

}  // namespace drivertool
