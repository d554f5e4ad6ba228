/*
 * Holds the fixed table of root paths and copies one, picked by a checked index, into the current
 * folder parameter.
 */
#include "shell/core/storage_roots.h"

#include "shell/core/shell_state.h"

namespace shell {

const std::array<const char16_t*, kStorageRootCount>& storageRoots() {
    static const std::array<const char16_t*, kStorageRootCount> roots = {
        u"\\FlashDisk\\", u"\\SD Card\\", u"\\USB HD\\",
        u"\\MMC Card\\",  u"\\USB HD2\\", u"\\USB CD\\",
    };
    return roots;
}

int selectRootFolder(int index) {
    // Both -1 and 6 are refused before the table is read.
    if (index < 0 || index >= kStorageRootCount)
        return 0;
    setPathField(shellState().parameters.currentFolder, storageRoots()[index]);
    return 1;
}

}  // namespace shell
