// braille_table.vdl records byte by byte: what each line stores, and what leaves the table as
// it was.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "drivers/keyboard/keyboard_core.h"

namespace {

struct TableCase {
    const char* name;
    std::string bytes;
    std::map<int, int> stored;  // ChordMask -> code; every other entry stays as it was
};

const TableCase kCases[] = {
    {"record", "#00411", {{0x04, 0x41}}},
    {"blank_before_dots", "#0041 1", {}},
    {"lower_case_hex", "#00a11", {}},
    {"hash_right_behind_dots_is_lost", "#0041123#00422\n#00433", {{0x07, 0x41}, {0x01, 0x43}}},
    {"later_record_wins", "#00411\n#00421\n", {{0x04, 0x42}}},
    {"nul_ends_the_file", std::string("#00411\n\0#00422\n", 15), {{0x04, 0x41}}},
    {"repeated_dots", "#0041112\n", {{0x06, 0x41}}},
    {"eight_dots_end_the_list", "#0041123456781\n", {{0xFF, 0x41}}},
    {"all_bits_code", "#FFFF8\n", {{0x10, -1}}},
    {"any_layout", "xx#00421 yy#00437,#0044", {{0x04, 0x42}, {0x80, 0x43}}},
    {"hash_in_the_code", "##00411", {}},
    {"cut_short", "#004", {}},
};

TEST(ChordTable, RecordsAndVoidRecords) {
    for (const TableCase& c : kCases) {
        int16_t table[256];
        for (int i = 0; i < 256; ++i)
            table[i] = 7;
        gorsen::parseChordTable(c.bytes, table);
        for (int mask = 0; mask < 256; ++mask) {
            auto it = c.stored.find(mask);
            EXPECT_EQ(table[mask], it == c.stored.end() ? 7 : it->second)
                << c.name << ": mask 0x" << std::hex << mask;
        }
    }
}

}  // namespace
