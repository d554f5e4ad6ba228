// What keyreader and boardcall share: loading a driver library by its device name and looking
// up its exports.
#pragma once

#include <string>

#include "platform/base/library_loader.h"

namespace drivertool {

// Loads \FlashDisk\Vondrel\<name>.dll; prints the reason and returns null on failure.
platform::LibraryHandle loadDriver(const std::string& name);

// A PXA library on the default board would find no pins of its own: when "--library Gorsen"
// (or "--library=Gorsen") is asked for without "--module-type", the board becomes type 17.
void defaultPxaBoard(int argc, char** argv);

// A whole decimal or 0x number that fits an int.
bool parseInt(const std::string& text, long& value);

}  // namespace drivertool
