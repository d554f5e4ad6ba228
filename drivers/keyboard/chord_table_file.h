// braille_table.vdl: "#" + four upper-case hex digits + one to eight dot digits per record,
// anything else between records skipped, NUL ends the file. Shared by the keyboard libraries,
// which load the table, and the shell, which reports one that does not load whole.
#pragma once

#include <cstdint>
#include <string>

namespace gorsen {

// Parses the bytes into the table; only the entries named are overwritten. Returns the number
// (from 1) of the first line that does not load whole, 0 when all of it does. Such a line holds
// a record that is lost (bad hex, no dots, cut short, or begun right behind the dots of another)
// or a byte no text has (a NUL before the end, another control character); a table with no
// record at all fails at line 1.
int parseChordTable(const std::string& bytes, int16_t table[256]);

// The shipped Polish table, built in: what the keyboard takes when a table does not load whole.
extern const char kBuiltInChordTable[];

}  // namespace gorsen
