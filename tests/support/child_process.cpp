// fork-based child processes; the child leaves with _exit so no test state is torn down twice.

#include "tests/support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

namespace test {

int runInChildProcess(const std::function<bool()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
        }
        ::_exit(ok ? 0 : 1);
    }
    if (pid < 0)
        return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace test
