// Runs a piece of a test in a separate process, for state that must survive into the next
// run of the device (attributes, registry), or a whole program to see how it ends.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace test {

// The child's exit status: 0 when `body` returned true, 1 otherwise; -1 when it did not exit.
int runInChildProcess(const std::function<bool()>& body);

// Runs `body(0)` .. `body(count - 1)` in as many child processes at once, all released
// together so they overlap; each child's status as above, in order.
std::vector<int> runInChildProcesses(int count, const std::function<bool(int index)>& body);

// The id of a process that has ended: what a killed writer leaves in a temporary's name.
pid_t endedProcessId();

struct ProgramRun {
    int status = -1;  // the exit status; 128 + the signal for a program killed by one
    std::string out;  // what it wrote to stdout and stderr
    std::string err;
};

// A program started with stdout and stderr going to files in `folder` (program.out, .err) and
// stdin from a pipe the test writes to and holds open until finish(), so a reader of it waits as
// on a quiet terminal. The test may signal it meanwhile; the destructor kills one still running.
class RunningProgram {
public:
    RunningProgram(const std::vector<std::string>& args, const std::string& folder);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    // What it has written to stderr so far.
    std::string errorsSoFar() const;
    bool type(const std::string& text);
    void signal(int number);
    // Waits for its end (killed after `timeoutMs`: status 128 + 9), then closes its stdin.
    ProgramRun finish(int timeoutMs);

private:
    std::string m_out, m_err;
    int m_input = -1;
    pid_t m_pid = -1;
};

// Runs `args` (the program's path first) with stdout and stderr going to files in `folder`, so
// they are buffered as in a pipeline, and stdin from a pipe held open until the program ends,
// so a reader of it waits as on a quiet terminal. A program still running after `timeoutMs`
// is killed (status 128 + 9).
ProgramRun runProgram(const std::vector<std::string>& args, const std::string& folder,
                      int timeoutMs = 60000);

// CPU time (user + system) a running process has used so far, in ms; -1 when it cannot be read.
double processCpuMs(pid_t pid);

// What a shell command writes to stdout (a linker tool's listing, say); empty when it does not
// run.
std::string commandOutput(const std::string& shellCommand);

}  // namespace test
