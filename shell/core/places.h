// Application kit: the shell's applications may include this header.
// Saved places: up to 50 files the user remembers by a spoken name, kept in
// "moje_lokalizacje.vdl" as the table lies in memory. Browsing them is places_app.h's, and going
// to, finding and deleting one are place_actions.h's.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

constexpr int kPlaceCount = 50;
constexpr std::size_t kPlacePathUnits = 520;  // current folder + current file, terminated
constexpr std::size_t kPlaceNameUnits = 260;
constexpr std::size_t kPlaceRecordBytes = (kPlacePathUnits + kPlaceNameUnits) * 2;  // 1560
constexpr std::size_t kPlacesFileBytes = kPlaceCount * kPlaceRecordBytes;           // 78000
constexpr char16_t kPlacesFilePath[] = u"\\Flashdisk\\Vondrel_parametry\\moje_lokalizacje.vdl";

// A record whose first path unit is 0 is empty; used records lead the table with no gap.
struct PlaceRecord {
    std::array<char16_t, kPlacePathUnits> path{};
    std::array<char16_t, kPlaceNameUnits> name{};

    bool empty() const { return path[0] == 0; }
};

using PlaceTable = std::array<PlaceRecord, kPlaceCount>;

// Main thread only: loaded at start-up, changed by the file manager and the places application.
struct PlaceState {
    PlaceTable table{};
    int32_t currentIndex = 0;  // the place last added or visited
};

// The file's bytes: every record, path then name, little-endian UTF-16.
std::string encodePlaces(const PlaceTable& table);
// Fills the table from as many whole records as the bytes hold (at most 50); the rest stay
// empty. Each field is cut to its length with a final 0, and records after the first empty one
// are dropped, so a damaged file never gives an unterminated field or a gap. True when the bytes
// were read whole: whole records only, at most 50, every field ending inside its record, and no
// place after the first empty record.
bool decodePlaces(std::string_view bytes, PlaceTable& table);
int usedPlaceCount(const PlaceTable& table);

// On ShellState's places. loadPlaces empties the table, then reads the file when it is there.
void loadPlaces();
// The whole table through the platform's safe save: 1 when saved; 0 with an error entry and
// the warning cue, the old file kept. A file there that does not read whole is first kept
// beside it as moje_lokalizacje.vdl.bad.
int savePlaces();
// The current folder + file as a new place named by the file: 1 when added and saved; 0 for no
// current file, a place already there (exact path) or a full table.
int addPlace();
// The field helpers the places application's actions use on records and on the parameters'
// path fields.
// The text of a field up to its first 0 (the whole field when it has none).
template <std::size_t N>
std::u16string_view fieldText(const std::array<char16_t, N>& field) {
    return {field.data(),
            static_cast<std::size_t>(std::find(field.begin(), field.end(), u'\0') - field.begin())};
}
// Copies a text into a field, cut to what the field holds with a final 0; the rest are zeros.
template <std::size_t N>
void setField(std::array<char16_t, N>& field, std::u16string_view text) {
    field.fill(0);
    const std::size_t count = std::min(text.size(), N - 1);
    std::copy_n(text.begin(), count, field.begin());
}
// Whether a place's name begins with `letter`, both compared in lower case.
bool placeNameBegins(const PlaceRecord& record, char16_t letter);

}  // namespace shell
