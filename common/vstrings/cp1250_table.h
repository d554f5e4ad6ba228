// The Windows-1250 code-page table shared by the full and the Polish-only converters.
// The lower half (0x00-0x7F) is ASCII and not stored.
#pragma once

namespace vstrings {

extern const char16_t kCp1250UpperHalf[128];  // kCp1250UpperHalf[b - 0x80] is byte b's unit

}  // namespace vstrings
