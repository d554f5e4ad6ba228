// The games' key read: through the global keys, until a key they leave or a sleep request.
#pragma once

namespace shell {

// The next key handleGlobalKey did not take; 0 only when the shell asks to sleep.
int readGameKey();

}  // namespace shell
