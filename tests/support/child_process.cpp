// fork-based child processes; the child leaves with _exit so no test state is torn down twice.
// Whole programs are started with posix_spawn.

#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "tests/support/temp_device_root.h"

// Runs test code in forked children and whole programs through posix_spawn, and turns the way each
// ends into a number. The fork helpers share runChild and waitForChild, where anything but a
// normal exit is -1. RunningProgram keeps the process id and the write end of the program's stdin;
// finish collects the status, closes that pipe and reads the output files back, and runProgram is
// just a start followed by finish. The program inherits the test's environment through this
// variable, which POSIX leaves to the program to declare.
extern char** environ;

namespace test {
namespace {

// Must not return, or the child would go on running the parent's tests. An exception counts as
// false, giving status 1. _exit does not flush stdio, so the body has to flush what it wants kept.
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
    // The test for a negative pid covers a failed fork; waitpid(-1) would otherwise collect some
    // other child.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Waits for `pid` up to `timeoutMs`, then kills it; its status as ProgramRun reports it.
int awaitProgram(pid_t pid, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    pid_t done;
    // WNOHANG gives 0 while the program still runs. The first poll comes before the deadline
    // check, so even with a timeout of 0 a program that has already ended keeps its own status.
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            // Collects the killed process so that no zombie stays. The status is then 128 + 9 =
            // 137, unless the program ended by itself just before the signal.
            done = ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (done != pid)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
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
        // A failed fork is stored as -1 like any other pid, and waitForChild turns it into -1, so
        // the statuses stay in index order.
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(gate[1]);
            char byte;
            // Nothing is ever written to the gate. The read returns 0 once every copy of the write
            // end is closed, which is why each child first closes its own.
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
    // Waiting in start order is fine whatever order they end in: an ended child keeps its status
    // until it is collected.
    for (pid_t pid : children)
        statuses.push_back(waitForChild(pid));
    return statuses;
}

pid_t endedProcessId() {
    pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    // Without this wait the child would remain a zombie, and its id would still count as an
    // existing process.
    waitForChild(pid);
    return pid;
}

// Any failure here leaves m_pid at -1, which started() reports as false.
RunningProgram::RunningProgram(const std::vector<std::string>& args, const std::string& folder)
    : m_out(folder + "/program.out"), m_err(folder + "/program.err") {
    int input[2];
    if (args.empty() || ::pipe2(input, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made as descriptor 0 loses the close-on-exec flag, while both original pipe ends
    // close in the program. It therefore does not hold the write end of its own stdin open.
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // posix_spawn wants writable char pointers, so they point into this copy, which must live
    // until the call returns.
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    m_input = input[1];
}

RunningProgram::~RunningProgram() {
    // A timeout of 0 kills a program that is still running, and collects it.
    if (m_pid > 0)
        static_cast<void>(finish(0));
    if (m_input >= 0)
        ::close(m_input);
}

std::string RunningProgram::errorsSoFar() const {
    return readHostFile(m_err);
}

bool RunningProgram::type(const std::string& text) {
    // A program that has ended makes the write fail, not the test end.
    ::signal(SIGPIPE, SIG_IGN);
    // write may take only part of the text, so the loop goes on from the bytes already accepted.
    std::size_t done = 0;
    while (m_input >= 0 && done < text.size()) {
        const ssize_t wrote = ::write(m_input, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return done == text.size();
}

void RunningProgram::signal(int number) {
    // After finish the id is -1, and kill(-1) would signal every process the test is allowed to
    // reach.
    if (m_pid > 0)
        ::kill(m_pid, number);
}

ProgramRun RunningProgram::finish(int timeoutMs) {
    ProgramRun run;
    if (m_pid > 0)
        run.status = awaitProgram(m_pid, timeoutMs);
    // Makes a second finish harmless: it waits for nothing, reports status -1 and reads the same
    // files again.
    m_pid = -1;
    if (m_input >= 0)
        ::close(m_input);  // only now: the program's reader of stdin never saw an end
    m_input = -1;
    run.out = readHostFile(m_out);
    run.err = readHostFile(m_err);
    return run;
}

ProgramRun runProgram(const std::vector<std::string>& args, const std::string& folder,
                      int timeoutMs) {
    RunningProgram program(args, folder);
    return program.finish(timeoutMs);
}

std::string commandOutput(const std::string& shellCommand) {
    std::string text;
    FILE* pipe = popen(shellCommand.c_str(), "r");
    if (!pipe)
        return text;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        text.append(chunk, got);
    pclose(pipe);
    return text;
}

double processCpuMs(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), {});
    // The program's name stands in parentheses and may itself contain spaces or a closing
    // parenthesis, so only the last one marks its end.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return -1;
    // Fields after the name from the third on: utime is the 14th, stime the 15th.
    std::istringstream fields(stat.substr(nameEnd + 2));
    std::string field;
    double utime = 0;
    // Both times are in clock ticks. With 100 ticks a second, utime 250 and stime 50 give 300 *
    // 1000 / 100 = 3000 ms.
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::atof(field.c_str());
        if (i == 15)
            return (utime + std::atof(field.c_str())) * 1000.0 /
                   static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
    return -1;
}

}  // namespace test
