// The power-cut loop: the length of a whole save found by halving (a cut at N completes exactly
// when the save writes at most N bytes), then one run per position, each checked.

#include "tests/support/power_cut_loop.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>

#include "platform/storage/file_search.h"
#include "platform/storage/files.h"
#include "platform/storage/power_cut.h"
#include "tests/support/child_process.h"

// Cuts a save short at many byte positions and checks that the file then reads as the old or the
// new version, with a matching folder listing. runPowerCutLoop first proves the old state and a
// whole save, then measures the save, then walks the chosen positions, restoring the old version
// before each run. The save itself is a SaveRun: programSave starts a program and passes the cut
// in its environment, while forkedSave runs a function in a child of a small server process.
// Either way status 0 means the save completed.
extern char** environ;

namespace test {
namespace {

constexpr uint64_t kEdgePositions = 4 * 1024;  // every one, at the start and at the end
constexpr uint64_t kMiddleSample = 256;        // drawn from between the edges
constexpr char kSeedVariable[] = "VONDREL_POWER_CUT_SEED";
constexpr uint64_t kLongestSave = uint64_t{1} << 40;  // a save that never ends is a fault
constexpr char kCutVariable[] = "VONDREL_POWER_CUT_AFTER";

using Listing = std::vector<std::vector<std::u16string>>;

// One list of names per folder, in the order the search gives them. Listings are compared as they
// stand, so a different order counts as a difference.
Listing listingOf(const std::vector<std::u16string>& folders) {
    Listing all;
    for (const std::u16string& folder : folders) {
        std::vector<std::u16string> names;
        platform::FileSearch search;
        platform::FindData entry;
        std::u16string pattern = folder + u"\\*";
        for (bool more = search.start(pattern.c_str(), entry); more; more = search.next(entry))
            names.push_back(entry.name);
        all.push_back(std::move(names));
    }
    return all;
}

std::string describe(const std::optional<std::string>& content) {
    if (!content)
        return "(missing)";
    std::string shown = content->substr(0, 60);
    return "\"" + shown + (content->size() > 60 ? "...\"" : "\"") + " (" +
           std::to_string(content->size()) + " bytes)";
}

// Restoring first makes every run start from the same state, whatever the previous cut left
// behind. No value means a save without a cut.
int runOnce(const PowerCutLoop& loop, std::optional<uint64_t> cutAfter) {
    loop.restoreOld();
    return loop.run(cutAfter);
}

// The smallest cut that lets the save complete: its length in bytes. False when even the
// longest cut does not let it complete.
bool findLength(const PowerCutLoop& loop, uint64_t& length, std::vector<std::string>& faults) {
    // Completing with a cut at 0 means that the save writes nothing, which the caller reports as a
    // fault.
    if (runOnce(loop, 0) == 0) {
        length = 0;
        return true;
    }
    uint64_t low = 0, high = 1;  // a cut at `low` ends the save early
    while (runOnce(loop, high) != 0) {
        low = high;
        high *= 2;
        // Checked after doubling, so a cut at exactly 2^40 bytes is still tried before giving up.
        if (high > kLongestSave) {
            faults.push_back("the save never completes, even cut after " +
                             std::to_string(kLongestSave) + " bytes");
            return false;
        }
    }
    // Here a cut at low stops the save and one at high lets it complete; halving keeps that true
    // until they are neighbours. For a save of 5 bytes, doubling stops at low 4 and high 8, then 6
    // and 5 complete, and high ends as 5.
    while (high - low > 1) {
        uint64_t middle = low + (high - low) / 2;
        (runOnce(loop, middle) == 0 ? high : low) = middle;
    }
    length = high;
    return true;
}

}  // namespace

SaveRun programSave(std::vector<std::string> argv) {
    // Captures its own copy of the arguments, so the returned function may outlive the caller's
    // vector.
    return [argv](std::optional<uint64_t> cutAfter) -> int {
        std::vector<std::string> environment;
        std::size_t nameLength = std::strlen(kCutVariable);
        for (char** entry = environ; *entry; ++entry) {
            // Drops a cut setting inherited from the test's own environment, which would otherwise
            // act on the whole save too. Checking for the equals sign keeps variables whose names
            // merely begin the same way.
            if (std::strncmp(*entry, kCutVariable, nameLength) != 0 || (*entry)[nameLength] != '=')
                environment.push_back(*entry);
        }
        if (cutAfter)
            environment.push_back(std::string(kCutVariable) + "=" + std::to_string(*cutAfter));
        // Pointers are taken only once the list is complete, because adding an entry can move the
        // strings.
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = argv;
        std::vector<char*> argp;
        for (std::string& arg : args)
            argp.push_back(arg.data());
        argp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        int status = 0;
        // Stays -1 when the program cannot be started or is killed by a signal, so neither passes
        // for a completed save or a cut.
        int result = -1;
        if (posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data()) == 0 &&
            waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            result = WEXITSTATUS(status);
        posix_spawn_file_actions_destroy(&actions);
        return result;
    };
}

namespace {

// Sends (or receives) all `size` bytes over a socket, across interruptions; false when the other
// end is gone (never a SIGPIPE).
bool transferAll(int fd, void* data, std::size_t size, bool sending) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t done =
            sending ? ::send(fd, bytes, size, MSG_NOSIGNAL) : ::recv(fd, bytes, size, 0);
        if (done < 0 && errno == EINTR)
            continue;
        // 0 from recv means the other end has closed. The server relies on this to learn that no
        // more requests will come.
        if (done <= 0)
            return false;
        // A stream socket may pass on only part of a message, so the rest follows in the next
        // round.
        bytes += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

// Forks each save's child from a process forked once, at the first save, while the test's heap
// is small. A child of the test process itself would copy and then fault in that whole heap,
// which under AddressSanitizer grows by the quarantine of every run's reads and checks: the
// cost of each of thousands of cuts grew with the loop.
class SaveForker {
public:
    explicit SaveForker(std::function<bool()> save) : m_save(std::move(save)) {}
    ~SaveForker() {
        // Without a running server there is nothing to close or wait for: 0 is before the first
        // save, -1 after a failed start.
        if (m_server <= 0)
            return;
        ::close(m_socket);  // the server ends at the end of its requests
        int status = 0;
        ::waitpid(m_server, &status, 0);
    }
    SaveForker(const SaveForker&) = delete;
    SaveForker& operator=(const SaveForker&) = delete;

    int run(std::optional<uint64_t> cutAfter) {
        if (m_server == 0)
            start();
        // The flag is needed besides the number, because a cut after 0 bytes is a real position
        // and differs from no cut.
        Request request{cutAfter.has_value(), cutAfter.value_or(0)};
        int status = -1;
        // One request, one reply, strictly in turn. If either transfer fails the run counts as -1,
        // the same as a save that did not exit normally.
        if (m_server < 0 || !transferAll(m_socket, &request, sizeof request, true) ||
            !transferAll(m_socket, &status, sizeof status, false))
            return -1;
        return status;
    }

private:
    // Sent as raw bytes, which works because both ends are forks of one program and share the
    // layout.
    struct Request {
        bool cut;
        uint64_t after;
    };

    void start() {
        int ends[2];
        // Close-on-exec keeps the sockets out of programs started meanwhile; a copy of the test's
        // end held there would keep the server waiting.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            m_server = -1;
            return;
        }
        m_server = ::fork();
        // The server closes its copy of the test's end, since otherwise it would never see that
        // end close. serve does not return, so the lines after this block run only in the test
        // process.
        if (m_server == 0) {
            ::close(ends[0]);
            serve(ends[1]);
        }
        ::close(ends[1]);
        m_socket = ends[0];
        if (m_server < 0)
            ::close(m_socket);
    }

    [[noreturn]] void serve(int socket) {
        Request request;
        while (transferAll(socket, &request, sizeof request, false)) {
            // Each save gets a fresh child of the server, so the cut setting, and whatever the
            // save changes in memory, ends with it. The server's memory dates from the first save:
            // later changes in the test's memory do not reach m_save, only those in files do.
            const int status = runInChildProcess([&] {
                if (request.cut)
                    platform::sim::setPowerCutAfter(request.after);
                else
                    platform::sim::clearPowerCut();
                return m_save();
            });
            int reply = status;
            if (!transferAll(socket, &reply, sizeof reply, true))
                break;
        }
        ::_exit(0);
    }

    std::function<bool()> m_save;
    pid_t m_server = 0;  // 0 until the first save, -1 when it could not start
    int m_socket = -1;
};

}  // namespace

SaveRun forkedSave(std::function<bool()> save) {
    // std::function needs a copyable target and SaveForker cannot be copied, so the copies share
    // one. Its server ends with the last of them.
    auto forker = std::make_shared<SaveForker>(std::move(save));
    return [forker](std::optional<uint64_t> cutAfter) { return forker->run(cutAfter); };
}

// The positions are distinct, ascending and below bytesWritten, because a cut at bytesWritten
// itself would let the save complete.
std::vector<uint64_t> powerCutPositions(uint64_t bytesWritten, uint64_t seed) {
    std::vector<uint64_t> positions;
    // Up to 2 * 4096 + 256 = 8448 bytes every position is tried. Above that the middle holds more
    // than 256 positions, so the drawing loop below can always find enough distinct ones.
    if (bytesWritten <= 2 * kEdgePositions + kMiddleSample) {
        for (uint64_t n = 0; n < bytesWritten; ++n)
            positions.push_back(n);
        return positions;
    }
    for (uint64_t n = 0; n < kEdgePositions; ++n)
        positions.push_back(n);
    // Distinct positions drawn from the middle [kEdgePositions, bytesWritten - kEdgePositions).
    const uint64_t middle = bytesWritten - 2 * kEdgePositions;
    // For 10000 bytes the middle is 1808 long and the draw falls in 4096 to 5903. The same seed
    // gives the same sequence, which makes a failing sample repeatable.
    std::mt19937_64 draw(seed);
    // The set discards repeated draws and keeps the sample in ascending order.
    std::set<uint64_t> sample;
    while (sample.size() < kMiddleSample)
        sample.insert(kEdgePositions + draw() % middle);
    positions.insert(positions.end(), sample.begin(), sample.end());
    for (uint64_t n = bytesWritten - kEdgePositions; n < bytesWritten; ++n)
        positions.push_back(n);
    return positions;
}

uint64_t powerCutSeed() {
    // Read as a decimal number; text that does not start with one gives seed 0.
    if (const char* chosen = std::getenv(kSeedVariable))
        return std::strtoull(chosen, nullptr, 10);
    return std::random_device{}();
}

PowerCutOutcome runPowerCutLoop(const PowerCutLoop& loop) {
    PowerCutOutcome outcome;
    auto fault = [&](const std::string& where, const std::string& what) {
        outcome.faults.push_back(where + ": " + what);
    };

    loop.restoreOld();
    std::optional<std::string> start = loop.readBack();
    // The old version must read back correctly before any save, or the later comparisons would
    // mean nothing.
    if (start != loop.oldVersion)
        fault("before the save", "the old version reads as " + describe(start));
    Listing before = listingOf(loop.listedFolders);

    int status = runOnce(loop, std::nullopt);
    std::optional<std::string> saved = loop.readBack();
    if (status != 0)
        fault("a whole save", "exit status " + std::to_string(status));
    if (saved != loop.newVersion)
        fault("a whole save", "the file reads as " + describe(saved));
    Listing after = listingOf(loop.listedFolders);
    // Stops on any fault so far: both versions and both listings are the references for every cut,
    // so they must hold first.
    if (!outcome.faults.empty() || !findLength(loop, outcome.bytesWritten, outcome.faults))
        return outcome;
    if (outcome.bytesWritten == 0) {
        fault("a whole save", "nothing was written, so no cut can happen");
        return outcome;
    }

    outcome.seed = powerCutSeed();
    const std::string seed = " (sample seed " + std::to_string(outcome.seed) + ": " +
                             kSeedVariable + "=" + std::to_string(outcome.seed) + " repeats it)";
    for (uint64_t cut : powerCutPositions(outcome.bytesWritten, outcome.seed)) {
        std::string where = "cut after " + std::to_string(cut) + " of " +
                            std::to_string(outcome.bytesWritten) + " bytes" + seed;
        status = runOnce(loop, cut);
        std::optional<std::string> now = loop.readBack();
        // Every position is below the save's length, so the cut must strike; status 0 here would
        // mean that the save wrote less than when it was measured.
        if (status != platform::kPowerCutExitStatus)
            fault(where, "exit status " + std::to_string(status) + ", not the cut's");
        else
            ++outcome.cuts;
        // Either whole version is accepted at any position. A mixed, shortened or missing file
        // matches neither and is a fault, but the loop goes on to the remaining positions.
        if (now == loop.oldVersion)
            ++outcome.readOld;
        else if (now == loop.newVersion)
            ++outcome.readNew;
        else
            fault(where, "the file reads as " + describe(now));
        Listing listed = listingOf(loop.listedFolders);
        // A leftover temporary file would show up here even when the saved file itself reads
        // correctly.
        if (listed != before && listed != after)
            fault(where, "a folder lists neither the names before nor those after the save");
    }
    if (!outcome.faults.empty())
        std::fprintf(stderr, "power-cut loop: %zu faults%s\n", outcome.faults.size(), seed.c_str());
    return outcome;
}

std::optional<std::string> readDeviceFile(const std::u16string& path) {
    platform::File file = platform::File::open(path.c_str(), platform::Access::Read,
                                               platform::Disposition::OpenExisting);
    // A file that cannot be opened gives no value, while an empty file gives an empty string, so
    // the two stay distinct in the comparisons.
    if (!file.isOpen())
        return std::nullopt;
    std::string bytes;
    char buffer[16384];
    uint32_t done = 0;
    // A successful read of 0 bytes is the end. A failed read also ends the loop, and what was read
    // before it is returned.
    while (file.read(buffer, sizeof buffer, &done) && done > 0)
        bytes.append(buffer, done);
    return bytes;
}

}  // namespace test
