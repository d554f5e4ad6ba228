// Pair saves: two files of one folder that only make sense together are replaced as a pair. Both
// new versions go to temporaries and are synced; a journal naming the pair is then written and
// synced, which commits it; both renames follow and the journal goes. A power cut before the
// journal is whole leaves the old pair (the temporaries are removed later); after it, the next
// finishFilePair completes the renames.

#include <cerrno>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/base/last_error.h"
#include "platform/storage/attribute_store_internal.h"
#include "platform/storage/attributes.h"
#include "platform/storage/device_paths.h"
#include "platform/storage/device_write_internal.h"
#include "platform/storage/disk_space_internal.h"
#include "platform/storage/host_files_internal.h"
#include "platform/storage/safe_file_writer.h"
#include "platform/storage/save_temporary_internal.h"

namespace platform {
namespace {

constexpr char kJournalHead[] = "pair\n";
constexpr char kJournalEnd[] = "end\n";

std::string nameOf(const std::string& host) {
    return host.substr(host.rfind('/') + 1);
}

// The pair's files, all beside the first target and hidden like save temporaries.
struct PairFiles {
    std::string folder, first, second;  // host paths of the folder and the targets
    std::string journal, firstTemporary, secondTemporary;
    std::string firstRelative, secondRelative;
    bool firstExisted = false, secondExisted = false;
};

bool syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // EINVAL: no folder sync on this file system
    int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

bool failWith(uint32_t code) {
    setLastError(code);
    return false;
}

// Resolves one target for writing: 0, or the device error.
uint32_t resolveTarget(const char16_t* path, std::string& host, std::string& relative,
                       bool& existed) {
    std::optional<HostPath> resolved = resolveDevicePath(path);
    if (!resolved)
        return lastError();
    if (!resolved->parentExists)
        return kErrorPathNotFound;
    if (resolved->isFolder || resolved->relative.empty() ||
        (resolved->exists &&
         (internal::attributesOf(resolved->relative, false) & kAttributeReadOnly) != 0))
        return kErrorAccessDenied;
    host = resolved->host;
    relative = resolved->relative;
    existed = resolved->exists;
    return 0;
}

uint32_t pairFiles(const char16_t* firstPath, const char16_t* secondPath, PairFiles& pair) {
    if (!firstPath || !secondPath)
        return kErrorInvalidParameter;
    if (uint32_t code = resolveTarget(firstPath, pair.first, pair.firstRelative, pair.firstExisted))
        return code;
    if (uint32_t code =
            resolveTarget(secondPath, pair.second, pair.secondRelative, pair.secondExisted))
        return code;
    pair.folder = internal::folderOf(pair.first);
    if (internal::folderOf(pair.second) != pair.folder || pair.first == pair.second)
        return kErrorInvalidParameter;
    const std::string base = pair.folder + "/.~pair-" + nameOf(pair.first);
    pair.journal = base + ".journal";
    pair.firstTemporary = base + ".1";
    pair.secondTemporary = base + ".2";
    return 0;
}

std::string journalText(const PairFiles& pair) {
    return std::string(kJournalHead) + nameOf(pair.first) + "\n" + nameOf(pair.second) + "\n" +
           kJournalEnd;
}

// Writes a whole file through the device's write checks and syncs it; errno-free: the last
// error tells why it failed.
bool writeSynced(const std::string& host, const std::string& relative, const std::string& bytes,
                 uint64_t& charged) {
    int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        setLastError(errorFromErrno(errno));
        return false;
    }
    std::size_t done = 0;
    bool ok = internal::writeToDeviceFile(fd, relative, bytes.data(), bytes.size(), done);
    charged += done;
    if (ok && ::fdatasync(fd) != 0) {
        setLastError(errorFromErrno(errno));
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        setLastError(errorFromErrno(errno));
        ok = false;
    }
    return ok;
}

void removeQuietly(const std::string& host) {
    int saved = errno;
    ::unlink(host.c_str());
    errno = saved;
}

bool exists(const std::string& host) {
    return ::access(host.c_str(), F_OK) == 0;
}

// Completes a committed pair (journal whole) or drops an uncommitted one. False when a rename
// of a committed pair failed: the journal then stays for the next try.
bool settle(const PairFiles& pair) {
    std::string journal;
    const bool committed =
        internal::readHostFile(pair.journal, journal) && journal == journalText(pair);
    if (!committed) {
        removeQuietly(pair.firstTemporary);
        removeQuietly(pair.secondTemporary);
        removeQuietly(pair.journal);
        return true;
    }
    for (const auto& [temporary, target] : {std::pair{pair.firstTemporary, pair.first},
                                            std::pair{pair.secondTemporary, pair.second}}) {
        if (exists(temporary) && ::rename(temporary.c_str(), target.c_str()) != 0) {
            setLastError(errorFromErrno(errno));
            return false;
        }
    }
    if (!syncFolder(pair.folder)) {
        setLastError(errorFromErrno(errno));
        return false;
    }
    removeQuietly(pair.journal);
    return true;
}

}  // namespace

bool finishFilePair(const char16_t* firstPath, const char16_t* secondPath) {
    PairFiles pair;
    if (uint32_t code = pairFiles(firstPath, secondPath, pair))
        return failWith(code);
    if (!exists(pair.journal) && !exists(pair.firstTemporary) && !exists(pair.secondTemporary)) {
        setLastError(kErrorSuccess);
        return true;
    }
    if (!settle(pair))
        return false;
    setLastError(kErrorSuccess);
    return true;
}

bool replaceFilePair(const char16_t* firstPath, const std::string& firstBytes,
                     const char16_t* secondPath, const std::string& secondBytes) {
    PairFiles pair;
    if (uint32_t code = pairFiles(firstPath, secondPath, pair))
        return failWith(code);
    if (!settle(pair))  // an earlier pair first, so this one replaces what the user last had
        return false;
    const uint64_t firstOld = internal::hostFileSize(pair.first);
    const uint64_t secondOld = internal::hostFileSize(pair.second);
    uint64_t firstCharged = 0, secondCharged = 0, journalCharged = 0;
    const bool written =
        writeSynced(pair.firstTemporary, pair.firstRelative, firstBytes, firstCharged) &&
        writeSynced(pair.secondTemporary, pair.secondRelative, secondBytes, secondCharged) &&
        writeSynced(pair.journal, pair.firstRelative, journalText(pair), journalCharged) &&
        (syncFolder(pair.folder) || (setLastError(errorFromErrno(errno)), false));
    if (!written) {
        const uint32_t code = lastError();
        removeQuietly(pair.journal);
        removeQuietly(pair.firstTemporary);
        removeQuietly(pair.secondTemporary);
        internal::giveSpace(pair.firstRelative, firstCharged + journalCharged);
        internal::giveSpace(pair.secondRelative, secondCharged);
        return failWith(code);
    }
    // Committed: from here the new pair is what a load finds, even if the renames fail now.
    const bool settled = settle(pair);
    internal::giveSpace(pair.firstRelative, firstOld + journalCharged);
    internal::giveSpace(pair.secondRelative, secondOld);
    if (!settled)
        return false;
    if (!pair.firstExisted)
        (void)internal::forgetAttributes(pair.firstRelative);
    if (!pair.secondExisted)
        (void)internal::forgetAttributes(pair.secondRelative);
    setLastError(kErrorSuccess);
    return true;
}

}  // namespace platform
