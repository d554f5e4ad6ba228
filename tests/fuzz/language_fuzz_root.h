// A device root for the language fuzz targets: made once per process, each input written to one
// file in it and read back by device path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_root.h"

namespace fuzz {

// Writes the input as \FlashDisk\input.txt under the process's temporary root; returns that path.
const char16_t* writeInputFile(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
