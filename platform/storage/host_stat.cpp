// Host entry times in device file-time form: the host's times moved by the device clock's
// offset, the creation time from statx when the file system records one.

#include "platform/storage/host_stat_internal.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/base/clock.h"

namespace platform::internal {
namespace {

bool fromStatx(int dirFd, const char* path, int flags, HostEntryInfo& info) {
    struct statx st;
    if (::statx(dirFd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return false;
    info.isFolder = S_ISDIR(st.stx_mode);
    info.size = st.stx_size;
    info.times.lastWrite = deviceFileTime(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec);
    info.times.lastAccess = deviceFileTime(st.stx_atime.tv_sec, st.stx_atime.tv_nsec);
    info.times.creation = (st.stx_mask & STATX_BTIME)
                              ? deviceFileTime(st.stx_btime.tv_sec, st.stx_btime.tv_nsec)
                              : info.times.lastWrite;
    return true;
}

}  // namespace

bool hostEntryInfo(const std::string& hostPath, HostEntryInfo& info) {
    return fromStatx(AT_FDCWD, hostPath.c_str(), 0, info);
}

bool hostEntryInfo(int fd, HostEntryInfo& info) {
    return fromStatx(fd, "", AT_EMPTY_PATH, info);
}

}  // namespace platform::internal
