// The unit set: sample codes and, per unit (left × 126 + right × 3 + part), its first code,
// cross-fade count, natural length and pitch period, read from the data folder's five files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nvl {

constexpr int kUnitCount = 42 * 42 * 3;
constexpr int kCodeCount = 244870;
constexpr int kUnvoicedLength = 600;  // a natural length or period this long is noise

struct UnitData {
    std::vector<int16_t> codes;
    std::vector<int32_t> first;
    std::vector<int16_t> crossFade, natural, period;
};

// Reads the five files from a device folder (ending in '\' or not). 0, or the code of the file
// that failed: -1 daneshort.bin ... -5 lenvdl.bin; *failedFile names it. A unit whose data would
// fall outside the code array is refused (-2 or -4), as is a pitch period below 1 (-5).
int loadUnitFiles(const std::u16string& folder, UnitData* data, std::string* failedFile);

}  // namespace nvl
