// braille_table.vdl: "#" + four upper-case hex digits + one to eight dot digits per record,
// anything else between records skipped, NUL ends the file.

#include <VStrings>

#include "drivers/keyboard/keyboard_core.h"
#include "platform/storage/files.h"

namespace gorsen {
namespace {

int16_t g_table[256];  // filled at start-up, read by every key read after

int hexValue(int c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;  // lower-case hex voids a record
}

bool isDot(int c) {
    return c >= '1' && c <= '8';
}

}  // namespace

int16_t* chordTable() {
    return g_table;
}

void parseChordTable(const std::string& bytes, int16_t table[256]) {
    std::size_t at = 0;
    auto next = [&]() -> int {
        return at < bytes.size() ? static_cast<unsigned char>(bytes[at++]) : 0;
    };
    int c = next();
    while (c != 0) {
        if (c != '#') {
            c = next();
            continue;
        }
        int code = 0;
        bool valid = true;
        for (int i = 0; i < 4; ++i) {
            c = next();
            if (c == 0)
                return;
            int value = hexValue(c);
            valid = valid && value >= 0;
            code = code * 16 + (value < 0 ? 0 : value);
        }
        c = next();
        if (!valid || !isDot(c))
            continue;  // void: the scan goes on from this character
        uint8_t mask = 0;
        for (int count = 0; isDot(c) && count < 8; ++count) {
            mask |= kDotBits[c - '1'];
            c = next();
        }
        table[mask] = static_cast<int16_t>(code);
        if (c != 0)
            c = next();  // the character that ended the dot list goes with the record
    }
}

void loadChordTable(const char16_t* folder) {
    if (!folder)
        return;
    std::u16string path = std::u16string(folder) + u"braille_table.vdl";
    platform::File file = platform::File::open(path.c_str(), platform::Access::Read,
                                               platform::Disposition::OpenExisting);
    if (!file.isOpen())
        return;  // the table stays as it was; the shell logs a missing table
    std::string bytes;
    char chunk[100];
    uint32_t done = 0;
    while (file.read(chunk, sizeof chunk, &done) && done > 0)
        bytes.append(chunk, done);
    parseChordTable(bytes, g_table);
}

}  // namespace gorsen
