// The benchmarks' generated language root, made once per run.
// What is timed on it is in bench_texts.cpp and bench_text_lines.cpp.

#include "tests/shell/core/bench_language_root.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/core/key_map.h"
#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"

namespace test {

TempDeviceRoot& benchLanguageRoot() {
    static TempDeviceRoot root;
    static const bool made = [] {
        const auto run = runProgram({MAKE_TEST_LANGUAGE, "--root", root.path()}, root.path());
        if (run.status != 0) {
            std::fprintf(stderr, "make-test-language failed: %s\n", run.out.c_str());
            std::exit(1);
        }
        std::string keys;
        char entry[8];
        for (int k = 0; k < shell::kKeyMapEntries; ++k) {
            std::snprintf(entry, sizeof entry, "#%04X", 0x1000 + k);
            keys += std::string(entry) + "\r\n";
        }
        root.writeFile("FlashDisk/Vondrel/Languages/Polish/short_keys.vdl", keys);
        return true;
    }();
    (void)made;
    return root;
}

}  // namespace test
