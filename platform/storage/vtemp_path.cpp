// The VTemp rule: a file's counterpart in the VTemp folder of its own folder. Pure text work;
// nothing here touches the disk.

#include "platform/storage/vtemp_path.h"

#include <string_view>

#include <VStrings>

#include "platform/storage/device_paths.h"

namespace platform {

static_assert(kMaxPathLength + 1 == static_cast<std::size_t>(kMaxDevicePath),
              "the shared temporary-folder rule refuses what this one refuses");

bool vtempFilePath(const char16_t* path, char16_t* dest, std::size_t capacity) {
    if (dest && capacity > 0)
        dest[0] = u'\0';
    char16_t made[kMaxDevicePath];
    if (!dest || !tempFolderFilePath(made, path, u"VTemp"))
        return false;
    const std::size_t length = lengthTcs(made);
    if (length + 1 > capacity)
        return false;
    // The folder keeps its spelling, but the separator before VTemp is always the device's own.
    const std::size_t cut = std::u16string_view(path).find_last_of(u"\\/");
    if (cut != std::u16string_view::npos)
        made[cut] = u'\\';
    std::char_traits<char16_t>::copy(dest, made, length + 1);
    return true;
}

}  // namespace platform
