// Device-file writes with the checks a real drive would make: a power cut may end the program
// before the bytes land, a full drive takes only what fits.

#include "platform/storage/device_write_internal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/last_error.h"
#include "platform/storage/disk_space_internal.h"
#include "platform/storage/power_cut_internal.h"

namespace platform::internal {

// Limits the write before the first byte goes out: the part that would grow the file is taken from
// the drive's budget, and only what was granted is written.
bool writeToDeviceFile(int fd, const std::string& relative, const char* data, std::size_t size,
                       std::size_t& done) {
    done = 0;
    // The full size is charged before any byte is written, even when the drive then takes less.
    chargeWrite(size);
    std::size_t allowed = size;
    uint64_t granted = 0;
    uint64_t position = 0, oldSize = 0;
    bool limited = size > 0 && spaceLimited(relative);
    if (limited) {
        struct stat st;
        off_t here = ::lseek(fd, 0, SEEK_CUR);
        if (here < 0 || ::fstat(fd, &st) != 0) {
            setLastError(errorFromErrno(errno));
            return false;
        }
        position = static_cast<uint64_t>(here);
        oldSize = static_cast<uint64_t>(st.st_size);
        // Only bytes past the old end count. At position 80 of a 100-byte file, 50 bytes grow it
        // by 30; if 10 are granted, allowed is 50 - 20 = 30 and the file ends at 110.
        uint64_t growth = position + size > oldSize ? position + size - oldSize : 0;
        granted = takeSpace(relative, growth);
        allowed = size - static_cast<std::size_t>(growth - granted);
    }
    while (done < allowed) {
        ssize_t put = ::write(fd, data + done, allowed - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0) {
            int saved = errno;
            if (limited) {  // what the bytes that did go used stays used
                uint64_t end = position + done;
                // With 10 granted and 25 bytes written from 80, the end is 105, so 5 stay used and
                // 5 go back.
                giveSpace(relative, granted - (end > oldSize ? end - oldSize : 0));
            }
            setLastError(errorFromErrno(saved));
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    // The bytes that fitted stay in the file, and done tells the caller how many.
    if (allowed < size) {
        setLastError(kErrorDiskFull);
        return false;
    }
    return true;
}

uint64_t hostFileSize(const std::string& hostPath) {
    struct stat st;
    // Anything but a regular file, a folder for instance, also counts as 0.
    if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return static_cast<uint64_t>(st.st_size);
}

}  // namespace platform::internal
