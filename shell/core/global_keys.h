// Application kit: the shell's applications may include this header.
// The device-wide hot keys that applications let the shell see first. Key reading and the line
// editor call it; which keys it takes and what they do is the global-keys code's.
#pragma once

namespace shell {

// 1 when the shell took the key (the caller reads another), else 0.
int handleGlobalKey(int key);

}  // namespace shell
