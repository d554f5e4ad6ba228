// What the driver tests share: the built libraries opened in-process, the tools run as a
// caller runs them, and the chord-table fixture.
#pragma once

#include <dlfcn.h>

#include <future>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/library_loader.h"

namespace drivertest {

// dlopen'ed once per process (the libraries keep library-wide state, as on the device).
void* openLibrary(const std::string& name);  // "Gorsen61", "Gorsen", "Halvic"

template <typename F>
F symbol(void* library, const char* name) {
    return reinterpret_cast<F>(platform::librarySymbol(library, name));
}

struct ToolRun {
    int status = -1;  // exit status; -1 when it did not exit
    std::string out, err;
};
// Runs a built tool ("keyreader", "boardcall") with `input` on its standard input; one still
// running after a minute is killed (status -1).
ToolRun runTool(const std::string& tool, const std::vector<std::string>& args,
                const std::string& input = "");

std::vector<std::string> lines(const std::string& text);

// getc_klaw(limit, 0) of a library on a thread of its own. A read that has not ended within the
// wait lets every key up (so it ends and the test can go on) and gives no result.
class KeyRead {
public:
    KeyRead(void* library, int limit);
    ~KeyRead();
    KeyRead(const KeyRead&) = delete;
    KeyRead& operator=(const KeyRead&) = delete;

    std::optional<int> result(int hostMs);

private:
    std::future<int> m_code;
};

// braille_table.vdl of the tests: a=1, b=12, c=14, d=145, f=124, j=245, '#'=3456, '$'=46,
// blank=36, 'Z'=48, and the malformed records whose chords must stay empty or unchanged.
extern const char kChordTable[];
extern const std::size_t kChordTableSize;
// Installs the library files and the table under a device root.
void installDevice(const std::string& root);

}  // namespace drivertest
