// The one ShellState of the process.
// Its parts are initialised and released by their own facilities, never here.

#include "shell/core/shell_state.h"

namespace shell {

ShellState& shellState() {
    static ShellState state;
    return state;
}

}  // namespace shell
