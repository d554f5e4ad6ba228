// Runs a piece of a test in a separate process, for state that must survive into the next
// run of the device (attributes, registry).
#pragma once

#include <sys/types.h>

#include <functional>
#include <vector>

namespace test {

// The child's exit status: 0 when `body` returned true, 1 otherwise; -1 when it did not exit.
int runInChildProcess(const std::function<bool()>& body);

// Runs `body(0)` .. `body(count - 1)` in as many child processes at once, all released
// together so they overlap; each child's status as above, in order.
std::vector<int> runInChildProcesses(int count, const std::function<bool(int index)>& body);

// The id of a process that has ended: what a killed writer leaves in a temporary's name.
pid_t endedProcessId();

}  // namespace test
