// short_keys.vdl as start-up reads it, from the language folder in 100-byte reads: whatever the
// bytes, the map read from the file is the one read from the same bytes in memory, so no read
// boundary changes an entry.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/core/key_map.h"
#include "tests/fuzz/fuzz_root.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::TempRoot root("short-keys");
    static const bool folderMade =
        std::filesystem::create_directories(root.folder() + "/FlashDisk");
    (void)folderMade;
    {
        std::ofstream file(root.folder() + "/FlashDisk/short_keys.vdl",
                           std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        fuzz::require(file.good());
    }
    shell::KeyMap fromFile;
    fromFile.load(u"\\FlashDisk\\");
    shell::KeyMap fromMemory;
    fromMemory.loadFromBytes(data, size);
    for (int k = 0; k < shell::kKeyMapEntries; ++k)
        fuzz::require(fromFile.entry(k) == fromMemory.entry(k) &&
                      fromFile.slotAt(k) == fromMemory.slotAt(k));
    return 0;
}
