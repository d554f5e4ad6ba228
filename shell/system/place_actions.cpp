// Going to, finding and deleting a saved place, on ShellState's places and parameters.

#include "shell/system/place_actions.h"

#include <algorithm>
#include <string_view>

#include "shell/core/places.h"
#include "shell/core/shell_state.h"

namespace shell {

namespace {

// Turns a saved place into the current folder and file, looks places up by first letter, and
// removes them. The actions share the one place table in ShellState, whose used records stand
// together at the front, so an index below usedPlaceCount is a used place. Deleting shifts later
// records down, which changes what previously held indexes and name pointers refer to.
PlaceState& places() {
    return shellState().places;
}

}  // namespace

const char16_t* goToPlace(int index) {
    PlaceState& state = places();
    if (index < 0 || index >= kPlaceCount || state.table[static_cast<std::size_t>(index)].empty())
        return nullptr;
    PlaceRecord& record = state.table[static_cast<std::size_t>(index)];
    const std::u16string_view path = fieldText(record.path);
    const std::size_t slash = path.rfind(u'\\');
    Parameters& parameters = shellState().parameters;
    // The folder keeps its final "\"; both parts must fit the parameters' fields.
    const std::size_t fits = parameters.currentFolder.size();
    // "\SD Card\a.txt" has its last slash at 8, giving a folder of 9 characters and the name
    // "a.txt". The >= tests leave one unit free in each field for the terminator, and both run
    // before either field is written, so a refusal changes nothing.
    if (slash == std::u16string_view::npos || slash == 0 || slash + 1 >= fits ||
        path.size() - slash - 1 >= parameters.currentFileName.size())
        return nullptr;
    setField(parameters.currentFolder, path.substr(0, slash + 1));
    setField(parameters.currentFileName, path.substr(slash + 1));
    return record.name.data();
}

int findPlaceByLetter(int letter, int start) {
    const PlaceTable& table = places().table;
    const int used = usedPlaceCount(table);
    auto matches = [&](int i) {
        return placeNameBegins(table[static_cast<std::size_t>(i)], static_cast<char16_t>(letter));
    };
    for (int i = std::max(start + 1, 0); i < used; ++i) {
        if (matches(i))
            return i;
    }
    // The second pass includes `start` itself, so a lone match is found again instead of giving
    // -1.
    for (int i = 0; i < used; ++i) {
        if (matches(i))
            return i;
    }
    return -1;
}

int deletePlace(int index) {
    PlaceTable& table = places().table;
    const int used = usedPlaceCount(table);
    if (index < 0 || index >= used)
        return 0;
    // With 4 used places and index 1, records 2 and 3 move to 1 and 2; slot 3 then still holds old
    // data and is cleared.
    std::move(table.begin() + index + 1, table.begin() + used, table.begin() + index);
    table[static_cast<std::size_t>(used - 1)] = PlaceRecord{};
    return savePlaces();
}

}  // namespace shell
