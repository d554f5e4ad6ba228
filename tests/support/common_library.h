// Loads the common services into a test's device root as the device finds them: the built library
// copied to \FlashDisk\Vondrel, then reporting to that folder's logs. Unloading is the caller's.
#pragma once

#include <filesystem>

#include "UlmetBinding.h"
#include "tests/support/temp_device_root.h"

namespace test {

// Returns loadCommonLibrary's answer; reporting starts only when that is 1.
inline int loadCommonLibraryInto(const TempDeviceRoot& root, const char* libraryHostPath) {
    root.makeFolder("FlashDisk/Vondrel");
    std::filesystem::copy_file(libraryHostPath, root.host("FlashDisk/Vondrel/libUlmet.so"));
    const int loaded = loadCommonLibrary();
    if (loaded == 1)
        g_ulmet.ul_initReporting(1, "\\FlashDisk\\Vondrel\\Reports.log",
                                 "\\FlashDisk\\Vondrel\\Errors.log");
    return loaded;
}

}  // namespace test
