// Whole-file read, atomic replace, the store lock and the held view of host files, with errno
// mapped to the last error. The platform's stores are device files too: their writes count for
// a power cut and take the flash drive's free space, where the device keeps its registry and
// file-system records.

#include "platform/storage/host_files_internal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/last_error.h"
#include "platform/storage/device_write_internal.h"
#include "platform/storage/disk_space_internal.h"
#include "platform/storage/save_temporary_internal.h"

namespace platform::internal {
namespace {

const std::string kStoresDrive = "FlashDisk";

bool makeFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        setLastError(errorFromErrno(errno, true));
        return false;
    }
    return true;
}

HostFileStamp stampOf(const struct stat& st) {
    HostFileStamp stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = static_cast<uint64_t>(st.st_size);
    stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

// Reads an open file from its position to the end; false with the last error set.
bool readAll(int fd, std::string& bytes) {
    bytes.clear();
    char buffer[16384];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            setLastError(errorFromErrno(errno));
            return false;
        }
        if (got == 0)
            return true;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

HostFileStamp hostFileStamp(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return HostFileStamp{};
    return stampOf(st);
}

bool readHostFile(const std::string& path, std::string& bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setLastError(errorFromErrno(errno));
        return false;
    }
    bool ok = readAll(fd, bytes);
    ::close(fd);
    return ok;
}

bool writeHostFileAtomically(const std::string& path, const std::string& bytes) {
    std::string folder = folderOf(path);
    if (!makeFolder(folder))
        return false;
    sweepStaleSaveTemporaries(folder);  // the platform's folder is small: a look costs little
    TemporaryBeside temporary;
    if (!temporary.create(path)) {
        setLastError(errorFromErrno(errno));
        return false;
    }
    std::size_t done = 0;
    if (!writeToDeviceFile(temporary.fd(), kStoresDrive, bytes.data(), bytes.size(), done)) {
        giveSpace(kStoresDrive, done);  // the temporary goes with what it held
        return false;
    }
    uint64_t replaced = hostFileSize(path);
    if (!temporary.commit()) {
        uint32_t code = errorFromErrno(errno);
        if (!temporary.renamed())
            giveSpace(kStoresDrive, bytes.size());
        setLastError(code);
        return false;
    }
    giveSpace(kStoresDrive, replaced);
    return true;
}

// ---- HostFileLock

HostFileLock::HostFileLock(const std::string& path) {
    if (!makeFolder(folderOf(path)))
        return;
    std::string lockPath = path + ".lock";
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        setLastError(errorFromErrno(errno));
        return;
    }
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            setLastError(errorFromErrno(errno));
            ::close(fd);
            return;
        }
    }
    m_fd = fd;
}

HostFileLock::~HostFileLock() {
    if (m_fd < 0)
        return;
    // Unlocked before the close: a child forked meanwhile by another thread shares the open
    // file, and its copy of the descriptor must not keep the store locked.
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
}

// ---- StoreFileView

bool StoreFileView::isCurrent(const std::string& path) const {
    return m_known && hostFileStamp(path) == m_stamp;
}

bool StoreFileView::read(const std::string& path, std::string& text) {
    release();
    sweepOnce(path);
    text.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        m_known = true;  // missing: empty until a file appears
        return true;
    }
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        setLastError(errorFromErrno(errno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // The stamp is of the file that was opened, whatever replaced it since: the next look sees
    // any later change.
    if (!readAll(fd, text)) {
        ::close(fd);
        text.clear();
        return false;
    }
    m_fd = fd;
    m_stamp = stampOf(st);
    m_known = true;
    return true;
}

void StoreFileView::adopt(const std::string& path) {
    release();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0)
        return;  // unknown: the next look reads the file again
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_stamp = stampOf(st);
    m_known = true;
}

void StoreFileView::forget() {
    release();
    m_sweptFolder.clear();
}

void StoreFileView::release() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_known = false;
    m_stamp = HostFileStamp{};
}

void StoreFileView::sweepOnce(const std::string& path) {
    std::string folder = folderOf(path);
    if (folder == m_sweptFolder)
        return;
    sweepStaleSaveTemporaries(folder);
    m_sweptFolder = folder;
}

}  // namespace platform::internal
