// fork-based child processes; the child leaves with _exit so no test state is torn down twice.

#include "tests/support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace test {
namespace {

[[noreturn]] void runChild(const std::function<bool()>& body) {
    bool ok = false;
    try {
        ok = body();
    } catch (...) {
    }
    ::_exit(ok ? 0 : 1);
}

int waitForChild(pid_t pid) {
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace

int runInChildProcess(const std::function<bool()>& body) {
    pid_t pid = ::fork();
    if (pid == 0)
        runChild(body);
    return waitForChild(pid);
}

std::vector<int> runInChildProcesses(int count, const std::function<bool(int index)>& body) {
    int gate[2];  // the children start when the parent closes its end: all forked by then
    if (::pipe(gate) != 0)
        return std::vector<int>(static_cast<std::size_t>(count), -1);
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(gate[1]);
            char byte;
            while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
            }
            ::close(gate[0]);
            runChild([&] { return body(i); });
        }
        children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    std::vector<int> statuses;
    for (pid_t pid : children)
        statuses.push_back(waitForChild(pid));
    return statuses;
}

pid_t endedProcessId() {
    pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    waitForChild(pid);
    return pid;
}

}  // namespace test
