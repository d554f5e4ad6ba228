// The key map: the 192 entries of short_keys.vdl over their built-in defaults, and the slots
// the shell compares keys with. Which key does what is left to the code reading the slots.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace shell {

constexpr int kKeyMapEntries = 192;        // entries a short_keys.vdl file may set, from 0
constexpr int kFixedKeySlots = 85;         // slots no entry sets: 80 fixed codes and 5 tone keys
constexpr int kSecondSlotOfEntry40 = 192;  // entry 40 fills its own slot and this one
constexpr int kInternalSlotBase = 193;     // the first slot no entry sets
constexpr int kExtraSlotBase = kInternalSlotBase + 80;  // the tone keys, fixed as well
constexpr int kKeySlots = kInternalSlotBase + kFixedKeySlots;

// A slot's index. Slot k (k < 192) is the slot of entry k; entries 10 and 11 have none, so
// slots 10 and 11 stay 0. Names: the shell's own first, the applications' beside them.
enum class KeySlot : uint16_t {
    kmMenu = 0,
    kmBack = 1,
    kmPrevious = 2,
    kmNext = 3,
    kmLongPress = 12,
    kmSpeedUp = 13,
    kmSpeedDown = 14,
    kmPitchUp = 15,
    kmPitchDown = 16,
    kmFmReturnCode = 19,
    kmReader = 27,
    kmFreeSpace = 28,
    kmOpenBook = 29,
    kmSelect = 30,
    kmParent = 31,
    kmNewFolder = 33,
    kmNewNote = 34,
    kmFinish = 35,
    kmDelete = 36,
    kmBackspace = 38,
    kmConfirm = 39,
    kmAdd = 40,
    kmSelectionStart = 41,
    kmSelectionEnd = 42,
    kmClear = 45,
    kmFind = 46,
    kmNextWord = 47,
    kmPreviousWord = 48,
    kmNextSentence = 49,
    kmPreviousSentence = 50,
    kmNextPage = 51,
    kmPreviousPage = 52,
    kmCurrentWord = 53,
    kmCurrentExpression = 54,
    kmReadToEnd = 55,
    kmPlaySelection = 56,
    kmCopySelectionHere = 57,
    kmFindAgain = 58,
    kmSaveAndReopen = 60,
    kmCalibrateColours = 61,
    kmLeaveAlt = 62,
    kmCapitalsAnnouncement = 64,
    kmPunctuationLevel = 66,
    kmFirst = 69,
    kmLast = 70,
    kmNewBookmark = 71,
    kmDocSayPosition = 72,
    kmPauseResume = 73,
    kmNextBookmark = 74,
    kmPreviousBookmark = 75,
    kmDeleteBookmark = 76,
    kmDocBackToPrevious = 77,
    kmReaderNextWord = 78,
    kmReaderPreviousWord = 79,
    kmReaderNextSentence = 80,
    kmReaderPreviousSentence = 81,
    kmReaderPrevious = 82,
    kmReaderNext = 83,
    kmReaderPreviousPage = 84,
    kmReaderNextPage = 85,
    kmReaderBegin = 86,
    kmReaderEnd = 87,
    kmReadAll = 88,
    kmHelp = 91,
    kmEntryInfo = 93,
    kmGoToPage = 97,
    kmHeadingLevelDown = 98,
    kmHeadingLevelUp = 99,
    kmPreviousHeadingAtLevel = 100,
    kmNextHeadingAtLevel = 101,
    kmCurrentHeading = 102,
    kmPreviousHeading = 103,
    kmNextHeading = 104,
    kmFirstHeading = 105,
    kmLastHeading = 106,
    kmGoToHeading = 107,
    kmHeadingInfo = 108,
    kmRewindStepDown = 109,
    kmRewindStepUp = 110,
    kmRewindBackward = 111,
    kmRewindForward = 112,
    kmMarkPosition = 113,
    kmReturnToMarkedPosition = 114,
    kmGoToTime = 115,
    kmGoToPercent = 116,
    kmTimeInfo = 117,
    kmStructureInfo = 118,
    kmGoToBookmark = 119,
    kmNearestBookmarkInfo = 120,
    kmNewLabelledBookmark = 121,
    kmSetHighlightEnd = 122,
    kmBookmarkNote = 123,
    kmBookmarkClip = 124,
    kmBookTitle = 125,
    kmCloseBook = 126,
    kmChangePlayingMode = 127,
    kmBookmarksAnnouncement = 128,
    kmPreviousFiveSentences = 129,
    kmNextFiveSentences = 130,
    kmPreviousParagraph = 131,
    kmNextParagraph = 132,
    kmPreviousFiveParagraphs = 133,
    kmNextFiveParagraphs = 134,
    kmPreviousBookmarkAny = 135,
    kmNextBookmarkAny = 136,
    kmEditBookmark = 137,
    kmBrowseBookmarks = 138,
    kmCopy = 142,
    kmPaste = 143,
    kmCut = 144,
    kmReviewMarks = 145,
    kmPower = 146,
    kmRename = 147,
    kmNextReadingVoice = 148,
    kmNewBookmarkList = 150,
    kmBrowseBookmarkLists = 151,
    kmYes = 159,
    kmUndoEdit = 160,
    kmVolumeUp = 161,
    kmVolumeDown = 162,
    kmLockToggle = 166,
    kmCapitalSign = 174,
    kmNumberSign = 175,
    kmMark = 178,
    kmAddPlace = 179,
    kmFmItem11 = 180,
    kmMarkAll = 187,
    kmFindFolder = 190,
    kmCutSelection = 191,
    kmTeachColour = kSecondSlotOfEntry40,
    KEY_PREVIOUS = kInternalSlotBase + 1,
    KEY_NEXT = kInternalSlotBase + 2,
    kmReset = kInternalSlotBase + 7,
    kmFineUp = kInternalSlotBase + 8,
    kmFineDown = kInternalSlotBase + 9,
    kmSleep = kInternalSlotBase + 13,
    kmKeyLock = kInternalSlotBase + 15,
    KEY_PAUSE = kInternalSlotBase + 16,
    kmLoopSelection = kInternalSlotBase + 17,
    kmPlayerA = kInternalSlotBase + 18,
    kmPlayerB = kInternalSlotBase + 19,
    kmPlayToNextMark = kInternalSlotBase + 44,
    kmCaseMode = kInternalSlotBase + 45,
    kmDigitMode = kInternalSlotBase + 46,
    kmKeyHold = kInternalSlotBase + 79,
    kmToneLowerDown = kExtraSlotBase + 0,
    kmToneLowerUp = kExtraSlotBase + 1,
    kmToneSwitch = kExtraSlotBase + 2,
    kmToneUpperDown = kExtraSlotBase + 3,
    kmToneUpperUp = kExtraSlotBase + 4,
};

struct NamedKeySlot {
    const char* name;
    KeySlot slot;
};

// Every named slot once, by slot index (kmPower is entry 146, kmTeachColour entry 40's second).
extern const std::array<NamedKeySlot, 150> kNamedKeySlots;
// The built-in code of each entry, and the codes of the slots no entry sets.
extern const std::array<uint16_t, kKeyMapEntries> kDefaultKeyMapEntries;
extern const std::array<uint16_t, kFixedKeySlots> kFixedKeySlotCodes;

class KeyMap {
public:
    // The built-in defaults, copied into the slots as a load without a file would.
    KeyMap();

    // Reads short_keys.vdl of a device folder (with its trailing backslash) over the entries
    // and rebuilds every slot. A missing or unreadable file leaves the entries as they were.
    void load(const std::u16string& folder);
    // The same over bytes already read (the parser alone, for tests and the fuzzer).
    void loadFromBytes(const uint8_t* data, std::size_t size);

    uint16_t entry(int k) const { return m_entries.at(static_cast<std::size_t>(k)); }
    uint16_t slot(KeySlot slot) const { return m_slots[static_cast<std::size_t>(slot)]; }
    uint16_t slotAt(int index) const { return m_slots.at(static_cast<std::size_t>(index)); }
    const std::array<uint16_t, kKeySlots>& slots() const { return m_slots; }

private:
    void rebuildSlots();

    std::array<uint16_t, kKeyMapEntries> m_entries;  // defaults, then each load over them
    std::array<uint16_t, kKeySlots> m_slots{};       // rebuilt from m_entries after every load
};

// The shell's key map (ShellState::keyMap) from a language folder: start-up and the editor.
void loadKeyMap(const std::u16string& folder);

}  // namespace shell
