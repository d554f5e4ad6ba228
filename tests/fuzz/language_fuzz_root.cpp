// The temporary device root of the language fuzz targets, removed when the process ends.

#include "tests/fuzz/language_fuzz_root.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/settings.h"

namespace fuzz {

namespace {

struct FuzzRoot {
    FuzzRoot() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vondrel-fuzz-XXXXXX").string();
        require(::mkdtemp(&pattern[0]) != nullptr);
        path = pattern;
        std::filesystem::create_directories(path + "/FlashDisk");
        platform::sim::setRoot(path);
    }
    ~FuzzRoot() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

}  // namespace

const char16_t* writeInputFile(const std::uint8_t* data, std::size_t size) {
    static FuzzRoot root;
    std::ofstream out(root.path + "/FlashDisk/input.txt", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    require(static_cast<bool>(out));
    return u"\\FlashDisk\\input.txt";
}

}  // namespace fuzz
