// The line of parametry.vdl: 44 decimal numbers in field order, separated by "," with nothing
// after the last. Reading it from and writing it to the device is parameter_files.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "shell/core/parameters.h"

namespace shell {

struct ParameterLineResult {
    std::size_t valuesRead = 0;  // numbers taken, in field order, before the first bad one
    std::size_t outOfRange = 0;  // ... of which so many lay outside their field's range
    bool clean() const { return valuesRead == kParameterCount && outOfRange == 0; }
};

// Reads the fields in order as the device wrote them: each number may follow blanks and carry a
// sign, and all but the last are followed by ",". The first thing that is not such a number
// (or does not fit 32 bits) ends the read, so every later field keeps what it held; anything
// after the 44th number is ignored, as in a file holding several copies of the line. A number
// outside its field's range gives the field its default.
ParameterLineResult parseParameterLine(std::string_view text, Parameters& parameters);

// The 44 fields as the file holds them, without a line end.
std::string formatParameterLine(const Parameters& parameters);

}  // namespace shell
