// The key map's built-in tables: the default code of every entry, the fixed codes of the
// slots no entry sets and the slot names. Codes are KeyCode values, one row a line.

#include "shell/core/key_map.h"

namespace shell {

// Position alone ties a code to its entry: the trailing numbers are only comments, so a row added
// or dropped in the middle shifts every later entry without a compile error. A missing row leaves
// the last entry zero, while one too many fails to compile. Codes may repeat, as 0x00A9 does at
// entries 9 and 24 and 0x001A at 1 and 146, so a code can't be traced back to a single entry. The
// extern declaration in key_map.h gives this const array external linkage. Its constant
// initialisers fill it before any dynamic initialisation runs, so even a KeyMap built during
// start-up can copy it.
const std::array<uint16_t, kKeyMapEntries> kDefaultKeyMapEntries = {
    0x008E,  // 0
    0x001A,  // 1
    0x0082,  // 2
    0x009E,  // 3
    0x0014,  // 4
    0x00B6,  // 5
    0x00A0,  // 6
    0x00A1,  // 7
    0x0086,  // 8
    0x00A9,  // 9
    0x00A7,  // 10
    0x00A8,  // 11
    0x2012,  // 12
    0x102C,  // 13
    0x402C,  // 14
    0x102E,  // 15
    0x402E,  // 16
    0x0069,  // 17
    0x0006,  // 18
    0x0065,  // 19
    0x006B,  // 20
    0x0061,  // 21
    0x0072,  // 22
    0x0073,  // 23
    0x00A9,  // 24
    0x0015,  // 25
    0x0074,  // 26
    0x0010,  // 27
    0x0049,  // 28
    0x000F,  // 29
    0x0020,  // 30
    0x009D,  // 31
    0x0004,  // 32
    0x0009,  // 33
    0x000E,  // 34
    0x00B4,  // 35
    0x0004,  // 36
    0x002E,  // 37
    0x009D,  // 38
    0x0005,  // 39
    0x0009,  // 40
    0x00DF,  // 41
    0x00F6,  // 42
    0x0003,  // 43
    0x0007,  // 44
    0x0019,  // 45
    0x0006,  // 46
    0x00E0,  // 47
    0x0001,  // 48
    0x00E1,  // 49
    0x00DD,  // 50
    0x00E7,  // 51
    0x00DE,  // 52
    0x000B,  // 53
    0x00E2,  // 54
    0x00EC,  // 55
    0x000D,  // 56
    0x0016,  // 57
    0x00AA,  // 58
    0x00EE,  // 59
    0x0013,  // 60
    0x0011,  // 61
    0x000E,  // 62
    0x0008,  // 63
    0x00D7,  // 64
    0x009A,  // 65
    0x00AB,  // 66
    0x00A6,  // 67
    0x00D4,  // 68
    0x000C,  // 69
    0x001F,  // 70
    0x0077,  // 71
    0x0069,  // 72
    0x0020,  // 73
    0x00D4,  // 74
    0x00A6,  // 75
    0x0004,  // 76
    0x002E,  // 77
    0x00E0,  // 78
    0x0001,  // 79
    0x00E1,  // 80
    0x00DD,  // 81
    0x0082,  // 82
    0x009E,  // 83
    0x00DE,  // 84
    0x00E7,  // 85
    0x000C,  // 86
    0x001F,  // 87
    0x00ED,  // 88
    0x00B1,  // 89
    0x0080,  // 90
    0x001C,  // 91
    0x00F4,  // 92
    0x0039,  // 93
    0x0063,  // 94
    0x0075,  // 95
    0x0064,  // 96
    0x0053,  // 97
    0x003B,  // 98
    0x003C,  // 99
    0x002E,  // 100
    0x005F,  // 101
    0x002D,  // 102
    0x005C,  // 103
    0x0105,  // 104
    0x0085,  // 105
    0x00C9,  // 106
    0x004E,  // 107
    0x00EC,  // 108
    0x0041,  // 109
    0x00A7,  // 110
    0x0061,  // 111
    0x0027,  // 112
    0x0070,  // 113
    0x00A2,  // 114
    0x0043,  // 115
    0x0050,  // 116
    0x0033,  // 117
    0x0039,  // 118
    0x0042,  // 119
    0x005A,  // 120
    0x0017,  // 121
    0x004B,  // 122
    0x0057,  // 123
    0x00D6,  // 124
    0x0032,  // 125
    0x0011,  // 126
    0x0074,  // 127
    0x00CF,  // 128
    0x002C,  // 129
    0x0022,  // 130
    0x0085,  // 131
    0x00C9,  // 132
    0x0062,  // 133
    0x003E,  // 134
    0x006C,  // 135
    0x007C,  // 136
    0x0065,  // 137
    0x007A,  // 138
    0x0063,  // 139
    0x002D,  // 140
    0x0028,  // 141
    0x0003,  // 142
    0x0016,  // 143
    0x0018,  // 144
    0x000D,  // 145
    0x001A,  // 146
    0x00B5,  // 147
    0x0090,  // 148
    0x007A,  // 149
    0x000E,  // 150
    0x006D,  // 151
    0x006D,  // 152
    0x0066,  // 153
    0x0082,  // 154
    0x002E,  // 155
    0x009E,  // 156
    0x005F,  // 157
    0x0062,  // 158
    0x0074,  // 159
    0x00CF,  // 160
    0x1061,  // 161
    0x4061,  // 162
    0x006D,  // 163
    0x806C,  // 164
    0x0066,  // 165
    0x1020,  // 166
    0x0077,  // 167
    0x006B,  // 168
    0x0062,  // 169
    0x0069,  // 170
    0x00FA,  // 171
    0x00D6,  // 172
    0x00A2,  // 173
    0x0024,  // 174
    0x0023,  // 175
    0x0083,  // 176
    0x00AC,  // 177
    0x00DF,  // 178
    0x00A6,  // 179
    0x006C,  // 180
    0x006E,  // 181
    0x0077,  // 182
    0x004B,  // 183
    0x0064,  // 184
    0x0072,  // 185
    0x0068,  // 186
    0x0001,  // 187
    0x00F7,  // 188
    0x00FE,  // 189
    0x0007,  // 190
    0x0018,  // 191
};

// 0-79: the shell's fixed slots (1 and 2 are the menus' internal previous and next codes);
// 80-84: the tone generator's keys, which the applications compare directly; then the board
// games' keys.
const std::array<uint16_t, kFixedKeySlots> kFixedKeySlotCodes = {
    0x000A,  // 0
    0x0083,  // 1
    0x00AC,  // 2
    0x0085,  // 3
    0x0042,  // 4
    0x00C9,  // 5
    0x00B2,  // 6
    0x0063,  // 7
    0x1022,  // 8
    0x4022,  // 9
    0x106C,  // 10
    0x406C,  // 11
    0x8073,  // 12
    0x2000,  // 13
    0x00A6,  // 14
    0x0061,  // 15
    0x8000,  // 16
    0x004D,  // 17
    0x002E,  // 18
    0x005F,  // 19
    0x0050,  // 20
    0x004A,  // 21
    0x0042,  // 22
    0x0070,  // 23
    0x0046,  // 24
    0x0033,  // 25
    0x00CF,  // 26
    0x0010,  // 27
    0x0055,  // 28
    0x004C,  // 29
    0x0054,  // 30
    0x015B,  // 31
    0x015A,  // 32
    0x004E,  // 33
    0x0057,  // 34
    0x0023,  // 35
    0x00B5,  // 36
    0xFFFE,  // 37
    0x00FF,  // 38
    0x004D,  // 39
    0x0017,  // 40
    0x00DD,  // 41
    0x00E1,  // 42
    0x0010,  // 43
    0x00EC,  // 44
    0x1082,  // 45
    0x109E,  // 46
    0x0001,  // 47
    0x0003,  // 48
    0x0013,  // 49
    0x0006,  // 50
    0x0017,  // 51
    0x0084,  // 52
    0x00B8,  // 53
    0x806B,  // 54
    0x00B5,  // 55
    0x006C,  // 56
    0x0077,  // 57
    0x0061,  // 58
    0x002C,  // 59
    0x003C,  // 60
    0x003B,  // 61
    0x003E,  // 62
    0x0062,  // 63
    0x00EC,  // 64
    0x00DE,  // 65
    0x005F,  // 66
    0x002E,  // 67
    0x0070,  // 68
    0x00EC,  // 69
    0x00E7,  // 70
    0x008E,  // 71
    0x015B,  // 72
    0x0084,  // 73
    0x00EC,  // 74
    0x0036,  // 75
    0x0046,  // 76
    0x0070,  // 77
    0x0002,  // 78
    0x105F,  // 79
    0x403B,  // 80 kmToneLowerDown
    0x103B,  // 81 kmToneLowerUp
    0x803B,  // 82 kmToneSwitch
    0x4062,  // 83 kmToneUpperDown
    0x1062,  // 84 kmToneUpperUp
    0x00DE,  // kmUp (the page chords; the raw 0x1000 and 0x4000 act the same)
    0x00E7,  // kmDown
    0x0001,  // kmFirstColumn (the word chords)
    0x00E0,  // kmLastColumn
    0x00DD,  // kmFirstRow (the sentence chords)
    0x00E1,  // kmLastRow
    0x0077,  // kmRowInfo ('w')
    0x006B,  // kmColumnInfo ('k')
    0x0062,  // kmBoxInfo ('b')
    0x0073,  // kmCheckAll ('s')
};

// A row's position is not its slot number, so take the index from the slot member. For example, 80
// fixed codes precede that of kmToneLowerDown, yet only 15 rows stand between kmTeachColour and
// its row. The compiler doesn't compare the string with the enumerator beside it, so a rename has
// to change both. The size 161 is repeated in key_map.h and must change with the rows: too many
// fail to compile, too few leave trailing rows with a null name and slot value 0. Three names
// begin with KEY_ instead of km, so a search can't rely on the prefix. The inner braces are
// std::array's own member array.
const std::array<NamedKeySlot, 161> kNamedKeySlots = {{
    {"kmMenu", KeySlot::kmMenu},
    {"kmBack", KeySlot::kmBack},
    {"kmPrevious", KeySlot::kmPrevious},
    {"kmNext", KeySlot::kmNext},
    {"kmLongPress", KeySlot::kmLongPress},
    {"kmSpeedUp", KeySlot::kmSpeedUp},
    {"kmSpeedDown", KeySlot::kmSpeedDown},
    {"kmPitchUp", KeySlot::kmPitchUp},
    {"kmPitchDown", KeySlot::kmPitchDown},
    {"kmFmReturnCode", KeySlot::kmFmReturnCode},
    {"kmReader", KeySlot::kmReader},
    {"kmFreeSpace", KeySlot::kmFreeSpace},
    {"kmOpenBook", KeySlot::kmOpenBook},
    {"kmSelect", KeySlot::kmSelect},
    {"kmParent", KeySlot::kmParent},
    {"kmNewFolder", KeySlot::kmNewFolder},
    {"kmNewNote", KeySlot::kmNewNote},
    {"kmFinish", KeySlot::kmFinish},
    {"kmDelete", KeySlot::kmDelete},
    {"kmBackspace", KeySlot::kmBackspace},
    {"kmConfirm", KeySlot::kmConfirm},
    {"kmAdd", KeySlot::kmAdd},
    {"kmSelectionStart", KeySlot::kmSelectionStart},
    {"kmSelectionEnd", KeySlot::kmSelectionEnd},
    {"kmClear", KeySlot::kmClear},
    {"kmFind", KeySlot::kmFind},
    {"kmNextWord", KeySlot::kmNextWord},
    {"kmPreviousWord", KeySlot::kmPreviousWord},
    {"kmNextSentence", KeySlot::kmNextSentence},
    {"kmPreviousSentence", KeySlot::kmPreviousSentence},
    {"kmNextPage", KeySlot::kmNextPage},
    {"kmPreviousPage", KeySlot::kmPreviousPage},
    {"kmCurrentWord", KeySlot::kmCurrentWord},
    {"kmCurrentExpression", KeySlot::kmCurrentExpression},
    {"kmReadToEnd", KeySlot::kmReadToEnd},
    {"kmPlaySelection", KeySlot::kmPlaySelection},
    {"kmCopySelectionHere", KeySlot::kmCopySelectionHere},
    {"kmFindAgain", KeySlot::kmFindAgain},
    {"kmSaveAndReopen", KeySlot::kmSaveAndReopen},
    {"kmCalibrateColours", KeySlot::kmCalibrateColours},
    {"kmLeaveAlt", KeySlot::kmLeaveAlt},
    {"kmCapitalsAnnouncement", KeySlot::kmCapitalsAnnouncement},
    {"kmPunctuationLevel", KeySlot::kmPunctuationLevel},
    {"kmFirst", KeySlot::kmFirst},
    {"kmLast", KeySlot::kmLast},
    {"kmNewBookmark", KeySlot::kmNewBookmark},
    {"kmDocSayPosition", KeySlot::kmDocSayPosition},
    {"kmPauseResume", KeySlot::kmPauseResume},
    {"kmNextBookmark", KeySlot::kmNextBookmark},
    {"kmPreviousBookmark", KeySlot::kmPreviousBookmark},
    {"kmDeleteBookmark", KeySlot::kmDeleteBookmark},
    {"kmDocBackToPrevious", KeySlot::kmDocBackToPrevious},
    {"kmReaderNextWord", KeySlot::kmReaderNextWord},
    {"kmReaderPreviousWord", KeySlot::kmReaderPreviousWord},
    {"kmReaderNextSentence", KeySlot::kmReaderNextSentence},
    {"kmReaderPreviousSentence", KeySlot::kmReaderPreviousSentence},
    {"kmReaderPrevious", KeySlot::kmReaderPrevious},
    {"kmReaderNext", KeySlot::kmReaderNext},
    {"kmReaderPreviousPage", KeySlot::kmReaderPreviousPage},
    {"kmReaderNextPage", KeySlot::kmReaderNextPage},
    {"kmReaderBegin", KeySlot::kmReaderBegin},
    {"kmReaderEnd", KeySlot::kmReaderEnd},
    {"kmReadAll", KeySlot::kmReadAll},
    {"kmHelp", KeySlot::kmHelp},
    {"kmEntryInfo", KeySlot::kmEntryInfo},
    {"kmGoToPage", KeySlot::kmGoToPage},
    {"kmHeadingLevelDown", KeySlot::kmHeadingLevelDown},
    {"kmHeadingLevelUp", KeySlot::kmHeadingLevelUp},
    {"kmPreviousHeadingAtLevel", KeySlot::kmPreviousHeadingAtLevel},
    {"kmNextHeadingAtLevel", KeySlot::kmNextHeadingAtLevel},
    {"kmCurrentHeading", KeySlot::kmCurrentHeading},
    {"kmPreviousHeading", KeySlot::kmPreviousHeading},
    {"kmNextHeading", KeySlot::kmNextHeading},
    {"kmFirstHeading", KeySlot::kmFirstHeading},
    {"kmLastHeading", KeySlot::kmLastHeading},
    {"kmGoToHeading", KeySlot::kmGoToHeading},
    {"kmHeadingInfo", KeySlot::kmHeadingInfo},
    {"kmRewindStepDown", KeySlot::kmRewindStepDown},
    {"kmRewindStepUp", KeySlot::kmRewindStepUp},
    {"kmRewindBackward", KeySlot::kmRewindBackward},
    {"kmRewindForward", KeySlot::kmRewindForward},
    {"kmMarkPosition", KeySlot::kmMarkPosition},
    {"kmReturnToMarkedPosition", KeySlot::kmReturnToMarkedPosition},
    {"kmGoToTime", KeySlot::kmGoToTime},
    {"kmGoToPercent", KeySlot::kmGoToPercent},
    {"kmTimeInfo", KeySlot::kmTimeInfo},
    {"kmStructureInfo", KeySlot::kmStructureInfo},
    {"kmGoToBookmark", KeySlot::kmGoToBookmark},
    {"kmNearestBookmarkInfo", KeySlot::kmNearestBookmarkInfo},
    {"kmNewLabelledBookmark", KeySlot::kmNewLabelledBookmark},
    {"kmSetHighlightEnd", KeySlot::kmSetHighlightEnd},
    {"kmBookmarkNote", KeySlot::kmBookmarkNote},
    {"kmBookmarkClip", KeySlot::kmBookmarkClip},
    {"kmBookTitle", KeySlot::kmBookTitle},
    {"kmCloseBook", KeySlot::kmCloseBook},
    {"kmChangePlayingMode", KeySlot::kmChangePlayingMode},
    {"kmBookmarksAnnouncement", KeySlot::kmBookmarksAnnouncement},
    {"kmPreviousFiveSentences", KeySlot::kmPreviousFiveSentences},
    {"kmNextFiveSentences", KeySlot::kmNextFiveSentences},
    {"kmPreviousParagraph", KeySlot::kmPreviousParagraph},
    {"kmNextParagraph", KeySlot::kmNextParagraph},
    {"kmPreviousFiveParagraphs", KeySlot::kmPreviousFiveParagraphs},
    {"kmNextFiveParagraphs", KeySlot::kmNextFiveParagraphs},
    {"kmPreviousBookmarkAny", KeySlot::kmPreviousBookmarkAny},
    {"kmNextBookmarkAny", KeySlot::kmNextBookmarkAny},
    {"kmEditBookmark", KeySlot::kmEditBookmark},
    {"kmBrowseBookmarks", KeySlot::kmBrowseBookmarks},
    {"kmCopy", KeySlot::kmCopy},
    {"kmPaste", KeySlot::kmPaste},
    {"kmCut", KeySlot::kmCut},
    {"kmReviewMarks", KeySlot::kmReviewMarks},
    {"kmPower", KeySlot::kmPower},
    {"kmRename", KeySlot::kmRename},
    {"kmNextReadingVoice", KeySlot::kmNextReadingVoice},
    {"kmNewBookmarkList", KeySlot::kmNewBookmarkList},
    {"kmBrowseBookmarkLists", KeySlot::kmBrowseBookmarkLists},
    {"kmYes", KeySlot::kmYes},
    {"kmUndoEdit", KeySlot::kmUndoEdit},
    {"kmVolumeUp", KeySlot::kmVolumeUp},
    {"kmVolumeDown", KeySlot::kmVolumeDown},
    {"kmLockToggle", KeySlot::kmLockToggle},
    {"kmCapitalSign", KeySlot::kmCapitalSign},
    {"kmNumberSign", KeySlot::kmNumberSign},
    {"kmMark", KeySlot::kmMark},
    {"kmAddPlace", KeySlot::kmAddPlace},
    {"kmFmItem11", KeySlot::kmFmItem11},
    {"kmMarkAll", KeySlot::kmMarkAll},
    {"kmFindFolder", KeySlot::kmFindFolder},
    {"kmCutSelection", KeySlot::kmCutSelection},
    {"kmTeachColour", KeySlot::kmTeachColour},
    {"KEY_PREVIOUS", KeySlot::KEY_PREVIOUS},
    {"KEY_NEXT", KeySlot::KEY_NEXT},
    {"kmReset", KeySlot::kmReset},
    {"kmFineUp", KeySlot::kmFineUp},
    {"kmFineDown", KeySlot::kmFineDown},
    {"kmSleep", KeySlot::kmSleep},
    {"kmKeyLock", KeySlot::kmKeyLock},
    {"KEY_PAUSE", KeySlot::KEY_PAUSE},
    {"kmLoopSelection", KeySlot::kmLoopSelection},
    {"kmPlayerA", KeySlot::kmPlayerA},
    {"kmPlayerB", KeySlot::kmPlayerB},
    {"kmPlayToNextMark", KeySlot::kmPlayToNextMark},
    {"kmCaseMode", KeySlot::kmCaseMode},
    {"kmDigitMode", KeySlot::kmDigitMode},
    {"kmKeyHold", KeySlot::kmKeyHold},
    {"kmToneLowerDown", KeySlot::kmToneLowerDown},
    {"kmToneLowerUp", KeySlot::kmToneLowerUp},
    {"kmToneSwitch", KeySlot::kmToneSwitch},
    {"kmToneUpperDown", KeySlot::kmToneUpperDown},
    {"kmToneUpperUp", KeySlot::kmToneUpperUp},
    {"kmToggle", KeySlot::kmToggle},
    {"kmUp", KeySlot::kmUp},
    {"kmDown", KeySlot::kmDown},
    {"kmFirstColumn", KeySlot::kmFirstColumn},
    {"kmLastColumn", KeySlot::kmLastColumn},
    {"kmFirstRow", KeySlot::kmFirstRow},
    {"kmLastRow", KeySlot::kmLastRow},
    {"kmRowInfo", KeySlot::kmRowInfo},
    {"kmColumnInfo", KeySlot::kmColumnInfo},
    {"kmBoxInfo", KeySlot::kmBoxInfo},
    {"kmCheckAll", KeySlot::kmCheckAll},
}};

}  // namespace shell
