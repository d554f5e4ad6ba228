// The module's two fixed set-up scripts: audio sink with keyboard, hands-free gateway with
// keyboard. The lines go out exactly as listed, each written whole.
#pragma once

namespace halvic {

extern const char* const kA2dpHidLines[14];
extern const char* const kHfpHidLines[11];

}  // namespace halvic
