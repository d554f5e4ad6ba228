// A file of the fuzz root written from the input, so that a target reads it as the device does.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_root.h"

namespace fuzz {

// Writes the bytes at `relative` (host separators) under the root, making its folders.
inline void putRootFile(const TempRoot& root, const std::string& relative, std::string_view bytes) {
    const std::filesystem::path path = std::filesystem::path(root.folder()) / relative;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    require(file.good());
}

}  // namespace fuzz
