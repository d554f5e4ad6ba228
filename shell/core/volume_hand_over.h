// The parameter load's hand-over to the engines, taken from the bound libraries: master volume
// to the MP3 engine, the speech manager, the built-in voice and the games; Bluetooth cleared.
#pragma once

#include "shell/core/parameter_files.h"

namespace shell {

// Each entry calls its bound export when it was found, and does nothing otherwise. The
// Bluetooth clear is the neighbour's, when it has registered.
ParameterHandOver boundHandOver();

}  // namespace shell
