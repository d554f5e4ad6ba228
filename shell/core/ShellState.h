// The shell's one state object: bound libraries, parameters, key map and language texts.
// Each facility keeps its own type in its own header; this only gathers them.
#pragma once

#include "shell/core/parameters.h"

namespace shell {

// Static for the whole run, zero at program start, as the device keeps it. Written by the main
// thread during start-up and power-off; read by every thread in between.
struct ShellState {
    Parameters parameters;  // the user's settings (parameter_files.h loads and saves them)
};

ShellState& shellState();

}  // namespace shell
