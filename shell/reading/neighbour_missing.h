// What the reading applications do when a neighbour they call is not built: as the main loop
// does for an application, the error log's "application '<name>' not built yet" and the warning
// cue; the caller then goes on without it.
#pragma once

namespace shell {

void neighbourNotBuilt(const char* name);

}  // namespace shell
