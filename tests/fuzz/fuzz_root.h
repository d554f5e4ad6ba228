// The fuzz targets' shared set-up: a check that stops the run, and a temporary device root.
// What each target puts in its root, and what it binds, stays with the target.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/base/settings.h"

namespace fuzz {

// A property that fails is a finding: abort, so libFuzzer keeps the input.
inline void require(bool holds) {
    if (!holds)
        std::abort();
}

// A fresh host folder, made the simulated device's root while this lives and then removed with
// all it holds. Targets keep one in a function-local static, so it lasts the whole run.
class TempRoot {
public:
    explicit TempRoot(const std::string& name) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("vondrel-fuzz-" + name + "-XXXXXX"))
                .string();
        require(::mkdtemp(&pattern[0]) != nullptr);
        m_folder = pattern;
        platform::sim::setRoot(m_folder);
    }
    ~TempRoot() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    // The root's host path, without a trailing slash.
    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
};

}  // namespace fuzz
