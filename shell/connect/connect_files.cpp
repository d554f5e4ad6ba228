// Reading the connect family's small files whole.

#include "shell/connect/connect_files.h"

#include "platform/storage/files.h"

namespace shell {

// Sizes the string to the limit, fills it over as many reads as it takes, then trims it to the
// bytes received; a failed or empty read ends the loop and keeps what came before.
std::string readWholeFile(const char16_t* path, uint32_t limit) {
    platform::File file =
        platform::File::open(path, platform::Access::Read, platform::Disposition::OpenExisting);
    std::string bytes;
    if (!file.isOpen())
        return bytes;
    bytes.resize(limit);
    uint32_t done = 0;
    uint32_t total = 0;
    while (total < limit && file.read(&bytes[total], limit - total, &done) && done > 0)
        total += done;
    bytes.resize(total);
    return bytes;
}

}  // namespace shell
