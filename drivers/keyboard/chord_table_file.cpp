// The chord table's parser, with the line counting that finds a table that does not load whole.

#include "drivers/keyboard/chord_table_file.h"

#include "drivers/keyboard/keyboard_core.h"

namespace gorsen {
namespace {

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

// Bytes no text file has: kept apart from line ends, tabs and the end-of-file mark.
bool isStrayControl(int c) {
    return c < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != 0x1A;
}

}  // namespace

int parseChordTable(const std::string& bytes, int16_t table[256]) {
    std::size_t at = 0;
    int line = 1;  // of the character last taken
    int firstBad = 0;
    int records = 0;
    auto bad = [&](int where) {
        if (firstBad == 0)
            firstBad = where;
    };
    auto next = [&]() -> int {
        if (at >= bytes.size())
            return 0;
        const int c = static_cast<unsigned char>(bytes[at++]);
        if (c == 0 || isStrayControl(c))
            bad(line);  // a NUL ends the file before its end: the rest is lost
        if (c == '\n')
            ++line;
        return c;
    };
    int c = next();
    while (c != 0) {
        if (c != '#') {
            c = next();
            continue;
        }
        const int recordLine = line;
        int code = 0;
        bool valid = true;
        for (int i = 0; i < 4; ++i) {
            c = next();
            if (c == 0) {
                bad(recordLine);
                return firstBad;
            }
            int value = hexValue(c);
            valid = valid && value >= 0;
            code = code * 16 + (value < 0 ? 0 : value);
        }
        c = next();
        if (!valid || !isDot(c)) {
            bad(recordLine);
            continue;  // void: the scan goes on from this character
        }
        uint8_t mask = 0;
        for (int count = 0; isDot(c) && count < 8; ++count) {
            mask |= kDotBits[c - '1'];
            c = next();
        }
        table[mask] = static_cast<int16_t>(code);
        ++records;
        if (c == '#')
            bad(line);  // taken with this record, so the next one is lost
        if (c != 0)
            c = next();  // the character that ended the dot list goes with the record
    }
    if (records == 0)
        bad(1);
    return firstBad;
}

}  // namespace gorsen
