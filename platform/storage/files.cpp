// Device-path file operations over POSIX calls. Attributes are kept in the attribute store and
// follow every create, delete, move and copy; read-only is enforced here.

#include "platform/storage/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include <VStrings>

#include "platform/storage/attribute_store_internal.h"
#include "platform/storage/device_paths.h"
#include "platform/storage/host_files_internal.h"
#include "platform/storage/host_stat_internal.h"
#include "platform/base/last_error.h"

namespace platform {
namespace {

using internal::HostEntryInfo;

bool fail(uint32_t code) {
    setLastError(code);
    return false;
}

bool failErrno(bool forFolder = false) {
    return fail(errorFromErrno(errno, forFolder));
}

// Resolves a path that must name an entry: 2, or 3 when a folder on the way is missing.
std::optional<HostPath> resolveExisting(const char16_t* devicePath) {
    std::optional<HostPath> path = resolveDevicePath(devicePath);
    if (path && !path->exists) {
        setLastError(path->missingError());
        return std::nullopt;
    }
    return path;
}

bool isReadOnly(const HostPath& path) {
    return (internal::attributesOf(path.relative, path.isFolder) & kAttributeReadOnly) != 0;
}

// Copies the bytes of one open file into another; errno is set on failure.
bool copyBytes(int from, int to) {
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!internal::writeAll(to, buffer, static_cast<std::size_t>(got)))
            return false;
    }
}

}  // namespace

// ---- File

File::~File() {
    close();
}

File::File(File&& other) noexcept : m_fd(other.m_fd) {
    other.m_fd = -1;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

File File::open(const char16_t* devicePath, Access access, Disposition disposition) {
    std::optional<HostPath> path = resolveDevicePath(devicePath);
    if (!path)
        return File();
    if (!path->parentExists) {
        setLastError(kErrorPathNotFound);
        return File();
    }
    if (path->isFolder) {
        setLastError(kErrorAccessDenied);
        return File();
    }
    bool writing = access != Access::Read;
    bool truncating =
        disposition == Disposition::CreateAlways || disposition == Disposition::TruncateExisting;
    if (path->exists) {
        if (disposition == Disposition::CreateNew) {
            setLastError(kErrorFileExists);
            return File();
        }
        if ((writing || truncating) && isReadOnly(*path)) {
            setLastError(kErrorAccessDenied);
            return File();
        }
    } else if (disposition == Disposition::OpenExisting ||
               disposition == Disposition::TruncateExisting) {
        setLastError(kErrorFileNotFound);
        return File();
    }

    int flags = O_CLOEXEC;
    flags |= access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
    if (!path->exists)
        flags |= O_CREAT | O_EXCL;
    if (truncating && path->exists)
        flags |= O_TRUNC;
    if (truncating && access == Access::Read)
        flags = (flags & ~O_ACCMODE) | O_RDWR;  // emptying a file needs write access
    int fd = ::open(path->host.c_str(), flags, 0644);
    if (fd < 0) {
        setLastError(errorFromErrno(errno));
        return File();
    }
    if (!path->exists)
        internal::forgetAttributes(path->relative);  // a new file starts with the archive bit
    setLastError(kErrorSuccess);
    return File(fd);
}

bool File::read(void* buffer, uint32_t size, uint32_t* done) {
    if (done)
        *done = 0;
    if (m_fd < 0)
        return fail(kErrorInvalidHandle);
    if (!buffer && size)
        return fail(kErrorInvalidParameter);
    uint32_t total = 0;
    char* out = static_cast<char*>(buffer);
    while (total < size) {
        ssize_t got = ::read(m_fd, out + total, size - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failErrno();
        if (got == 0)
            break;
        total += static_cast<uint32_t>(got);
    }
    if (done)
        *done = total;
    return true;
}

bool File::write(const void* data, uint32_t size, uint32_t* done) {
    if (done)
        *done = 0;
    if (m_fd < 0)
        return fail(kErrorInvalidHandle);
    if (!data && size)
        return fail(kErrorInvalidParameter);
    uint32_t total = 0;
    const char* in = static_cast<const char*>(data);
    while (total < size) {
        ssize_t put = ::write(m_fd, in + total, size - total);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0) {
            if (done)
                *done = total;
            return failErrno();
        }
        total += static_cast<uint32_t>(put);
    }
    if (done)
        *done = total;
    return true;
}

bool File::seek(int64_t offset, SeekFrom from, uint64_t* position) {
    if (m_fd < 0)
        return fail(kErrorInvalidHandle);
    int whence = from == SeekFrom::Begin     ? SEEK_SET
                 : from == SeekFrom::Current ? SEEK_CUR
                                             : SEEK_END;
    off_t result = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (result < 0)
        return fail(errno == EINVAL ? kErrorNegativeSeek : errorFromErrno(errno));
    if (position)
        *position = static_cast<uint64_t>(result);
    return true;
}

bool File::size(uint64_t& bytes) const {
    struct stat st;
    if (m_fd < 0)
        return fail(kErrorInvalidHandle);
    if (::fstat(m_fd, &st) != 0)
        return failErrno();
    bytes = static_cast<uint64_t>(st.st_size);
    return true;
}

bool File::setEnd() {
    if (m_fd < 0)
        return fail(kErrorInvalidHandle);
    off_t here = ::lseek(m_fd, 0, SEEK_CUR);
    if (here < 0 || ::ftruncate(m_fd, here) != 0)
        return failErrno();
    return true;
}

bool File::flush() {
    if (m_fd < 0)
        return fail(kErrorInvalidHandle);
    if (::fsync(m_fd) != 0)
        return failErrno();
    return true;
}

bool File::times(FileTimes& out) const {
    HostEntryInfo info;
    if (m_fd < 0)
        return fail(kErrorInvalidHandle);
    if (!internal::hostEntryInfo(m_fd, info))
        return failErrno();
    out = info.times;
    return true;
}

void File::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

// ---- Whole-file operations

bool deleteFile(const char16_t* devicePath) {
    std::optional<HostPath> path = resolveExisting(devicePath);
    if (!path)
        return false;
    if (path->isFolder || isReadOnly(*path))
        return fail(kErrorAccessDenied);
    if (::unlink(path->host.c_str()) != 0)
        return failErrno();
    internal::forgetAttributes(path->relative);
    return true;
}

bool moveFile(const char16_t* fromPath, const char16_t* toPath) {
    std::optional<HostPath> from = resolveExisting(fromPath);
    std::optional<HostPath> to = from ? resolveDevicePath(toPath) : std::nullopt;
    if (!from || !to)
        return false;
    if (!to->parentExists)
        return fail(kErrorPathNotFound);
    bool sameEntry = to->exists && to->host == from->host;
    if (to->exists && !sameEntry) {
        // Renaming "a" to "A" resolves the target to the source itself: only the case changes.
        struct stat a, b;
        bool caseOnly = ::stat(from->host.c_str(), &a) == 0 && ::stat(to->host.c_str(), &b) == 0 &&
                        a.st_ino == b.st_ino && a.st_dev == b.st_dev;
        if (!caseOnly)
            return fail(kErrorAlreadyExists);
    }
    if (to->exists) {
        // The resolved target carries the old spelling; rename to the one asked for.
        std::u16string asked(toPath);
        while (!asked.empty() && (asked.back() == u'\\' || asked.back() == u'/'))
            asked.pop_back();
        std::size_t sep = asked.find_last_of(u"\\/");
        std::string last = utf16ToUtf8(asked.substr(sep == std::u16string::npos ? 0 : sep + 1));
        to->host = to->host.substr(0, to->host.rfind('/') + 1) + last;
        std::size_t slash = to->relative.rfind('/');
        to->relative =
            (slash == std::string::npos ? std::string() : to->relative.substr(0, slash + 1)) + last;
    }
    if (::rename(from->host.c_str(), to->host.c_str()) != 0)
        return failErrno(from->isFolder);
    internal::moveAttributes(from->relative, to->relative);
    return true;
}

bool copyFile(const char16_t* fromPath, const char16_t* toPath, bool failIfExists) {
    std::optional<HostPath> from = resolveExisting(fromPath);
    std::optional<HostPath> to = from ? resolveDevicePath(toPath) : std::nullopt;
    if (!from || !to)
        return false;
    if (from->isFolder)
        return fail(kErrorAccessDenied);
    if (!to->parentExists)
        return fail(kErrorPathNotFound);
    if (to->exists) {
        if (failIfExists)
            return fail(kErrorFileExists);
        if (to->isFolder || isReadOnly(*to) || to->host == from->host)
            return fail(kErrorAccessDenied);
    }
    int in = ::open(from->host.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failErrno();
    std::string temp = to->host + ".copy-" + std::to_string(::getpid());
    int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        int saved = errno;
        ::close(in);
        errno = saved;
        return failErrno();
    }
    bool ok = copyBytes(in, out) && ::fsync(out) == 0;
    int saved = errno;
    struct stat st;
    if (ok && ::fstat(in, &st) == 0) {
        struct timespec stamps[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, stamps);  // a copy keeps its last-write time
    }
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (ok && ::rename(temp.c_str(), to->host.c_str()) != 0) {
        saved = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = saved ? saved : EIO;
        return failErrno();
    }
    internal::copyAttributes(from->relative, to->relative);
    return true;
}

bool createDirectory(const char16_t* devicePath) {
    std::optional<HostPath> path = resolveDevicePath(devicePath);
    if (!path)
        return false;
    if (path->exists)
        return fail(kErrorAlreadyExists);
    if (!path->parentExists)
        return fail(kErrorPathNotFound);
    if (::mkdir(path->host.c_str(), 0755) != 0)
        return failErrno(true);
    internal::forgetAttributes(path->relative);
    return true;
}

bool removeDirectory(const char16_t* devicePath) {
    std::optional<HostPath> path = resolveExisting(devicePath);
    if (!path)
        return false;
    if (!path->isFolder)
        return fail(kErrorDirectoryName);
    if (path->relative.empty() || path->relative.find('/') == std::string::npos)
        return fail(kErrorAccessDenied);  // the root and the drives stay
    if (::rmdir(path->host.c_str()) != 0)
        return failErrno(true);
    internal::forgetAttributes(path->relative);
    return true;
}

uint32_t fileAttributes(const char16_t* devicePath) {
    std::optional<HostPath> path = resolveExisting(devicePath);
    if (!path)
        return kInvalidAttributes;
    return internal::attributesOf(path->relative, path->isFolder);
}

bool setFileAttributes(const char16_t* devicePath, uint32_t attributes) {
    std::optional<HostPath> path = resolveExisting(devicePath);
    if (!path)
        return false;
    if (path->relative.empty())
        return fail(kErrorAccessDenied);
    return internal::storeAttributes(path->relative, path->isFolder, attributes);
}

bool fileTimes(const char16_t* devicePath, FileTimes& times) {
    std::optional<HostPath> path = resolveExisting(devicePath);
    if (!path)
        return false;
    HostEntryInfo info;
    if (!internal::hostEntryInfo(path->host, info))
        return failErrno();
    times = info.times;
    return true;
}

}  // namespace platform
