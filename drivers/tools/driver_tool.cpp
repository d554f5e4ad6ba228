// Shared by the driver tools.

#include "drivers/tools/driver_tool.h"

#include <VStrings>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/board/board.h"
#include "platform/base/last_error.h"

namespace drivertool {

platform::LibraryHandle loadDriver(const std::string& name) {
    std::u16string path = u"\\FlashDisk\\Vondrel\\" + utf8ToUtf16(name) + u".dll";
    platform::LibraryHandle handle = platform::loadLibrary(path.c_str());
    if (!handle)
        std::fprintf(stderr, "%s: cannot load (error %u)\n", utf16ToUtf8(path).c_str(),
                     static_cast<unsigned>(platform::lastError()));
    return handle;
}

void defaultPxaBoard(int argc, char** argv) {
    bool gorsen = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--module-type", 13) == 0)
            return;
        gorsen = gorsen || std::strcmp(argv[i], "--library=Gorsen") == 0 ||
                 (i + 1 < argc && std::strcmp(argv[i], "--library") == 0 &&
                  std::strcmp(argv[i + 1], "Gorsen") == 0);
    }
    if (gorsen)
        platform::sim::setModuleType("17");
}

bool parseInt(const std::string& text, long& value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 0);
    return errno == 0 && *end == '\0' && value >= INT_MIN && value <= INT_MAX;
}

}  // namespace drivertool
