// Safe saves by device path: the device-side checks (folder, read-only, the drive's free space,
// attributes of a new file) around a temporary beside the target.

#include "platform/storage/safe_file_writer.h"

#include <cerrno>
#include <optional>
#include <string>

#include <unistd.h>

#include "platform/base/last_error.h"
#include "platform/storage/attribute_store_internal.h"
#include "platform/storage/attributes.h"
#include "platform/storage/device_paths.h"
#include "platform/storage/device_write_internal.h"
#include "platform/storage/disk_space_internal.h"
#include "platform/storage/files.h"
#include "platform/storage/save_temporary_internal.h"

namespace platform {

SafeFileWriter::SafeFileWriter(const char16_t* devicePath)
    : m_temporary(std::make_unique<internal::TemporaryBeside>()) {
    std::optional<HostPath> path = resolveDevicePath(devicePath);
    if (!path) {
        m_error = lastError();
        return;
    }
    if (!path->parentExists) {
        fail(kErrorPathNotFound);
        return;
    }
    if (path->isFolder || path->relative.empty() ||
        (path->exists &&
         (internal::attributesOf(path->relative, false) & kAttributeReadOnly) != 0)) {
        fail(kErrorAccessDenied);
        return;
    }
    m_host = path->host;
    m_relative = path->relative;
    m_existed = path->exists;
    if (!m_temporary->create(m_host)) {
        fail(errorFromErrno(errno));
        return;
    }
    setLastError(kErrorSuccess);
}

SafeFileWriter::~SafeFileWriter() {
    discard();
}

bool SafeFileWriter::isOpen() const {
    return m_error == 0 && m_temporary->isOpen();
}

bool SafeFileWriter::fail(uint32_t code) {
    if (m_error == 0)
        m_error = code;
    setLastError(m_error);
    return false;
}

bool SafeFileWriter::write(const void* data, std::size_t size) {
    if (!isOpen())
        return fail(kErrorInvalidHandle);
    if (!data && size)
        return fail(kErrorInvalidParameter);
    std::size_t done = 0;
    bool ok = internal::writeToDeviceFile(m_temporary->fd(), m_relative,
                                          static_cast<const char*>(data), size, done);
    m_written += done;
    return ok || fail(lastError());
}

bool SafeFileWriter::writeAt(uint64_t offset, const void* data, std::size_t size) {
    if (!isOpen())
        return fail(kErrorInvalidHandle);
    if ((!data && size) || offset > m_written || size > m_written - offset)
        return fail(kErrorInvalidParameter);
    const int fd = m_temporary->fd();
    if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0)
        return fail(errorFromErrno(errno));
    std::size_t done = 0;
    bool ok =
        internal::writeToDeviceFile(fd, m_relative, static_cast<const char*>(data), size, done);
    // Back to the end whatever happened, so a later append never lands inside the file.
    if (::lseek(fd, 0, SEEK_END) < 0 && ok)
        return fail(errorFromErrno(errno));
    return ok || fail(lastError());
}

bool SafeFileWriter::commit(Durability durability) {
    if (!isOpen()) {
        discard();
        return fail(kErrorInvalidHandle);
    }
    uint64_t replaced = internal::hostFileSize(m_host);
    if (!m_temporary->commit(durability == Durability::Synced)) {
        uint32_t code = errorFromErrno(errno);
        if (!m_temporary->renamed())
            discard();  // the drive gets the temporary's space back
        return fail(code);
    }
    internal::giveSpace(m_relative, replaced);
    m_written = 0;  // the new file holds that space now
    if (!m_existed) {
        // A new file starts with the default attributes. Should the store not be writable, a
        // leftover entry of an earlier file of this name stays: the save itself is complete.
        (void)internal::forgetAttributes(m_relative);
    }
    setLastError(kErrorSuccess);
    return true;
}

void SafeFileWriter::discard() {
    m_temporary->discard();
    internal::giveSpace(m_relative, m_written);
    m_written = 0;
}

bool replaceFile(const char16_t* path, const void* data, std::size_t size) {
    SafeFileWriter writer(path);
    return writer.isOpen() && writer.write(data, size) && writer.commit();
}

bool replaceFile(const char16_t* path, const std::string& bytes) {
    return replaceFile(path, bytes.data(), bytes.size());
}

bool keepUnreadableCopy(const char16_t* path) {
    const std::u16string copy = std::u16string(path) + u".bad";
    return copyFile(path, copy.c_str(), false);
}

}  // namespace platform
