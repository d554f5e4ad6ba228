// A program that lists one folder through the library, with the settings of the environment
// (VONDREL_ROOT), and prints the second and the millisecond of its first file's write time: each
// run is a fresh start of the device clock.
//   ulmet-stamp-probe FOLDER (a device path)

#include <cstdio>

#include "Ulmet.h"
#include "VStrings"

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const std::u16string folder = utf8ToUtf16(argv[1]);
    const char16_t* const every[] = {u"*.*"};
    StorageEntries* entries = ul_findEntriesInDirectory(folder.c_str(), every, 1, 0, 0, 0);
    platform::SystemTime written{};
    const int read = ul_getEntryLastWriteTime(ul_getEntry(entries, 0), &written);
    ul_freeEntries(entries);
    if (!read)
        return 3;
    std::printf("%u.%03u\n", static_cast<unsigned>(written.second),
                static_cast<unsigned>(written.milliseconds));
    return 0;
}
