// Saved places: the table's file format and its operations. The browsing application is
// places_app.cpp with its actions in place_actions.cpp; the current folder and file are the
// parameters'.

#include "shell/core/places.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/base/last_error.h"
#include "platform/storage/files.h"
#include "shell/core/error_log.h"
#include "shell/core/file_prefix.h"
#include "platform/storage/safe_file_writer.h"
#include "shell/core/shell_state.h"
#include "shell/core/parameter_files.h"
#include "shell/core/polish_letters.h"
#include "shell/core/sound_cues.h"

namespace shell {

namespace {

// Keeps the table of places in memory and mirrors it to one file as fixed-size records. Loading
// decodes a bounded prefix of the file into the shared PlaceState; adding writes one record there
// and then saves the whole table. Used records stay at the front, so the index of the first empty
// one is both the count and the next free slot. File failures are logged, and a failed save also
// plays the warning cue.
void reportProblem(int line, const std::string& what) {
    logError(__FILE_NAME__, line, "moje_lokalizacje.vdl: %s", what.c_str());
}

template <std::size_t N>
void appendField(std::string& bytes, const std::array<char16_t, N>& field) {
    for (char16_t unit : field) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
}

// True when the field ended inside it.
template <std::size_t N>
bool readField(const char* bytes, std::array<char16_t, N>& field) {
    for (std::size_t i = 0; i < N; ++i) {
        // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended and
        // spilling ones into the high half of the unit.
        const auto low = static_cast<unsigned char>(bytes[2 * i]);
        const auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
        field[i] = static_cast<char16_t>(low | (high << 8));
    }
    // Must be looked up before the last unit is overwritten, or every field would seem to have
    // ended.
    const bool ended = std::find(field.begin(), field.end(), u'\0') != field.end();
    field[N - 1] = 0;
    return ended;
}

std::optional<std::string> readPlacesFile() {
    std::optional<std::string> bytes =
        readFilePrefix(kPlacesFilePath, static_cast<uint32_t>(kPlacesFileBytes));
    if (!bytes) {
        const uint32_t code = platform::lastError();
        if (code != platform::kErrorFileNotFound && code != platform::kErrorPathNotFound)
            reportProblem(__LINE__, "cannot be read (error " + std::to_string(code) + ")");
    }
    return bytes;
}

PlaceState& places() {
    return shellState().places;
}

}  // namespace

std::string encodePlaces(const PlaceTable& table) {
    std::string bytes;
    bytes.reserve(kPlacesFileBytes);
    for (const PlaceRecord& record : table) {
        appendField(bytes, record.path);
        appendField(bytes, record.name);
    }
    return bytes;
}

bool decodePlaces(std::string_view bytes, PlaceTable& table) {
    table = PlaceTable{};
    // Fewer records than the table holds lose nothing; a partial record or one past the 50th does.
    bool whole = bytes.size() % kPlaceRecordBytes == 0 && bytes.size() <= kPlacesFileBytes;
    const std::size_t records =
        std::min<std::size_t>(bytes.size() / kPlaceRecordBytes, kPlaceCount);
    std::size_t i = 0;
    for (; i < records; ++i) {
        const char* record = bytes.data() + i * kPlaceRecordBytes;
        PlaceRecord& place = table[i];
        // readField stands left of && so that it still runs once whole is false; the other way
        // round, one unterminated field would leave all later ones unread.
        whole = readField(record, place.path) && whole;
        whole = readField(record + kPlacePathUnits * 2, place.name) && whole;
        if (place.empty()) {
            // Only the first path unit was found to be 0, so whatever else the record held, its
            // name included, is wiped.
            place = PlaceRecord{};
            break;
        }
    }
    // A place after the gap is dropped: the file was not read whole.
    for (++i; whole && i < records; ++i)
        whole = bytes[i * kPlaceRecordBytes] == 0 && bytes[i * kPlaceRecordBytes + 1] == 0;
    return whole;
}

int usedPlaceCount(const PlaceTable& table) {
    const auto firstEmpty = std::find_if(table.begin(), table.end(),
                                         [](const PlaceRecord& record) { return record.empty(); });
    return static_cast<int>(firstEmpty - table.begin());
}

void loadPlaces() {
    PlaceState& state = places();
    state.table = PlaceTable{};
    if (const std::optional<std::string> bytes = readPlacesFile())
        decodePlaces(*bytes, state.table);
}

int savePlaces() {
    // createDirectory also fails when the folder is already there, the usual case, so that one
    // code counts as success.
    if (!platform::createDirectory(kParameterFolder) &&
        platform::lastError() != platform::kErrorAlreadyExists) {
        reportProblem(__LINE__, "folder cannot be made (error " +
                                    std::to_string(platform::lastError()) + "), not saved");
        playWarningSound();
        return 0;
    }
    // What a load could not read whole (a damaged or cut file) is kept before it is written over.
    const auto onFile = std::make_unique<PlaceTable>();
    // Asks for one byte more than a full file: an overlong one then gives 78001 bytes, which
    // decodePlaces reports as not whole. A limit of 78000 would hide the excess.
    const std::optional<std::string> old =
        readFilePrefix(kPlacesFilePath, static_cast<uint32_t>(kPlacesFileBytes) + 1);
    if (old && !decodePlaces(*old, *onFile))
        keepUnreadableFile(kPlacesFilePath);
    if (platform::replaceFile(kPlacesFilePath, encodePlaces(places().table)))
        return 1;
    reportProblem(__LINE__, "not saved, the old file kept (error " +
                                std::to_string(platform::lastError()) + ")");
    playWarningSound();
    return 0;
}

int addPlace() {
    const Parameters& parameters = shellState().parameters;
    const std::u16string_view file = fieldText(parameters.currentFileName);
    if (file.empty())
        return 0;
    // No separator is put in between, so the folder must end with its backslash:
    // "\Flashdisk\Notes\" and "a.txt" give "\Flashdisk\Notes\a.txt".
    std::u16string path(fieldText(parameters.currentFolder));
    path += file;
    PlaceState& state = places();
    const int used = usedPlaceCount(state.table);
    for (int i = 0; i < used; ++i) {
        const PlaceRecord& record = state.table[static_cast<std::size_t>(i)];
        if (fieldText(record.path) == path)
            return 0;
    }
    // Checked before table[used] is touched, since a full table has used at 50, one past the last
    // record. A path of 520 units would lose its last one to the terminator in setField, so 519 is
    // the longest taken.
    if (used >= kPlaceCount || path.size() >= kPlacePathUnits)
        return 0;
    PlaceRecord& record = state.table[static_cast<std::size_t>(used)];
    setField(record.path, path);
    setField(record.name, file);
    state.currentIndex = used;
    savePlaces();
    return 1;
}

bool placeNameBegins(const PlaceRecord& record, char16_t letter) {
    // An empty name still has a first unit, 0, so no length check is needed.
    return toLowerPolish(record.name[0]) == toLowerPolish(letter);
}

}  // namespace shell
