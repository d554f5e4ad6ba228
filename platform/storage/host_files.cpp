// Whole-file read and atomic replace of host files, with errno mapped to the last error. The
// platform's stores are device files too: their writes count for a power cut and take the flash
// drive's free space, where the device keeps its registry and file-system records.

#include "platform/storage/host_files_internal.h"

#include <fcntl.h>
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

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

HostFileStamp hostFileStamp(const std::string& path) {
    struct stat st;
    HostFileStamp stamp;
    if (::stat(path.c_str(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.inode = st.st_ino;
    stamp.size = static_cast<uint64_t>(st.st_size);
    stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

bool readHostFile(const std::string& path, std::string& bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setLastError(errorFromErrno(errno));
        return false;
    }
    bytes.clear();
    char buffer[16384];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            setLastError(errorFromErrno(errno));
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

bool writeHostFileAtomically(const std::string& path, const std::string& bytes) {
    std::string folder = folderOf(path);
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        setLastError(errorFromErrno(errno, true));
        return false;
    }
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

}  // namespace platform::internal
