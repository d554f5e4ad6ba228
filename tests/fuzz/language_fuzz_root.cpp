// The temporary device root of the language fuzz targets, removed when the process ends.

#include "tests/fuzz/language_fuzz_root.h"

#include <filesystem>
#include <fstream>

namespace fuzz {

namespace {

struct LanguageRoot : TempRoot {
    LanguageRoot() : TempRoot("language") {
        std::filesystem::create_directories(folder() + "/FlashDisk");
    }
};

}  // namespace

const char16_t* writeInputFile(const std::uint8_t* data, std::size_t size) {
    static LanguageRoot root;
    std::ofstream out(root.folder() + "/FlashDisk/input.txt", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    require(static_cast<bool>(out));
    return u"\\FlashDisk\\input.txt";
}

}  // namespace fuzz
