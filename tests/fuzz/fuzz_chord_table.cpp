// braille_table.vdl bytes of any shape: the parser must stay inside the table and the input.

#include <cstddef>
#include <cstdint>
#include <string>

#include "drivers/keyboard/keyboard_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int16_t table[256] = {};
    gorsen::parseChordTable(std::string(reinterpret_cast<const char*>(data), size), table);
    return 0;
}
