// Runs a piece of a test in a separate process, for state that must survive into the next
// run of the device (attributes, registry), or a whole program to see how it ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace test {

// The child's exit status: 0 when `body` returned true, 1 otherwise; -1 when it did not exit.
int runInChildProcess(const std::function<bool()>& body);

struct ProgramRun {
    int status = -1;  // the exit status; 128 + the signal for a program killed by one
    std::string out;  // what it wrote to stdout and stderr
    std::string err;
};

// Runs `args` (the program's path first) with stdout and stderr going to files in `folder`, so
// they are buffered as in a pipeline, and stdin from a pipe held open until the program ends,
// so a reader of it waits as on a quiet terminal. A program still running after `timeoutMs`
// is killed (status 128 + 9).
ProgramRun runProgram(const std::vector<std::string>& args, const std::string& folder,
                      int timeoutMs = 60000);

}  // namespace test
