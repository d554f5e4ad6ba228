// moje_lokalizacje.vdl bytes of any shape: the table keeps its used places first with no gap,
// every field ends inside its length, and saving what was read reads back the same table.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/core/places.h"
#include "tests/fuzz/fuzz_root.h"

namespace {

template <std::size_t N>
bool terminated(const std::array<char16_t, N>& field) {
    for (char16_t unit : field) {
        if (unit == 0)
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    shell::PlaceTable table;
    shell::decodePlaces(bytes, table);
    const int used = shell::usedPlaceCount(table);
    fuzz::require(used >= 0 && used <= shell::kPlaceCount);
    fuzz::require(static_cast<std::size_t>(used) <= size / shell::kPlaceRecordBytes);
    for (int i = 0; i < shell::kPlaceCount; ++i) {
        const shell::PlaceRecord& record = table[static_cast<std::size_t>(i)];
        fuzz::require(record.empty() == (i >= used));
        fuzz::require(terminated(record.path) && terminated(record.name));
    }
    const std::string saved = shell::encodePlaces(table);
    fuzz::require(saved.size() == shell::kPlacesFileBytes);
    shell::PlaceTable again;
    shell::decodePlaces(saved, again);
    fuzz::require(shell::encodePlaces(again) == saved);
    return 0;
}
