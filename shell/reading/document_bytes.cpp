// Whole-file reads through the platform's files.

#include "shell/reading/document_bytes.h"

#include <algorithm>
#include <cstdint>

#include "platform/storage/files.h"

namespace shell {

// Sizes the buffer to the smaller of the file and the limit, then fills it in reads of at most 16
// MB, each count fitting the 32 bits a read takes, until it is full or a read gives nothing. After
// a failed read the buffer keeps its full size with only part of it filled, so the result must be
// looked at before the bytes.
bool readDocumentFile(const char16_t* path, std::size_t limit, std::string& bytes, bool& cut) {
    bytes.clear();
    cut = false;
    platform::File file =
        platform::File::open(path, platform::Access::Read, platform::Disposition::OpenExisting);
    uint64_t size = 0;
    if (!file.isOpen() || !file.size(size))
        return false;
    cut = size > limit;
    bytes.resize(static_cast<std::size_t>(std::min<uint64_t>(size, limit)));
    std::size_t have = 0;
    while (have < bytes.size()) {
        uint32_t done = 0;
        const auto want =
            static_cast<uint32_t>(std::min<std::size_t>(bytes.size() - have, 1u << 24));
        if (!file.read(&bytes[have], want, &done))
            return false;
        if (done == 0)
            break;  // shorter than it said: what was read is the file
        have += done;
    }
    bytes.resize(have);
    return true;
}

}  // namespace shell
