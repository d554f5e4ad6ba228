// Runs a piece of a test in a separate process, for state that must survive into the next
// run of the device (attributes, registry).
#pragma once

#include <functional>

namespace test {

// The child's exit status: 0 when `body` returned true, 1 otherwise; -1 when it did not exit.
int runInChildProcess(const std::function<bool()>& body);

}  // namespace test
