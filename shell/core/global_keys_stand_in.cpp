// Stand-in for handleGlobalKey until the global keys are built: it takes no key, so every key
// reaches the application. Replaced, not extended, by the real global-keys code.

#include "shell/core/global_keys.h"

namespace shell {

int handleGlobalKey(int /*key*/) {
    return 0;
}

}  // namespace shell
