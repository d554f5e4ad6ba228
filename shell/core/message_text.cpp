// Loading a language text whole into one allocation, through the platform's files.
// Which texts the shell loads at start-up is menu_files.cpp's.

#include "shell/core/message_text.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/storage/device_paths.h"
#include "platform/storage/files.h"

namespace shell {
namespace {

constexpr uint64_t kLargestFile = 0xFFFFFFFFu;  // a size needing more than 32 bits is refused

}  // namespace

MessageText loadTextResource(const char16_t* fileName, const char16_t* folder) {
    if (!fileName || !folder)
        return nullptr;
    const std::u16string path = std::u16string(folder) + fileName;
    if (path.size() > platform::kMaxPathLength)
        return nullptr;
    const auto host = platform::resolveDevicePath(path);
    if (!host || !host->exists || host->isFolder)
        return nullptr;
    platform::File file = platform::File::open(path.c_str(), platform::Access::Read,
                                               platform::Disposition::OpenExisting);
    uint64_t size = 0;
    if (!file.isOpen() || !file.size(size) || size > kLargestFile)
        return nullptr;

    // Twice the size keeps the zeros other readers may count on; whole units plus one zero
    // unit terminates the empty and one-byte files too.
    const std::size_t units = static_cast<std::size_t>(size + 1) / 2 + 1;
    const std::size_t bytes = std::max<std::size_t>(static_cast<std::size_t>(size) * 2, units * 2);
    MessageText text(static_cast<char16_t*>(std::calloc(bytes, 1)));
    if (!text)
        return nullptr;
    auto* target = reinterpret_cast<uint8_t*>(text.get());
    uint64_t total = 0;
    while (total < size) {
        uint32_t done = 0;
        if (!file.read(target + total, static_cast<uint32_t>(size - total), &done) || done == 0)
            break;
        total += done;
    }
    if (total != size)
        return nullptr;
    return text;
}

}  // namespace shell
