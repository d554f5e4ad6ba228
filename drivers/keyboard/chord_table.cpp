// The library's chord table, loaded from the language folder's braille_table.vdl; one that
// cannot be read or does not load whole gives way to the built-in Polish table (the shell
// reports which), so the keyboard always takes chords.

#include <algorithm>

#include <VStrings>

#include "drivers/keyboard/chord_table_file.h"
#include "drivers/keyboard/keyboard_core.h"
#include "platform/storage/files.h"

namespace gorsen {
namespace {

int16_t g_table[256];  // filled at start-up, read by every key read after

}  // namespace

int16_t* chordTable() {
    return g_table;
}

void loadChordTable(const char16_t* folder) {
    if (!folder)
        return;
    std::u16string path = std::u16string(folder) + u"braille_table.vdl";
    platform::File file = platform::File::open(path.c_str(), platform::Access::Read,
                                               platform::Disposition::OpenExisting);
    std::string bytes;
    char chunk[100];
    uint32_t done = 0;
    while (file.isOpen() && file.read(chunk, sizeof chunk, &done) && done > 0)
        bytes.append(chunk, done);
    int16_t loaded[256];
    std::copy(g_table, g_table + 256, loaded);
    if (!file.isOpen() || parseChordTable(bytes, loaded) != 0) {
        std::copy(g_table, g_table + 256, loaded);
        parseChordTable(kBuiltInChordTable, loaded);
    }
    std::copy(loaded, loaded + 256, g_table);
}

}  // namespace gorsen
