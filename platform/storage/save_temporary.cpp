// Save temporaries: named by process id and a per-process count, created exclusively, so
// neither threads nor processes collide; a process id that no longer runs marks a leftover.

#include "platform/storage/save_temporary_internal.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::internal {
namespace {

constexpr char kPrefix[] = ".~save-";
constexpr char kSuffix[] = ".tmp";
constexpr char kPairPrefix[] = ".~pair-";
constexpr int kCreateAttempts = 100;  // only leftovers of an earlier process of our id clash

std::atomic<unsigned long> g_nextNumber{0};  // taken by every thread that creates a temporary

// Reads "<digits>" from `text`, moving it past them; false when there are none.
bool readNumber(const char*& text, unsigned long long& value) {
    if (*text < '0' || *text > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    if (errno != 0)
        return false;
    text = end;
    return true;
}

// The process id of a save temporary's name; false when the name is not one.
bool parseName(const char* name, unsigned long long& pid) {
    if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0)
        return false;
    const char* rest = name + sizeof kPrefix - 1;
    unsigned long long number = 0;
    return readNumber(rest, pid) && *rest++ == '-' && readNumber(rest, number) &&
           std::strcmp(rest, kSuffix) == 0;
}

void closeKeepingErrno(int fd) {
    int saved = errno;
    ::close(fd);
    errno = saved;
}

}  // namespace

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool isSaveTemporary(const char* name) {
    unsigned long long pid = 0;
    // A pair save's files (file_pair.cpp) are hidden too, but never stale: its journal says
    // what becomes of them.
    return parseName(name, pid) || std::strncmp(name, kPairPrefix, sizeof kPairPrefix - 1) == 0;
}

bool isStaleSaveTemporary(const char* name) {
    unsigned long long pid = 0;
    if (!parseName(name, pid))
        return false;
    if (pid == static_cast<unsigned long long>(::getpid()))
        return false;  // ours, or one of ours still being written
    return pid > 0 && pid <= INT32_MAX && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void sweepStaleSaveTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (isStaleSaveTemporary(entry->d_name))
            ::unlinkat(::dirfd(dir), entry->d_name, 0);  // a leftover: gone or not, nothing waits
    }
    ::closedir(dir);
}

bool TemporaryBeside::create(const std::string& target) {
    discard();
    std::string folder = folderOf(target) + "/";
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        std::string path = folder + kPrefix + std::to_string(::getpid()) + "-" +
                           std::to_string(g_nextNumber.fetch_add(1)) + kSuffix;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            m_target = target;
            m_temporary = path;
            m_fd = fd;
            m_renamed = false;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;  // errno is EEXIST
}

bool TemporaryBeside::commit(bool synced) {
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    int failure = 0;  // the first errno on the way
    if (synced && ::fdatasync(m_fd) != 0)
        failure = errno;
    if (::close(m_fd) != 0 && failure == 0)
        failure = errno;
    m_fd = -1;
    if (failure == 0 && ::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        errno = failure;
        return false;
    }
    m_temporary.clear();
    m_renamed = true;
    if (!synced)
        return true;
    int folder = ::open(folderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    bool ok =
        ::fsync(folder) == 0 || errno == EINVAL;  // EINVAL: no folder sync on this file system
    closeKeepingErrno(folder);
    return ok;
}

void TemporaryBeside::discard() {
    if (m_fd >= 0) {
        closeKeepingErrno(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        int saved = errno;
        ::unlink(m_temporary.c_str());
        errno = saved;
        m_temporary.clear();
    }
}

}  // namespace platform::internal
