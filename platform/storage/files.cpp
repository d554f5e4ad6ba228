// Device-path file operations over POSIX calls. Attributes are kept in the attribute store and
// follow every create, delete, move and copy; read-only is enforced here, and so is the drive's
// simulated free space (disk_space_internal.h) for every size change.

#include "platform/storage/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include <VStrings>

#include "platform/storage/attribute_store_internal.h"
#include "platform/storage/device_paths.h"
#include "platform/storage/device_write_internal.h"
#include "platform/storage/disk_space_internal.h"
#include "platform/storage/host_stat_internal.h"
#include "platform/storage/safe_file_writer.h"
#include "platform/storage/save_temporary_internal.h"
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

bool sameDrive(const std::string& a, const std::string& b) {
    std::u16string driveA = utf8ToUtf16(a.substr(0, a.find('/')));
    std::u16string driveB = utf8ToUtf16(b.substr(0, b.find('/')));
    return compareNoCase(driveA.c_str(), driveB.c_str()) == 0;
}

// Copies the bytes of an open host file into a save; false with the last error set.
bool copyBytes(int from, SafeFileWriter& to) {
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failErrno();
        if (got == 0)
            return true;
        if (!to.write(buffer, static_cast<std::size_t>(got)))
            return false;
    }
}

// Moves a file's size between drives that keep a simulated free space; false with 112 when
// the target drive has not enough.
bool moveSpace(const HostPath& from, const HostPath& to) {
    if (from.isFolder || sameDrive(from.relative, to.relative))
        return true;  // a folder's contents are not counted: moves of folders stay free
    uint64_t bytes = internal::hostFileSize(from.host);
    uint64_t got = internal::takeSpace(to.relative, bytes);
    if (got < bytes) {
        internal::giveSpace(to.relative, got);
        return fail(kErrorDiskFull);
    }
    internal::giveSpace(from.relative, bytes);
    return true;
}

}  // namespace

// ---- File

File::~File() {
    close();
}

File::File(File&& other) noexcept : m_fd(other.m_fd), m_relative(std::move(other.m_relative)) {
    other.m_fd = -1;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        m_relative = std::move(other.m_relative);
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
    uint64_t emptied = truncating && path->exists ? internal::hostFileSize(path->host) : 0;
    int fd = ::open(path->host.c_str(), flags, 0644);
    if (fd < 0) {
        setLastError(errorFromErrno(errno));
        return File();
    }
    internal::giveSpace(path->relative, emptied);
    if (!path->exists) {
        // A new file starts with the archive bit. A leftover entry that cannot be dropped now
        // (the store unwritable) only keeps an old file's bits: the open itself succeeded.
        (void)internal::forgetAttributes(path->relative);
    }
    // As on the device: opening or emptying a file that was there says so, for a caller that
    // must tell a file it made from one it found.
    const bool found = path->exists && (disposition == Disposition::OpenAlways ||
                                        disposition == Disposition::CreateAlways);
    setLastError(found ? kErrorAlreadyExists : kErrorSuccess);
    return File(fd, path->relative);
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
    std::size_t total = 0;
    bool ok =
        internal::writeToDeviceFile(m_fd, m_relative, static_cast<const char*>(data), size, total);
    if (done)
        *done = static_cast<uint32_t>(total);
    return ok;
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
    struct stat st;
    off_t here = ::lseek(m_fd, 0, SEEK_CUR);
    if (here < 0 || ::fstat(m_fd, &st) != 0)
        return failErrno();
    uint64_t before = static_cast<uint64_t>(st.st_size), after = static_cast<uint64_t>(here);
    if (after > before) {  // a cut past the end grows the file
        uint64_t got = internal::takeSpace(m_relative, after - before);
        if (got < after - before) {
            internal::giveSpace(m_relative, got);
            return fail(kErrorDiskFull);
        }
    }
    if (::ftruncate(m_fd, here) != 0) {
        int saved = errno;
        if (after > before)
            internal::giveSpace(m_relative, after - before);
        errno = saved;
        return failErrno();
    }
    if (before > after)
        internal::giveSpace(m_relative, before - after);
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
    uint64_t freed = internal::hostFileSize(path->host);
    if (::unlink(path->host.c_str()) != 0)
        return failErrno();
    internal::giveSpace(path->relative, freed);
    // The file is gone; should the store not take the change, its entry only waits for a new
    // file of that name, which drops it again on creation.
    (void)internal::forgetAttributes(path->relative);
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
    if (!moveSpace(*from, *to))
        return false;
    if (::rename(from->host.c_str(), to->host.c_str()) != 0) {
        int saved = errno;
        (void)moveSpace(*to, *from);  // gives the space back where it was
        errno = saved;
        return failErrno(from->isFolder);
    }
    // The entry has moved; attributes that cannot follow now fall back to the defaults.
    (void)internal::moveAttributes(from->relative, to->relative);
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
        if (to->host == from->host)
            return fail(kErrorAccessDenied);
    }
    int in = ::open(from->host.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failErrno();
    SafeFileWriter out(toPath);  // refuses a folder or a read-only target
    bool ok = out.isOpen() && copyBytes(in, out);
    struct stat st;
    if (ok && ::fstat(in, &st) == 0) {
        struct timespec stamps[2] = {st.st_atim, st.st_mtim};
        // A copy keeps its last-write time; a host that refuses leaves the copy's own time.
        (void)::futimens(out.m_temporary->fd(), stamps);
    }
    ::close(in);
    if (!ok || !out.commit())
        return false;  // the writer has set the last error and removed its temporary
    // The copy is complete; attributes the store cannot take stay the new file's defaults.
    (void)internal::copyAttributes(from->relative, to->relative);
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
    (void)internal::forgetAttributes(path->relative);  // as for a new file in File::open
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
    int failed = ::rmdir(path->host.c_str()) != 0 ? errno : 0;
    if (failed == ENOTEMPTY || failed == EEXIST) {
        // A folder that lists empty may still hold what a cut save left behind.
        internal::sweepStaleSaveTemporaries(path->host);
        failed = ::rmdir(path->host.c_str()) != 0 ? errno : 0;
    }
    if (failed != 0)
        return fail(errorFromErrno(failed, true));
    (void)internal::forgetAttributes(path->relative);  // as for deleteFile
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
