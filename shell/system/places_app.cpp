// The places application over the place table; its keys are the key map's, its words the
// system messages 232 (place count), 28 (rename prompt) and 497 (no such place).

#include "shell/system/places_app.h"

#include <algorithm>
#include <array>
#include <string>

#include "shell/core/shell_state.h"
#include "shell/core/app_keys.h"
#include "shell/core/char_classes.h"
#include "shell/core/global_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/line_editor.h"
#include "shell/core/message_lines.h"
#include "shell/core/places.h"
#include "shell/core/speaking.h"
#include "shell/system/place_actions.h"

namespace shell {

namespace {

// Lets the user walk the saved places by key, and leaves the chosen one as the current folder and
// file. Each step goes through goToPlace, which writes the shared parameters at once, so runPlaces
// keeps copies of the old values and puts them back when the user leaves with the back key or no
// place is left. The index survives between runs in PlaceState, while rename and delete work on
// the table directly and save it.
constexpr int kCountMessage = 232;
constexpr int kRenamePromptMessage = 28;
constexpr int kNoSuchPlaceMessage = 497;
constexpr char16_t kFullStopKey = u'.';
constexpr uint16_t kOpenRawKey = 0x8000;

void appendNumber(std::u16string& text, int number) {
    const std::string digits = std::to_string(number);
    text.append(digits.begin(), digits.end());
}

// The key is cut to 16 bits before comparing, so 0x8000 matches even if the int arrives with
// higher bits set.
bool endsPlaces(int key) {
    const auto code = static_cast<uint16_t>(key);
    return code == kSpaceKey || code == kFullStopKey || code == kOpenRawKey ||
           isEntryKey(key, KeySlot::kmBack) || isEntryKey(key, KeySlot::kmOpenBook);
}

// "<name> <number> <message 232 less its last character> <count>", punctuation named.
void announcePlace(int index) {
    const PlaceRecord& record = shellState().places.table[static_cast<std::size_t>(index)];
    std::u16string text(record.name.data());
    text += u' ';
    appendNumber(text, index + 1);
    text += u' ';
    if (getMessageText(kCountMessage) != 0) {
        std::u16string count(shellState().spokenTexts.messageLineBuffer.data());
        // The emptiness test is needed because pop_back on an empty string is undefined.
        if (!count.empty())
            count.pop_back();
        text += count;
    }
    text += u' ';
    appendNumber(text, usedPlaceCount(shellState().places.table));
    speakTextWithCharNames(text.c_str());
}

void renamePlace(int index) {
    PlaceRecord& record = shellState().places.table[static_cast<std::size_t>(index)];
    std::array<char16_t, kEntryUnits> entry{};
    // The whole field is copied, not just up to its terminator, so entry must be at least as long
    // as record.name; the copy back below needs the reverse. The two sizes therefore have to stay
    // equal.
    std::copy(record.name.begin(), record.name.end(), entry.begin());
    saySystemMessage(kRenamePromptMessage);
    const int length = editTextLine(entry.data(), 131, 0);
    if (length <= 0 || entry[0] == 0)
        return;  // escaped or emptied: the old name stays
    std::copy(entry.begin(), entry.end(), record.name.begin());
    // Keeps the name terminated even when the edited text filled the whole field.
    record.name.back() = 0;
    savePlaces();
}

}  // namespace

uint32_t runPlaces() {
    ShellState& state = shellState();
    // These must be copies, not references: goToPlace overwrites both fields at every step.
    const PathField savedFolder = state.parameters.currentFolder;
    const PathField savedFile = state.parameters.currentFileName;
    PlaceState& places = state.places;
    const auto backKey = static_cast<uint32_t>(state.keyMap.slot(KeySlot::kmBack));
    auto restore = [&] {
        state.parameters.currentFolder = savedFolder;
        state.parameters.currentFileName = savedFile;
    };

    // The remembered index may point at a slot emptied since the last run, so it is checked
    // against the table and falls back to the first place.
    int index = places.currentIndex;
    if (index < 0 || index >= kPlaceCount || places.table[static_cast<std::size_t>(index)].empty())
        index = 0;
    if (usedPlaceCount(places.table) == 0)
        return backKey;
    // The first place may have a path that cannot be split; the application then ends as if back
    // had been pressed.
    if (goToPlace(index) == nullptr) {
        restore();
        return backKey;
    }
    announcePlace(index);

    int key = 0;
    bool endedAsBack = false;
    while (!endsPlaces(key)) {
        key = getKey(kKeyWaitMs);
        // A key used up globally is turned into 0, so it is not also taken as a command or a
        // letter. The sleep check below still runs in the same round.
        if (key != 0 && handleGlobalKey(key) != 0)
            key = 0;
        if (key == 0 && state.keys.sleepRequested != 0) {
            endedAsBack = true;  // a sleep or power request leaves as the back key does
            break;
        }
        if (key == 0)
            continue;  // nothing pressed: the place is not said again every second
        const int used = usedPlaceCount(places.table);
        if (isEntryKey(key, KeySlot::kmFirst)) {
            index = 0;
        } else if (isEntryKey(key, KeySlot::kmLast)) {
            index = used - 1;
        } else if (isEntryKey(key, KeySlot::kmPrevious)) {
            // Movement stops at both ends instead of wrapping; a key pressed there says the same
            // place again.
            index = index > 0 ? index - 1 : 0;
        } else if (isEntryKey(key, KeySlot::kmNext)) {
            index = index + 1 < used ? index + 1 : index;
        } else if (isEntryKey(key, KeySlot::kmDelete)) {
            // The gap closes, so the same index now means the following place. After deleting the
            // last of three, left is 2 and index 2 is pulled back to 1.
            deletePlace(index);
            const int left = usedPlaceCount(places.table);
            if (left == 0) {
                endedAsBack = true;
                break;
            }
            if (index >= left)
                index = left - 1;
        } else if (isEntryKey(key, KeySlot::kmRename)) {
            renamePlace(index);
        } else if (key != kSpaceKey &&
                   isAcceptedChar(kAcceptLetters | kAcceptDigits, static_cast<char16_t>(key))) {
            // The search starts after the current place, so pressing the same letter repeatedly
            // goes round the places that begin with it.
            const int found = findPlaceByLetter(key, index);
            if (found >= 0) {
                index = found;
            } else {
                saySystemMessage(kNoSuchPlaceMessage);
                waitSpeechOrKey();
                // A key that cut the message counts here only if it ends the application; any
                // other is dropped and the first place is announced.
                key = hasPendingKey() ? takePendingKey() : 0;
                index = 0;
            }
        }
        // Tested before moving on, so an ending key leaves without the place being said once more.
        if (endsPlaces(key))
            break;
        index = std::clamp(index, 0, kPlaceCount - 1);
        // Sets the folder and file as well as checking them, so the place just announced is
        // already selected when an ending key comes.
        if (goToPlace(index) != nullptr)
            announcePlace(index);
    }

    if (endedAsBack || isEntryKey(key, KeySlot::kmBack) || index >= kPlaceCount ||
        places.table[static_cast<std::size_t>(index)].empty()) {
        restore();
    }
    places.currentIndex = index;
    // The 16-bit cast makes 0x8000 come back as 32768 and not as a sign-extended 32-bit value.
    return endedAsBack ? backKey : static_cast<uint32_t>(static_cast<uint16_t>(key));
}

}  // namespace shell
