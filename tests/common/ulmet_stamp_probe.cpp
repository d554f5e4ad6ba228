// A program that lists one folder through the library, with the settings of the environment
// (VONDREL_ROOT), and prints the second and the millisecond of its first file's write time, once
// for each of STARTS children it forks before anything of the library has run: each child's
// listing is a fresh start of the device clock, without the cost of loading a program again.
//   ulmet-stamp-probe FOLDER [STARTS] (a device path; one start by default)

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Ulmet.h"
#include "VStrings"

namespace {

int listFirstEntry(const char* folderText) {
    const std::u16string folder = utf8ToUtf16(folderText);
    const char16_t* const every[] = {u"*.*"};
    StorageEntries* entries = ul_findEntriesInDirectory(folder.c_str(), every, 1, 0, 0, 0);
    platform::SystemTime written{};
    const int read = ul_getEntryLastWriteTime(ul_getEntry(entries, 0), &written);
    ul_freeEntries(entries);
    if (!read)
        return 3;
    std::printf("%u.%03u\n", static_cast<unsigned>(written.second),
                static_cast<unsigned>(written.milliseconds));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3)
        return 2;
    const int starts = argc == 3 ? std::atoi(argv[2]) : 1;
    if (starts < 1)
        return 2;
    // A few at once: most of a child's time is the library's start, which waits as much as it
    // works. Each prints its own line whole.
    constexpr int kAtOnce = 8;
    int failed = 0;
    std::fflush(stdout);
    for (int start = 0; start < starts; start += kAtOnce) {
        std::vector<pid_t> children;
        for (int i = start; i < starts && i < start + kAtOnce; ++i) {
            const pid_t child = ::fork();
            if (child == 0) {
                const int status = listFirstEntry(argv[1]);
                std::fflush(stdout);
                ::_exit(status);
            }
            children.push_back(child);
        }
        for (pid_t child : children) {
            int status = 0;
            if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
                WEXITSTATUS(status) != 0)
                ++failed;
        }
    }
    return failed ? 3 : 0;
}
