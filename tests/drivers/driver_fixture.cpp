// Driver test helpers.

#include "tests/drivers/driver_fixture.h"

#include "platform/board/key_source.h"
#include "tests/support/build_paths.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <Gorsen>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace drivertest {
namespace {

std::string libraryPath(const std::string& name) {
    static const std::map<std::string, std::string> kPaths = {
        {"Gorsen61", GORSEN61_LIBRARY}, {"Gorsen", GORSEN_LIBRARY}, {"Halvic", HALVIC_LIBRARY}};
    return kPaths.at(name);
}

}  // namespace

const char kChordTable[] =
    "#00611\n"
    "#006212\n"
    "#006314\n#0064145\n#0066124\n#006A245\n"
    "#00233456\n#002446\n#002036\n#005A48\n"
    "#00315\n#00325\n";  // the later record wins: dot 5 is '2'; dots 3 and 6 stay empty
const std::size_t kChordTableSize = sizeof kChordTable - 1;

void* openLibrary(const std::string& name) {
    void* library = ::dlopen(libraryPath(name).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw std::runtime_error(::dlerror());
    return library;
}

KeyRead::KeyRead(void* library, int limit) {
    auto getc = symbol<decltype(&getc_klaw)>(library, "getc_klaw");
    m_code = std::async(std::launch::async, [getc, limit] { return getc(limit, 0); });
}

KeyRead::~KeyRead() {
    if (m_code.valid())
        result(0);
}

std::optional<int> KeyRead::result(int hostMs) {
    if (m_code.wait_for(std::chrono::milliseconds(hostMs)) == std::future_status::ready)
        return m_code.get();
    platform::sim::clearKeyScript();
    m_code.wait();
    m_code.get();
    return std::nullopt;
}

void installDevice(const std::string& root) {
    namespace fs = std::filesystem;
    fs::create_directories(root + "/FlashDisk/Vondrel/Languages/Polish");
    for (const char* name : {"Gorsen61", "Gorsen", "Halvic"}) {
        fs::copy_file(libraryPath(name), root + "/FlashDisk/Vondrel/lib" + name + ".so",
                      fs::copy_options::overwrite_existing);
    }
    std::ofstream table(root + "/FlashDisk/Vondrel/Languages/Polish/braille_table.vdl",
                        std::ios::binary);
    table.write(kChordTable, static_cast<std::streamsize>(kChordTableSize));
}

ToolRun runTool(const std::string& tool, const std::vector<std::string>& args,
                const std::string& input) {
    std::string path = std::string(TOOLS_DIR) + "/" + tool;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int in[2], out[2], err[2];
    if (::pipe(in) || ::pipe(out) || ::pipe(err))
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    pid_t pid = 0;
    int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    ToolRun run;
    if (spawned != 0) {
        ::close(in[1]);
        ::close(out[0]);
        ::close(err[0]);
        return run;
    }
    if (!input.empty() && ::write(in[1], input.data(), input.size()) < 0) {
        // the tool may have ended early; what it printed still tells
    }
    ::close(in[1]);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    char buffer[4096];
    // A tool that hangs is killed after a minute; its pipes then close and the run fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool killed = false;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const int ready =
            ::poll(fds, 2, killed ? -1 : static_cast<int>(std::max<long long>(0, left.count())));
        if (ready < 0)
            break;
        if (ready == 0) {
            ::kill(pid, SIGKILL);
            killed = true;
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got <= 0) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

}  // namespace drivertest
