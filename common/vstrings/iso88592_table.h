// The ISO-8859-2 code-page table; only bytes 0xA0-0xFF differ from their own code point.
#pragma once

namespace vstrings {

extern const char16_t kIso88592FromA0[96];  // kIso88592FromA0[b - 0xA0] is byte b's unit

}  // namespace vstrings
