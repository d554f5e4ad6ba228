// The key map: built-in slots, short_keys.vdl read by its rules (through the file and over
// bytes alike), slots rebuilt after every load, successive loads over each other.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "shell/core/shell_state.h"
#include "shell/core/key_map.h"
#include "tests/support/temp_device_root.h"

namespace {

using shell::KeyMap;
using shell::KeySlot;

// The same folder twice: the device path that load() takes, and the path under the temporary root
// that writeFile() takes. Change them together. If they differ, the test file lands where load()
// doesn't look, and the map keeps its built-in codes. The host form needs its closing slash
// because the tests append the file name directly.
constexpr const char16_t* kFolder = u"\\FlashDisk\\Vondrel\\Languages\\Polish\\";
constexpr const char* kHostFolder = "FlashDisk/Vondrel/Languages/Polish/";

// Looks a slot up by its text name, so that the expectation tables can be plain name and code
// pairs. The search is linear over kNamedKeySlots and the first match wins. Inside the loop,
// `named` is the table record and hides the function.
uint16_t named(const KeyMap& map, const std::string& name) {
    for (const auto& named : shell::kNamedKeySlots)
        if (name == named.name)
            return map.slot(named.slot);
    // A misspelt name fails the test even where the expected code is 0, as in the case of the cut
    // entry. The failure is non-fatal, so the caller goes on to its remaining names.
    ADD_FAILURE() << "no slot named " << name;
    return 0;
}

// Builds the text of a key file, one entry per code in index order: {0x0101, 0x0102} gives
// "#0101\r\n#0102\r\n". The position in the vector is the entry number, so changing entry 40 means
// writing entries 0 to 39 before it.
std::string entries(const std::vector<uint16_t>& codes, const char* separator = "\r\n") {
    std::string text;
    // An entry takes six bytes: '#', four digits and the closing NUL. A uint16_t never needs more
    // than four hex digits.
    char entry[8];
    for (uint16_t code : codes) {
        // The digits must be upper case, since the reader counts a lower-case one as 0.
        std::snprintf(entry, sizeof entry, "#%04X", code);
        text += entry;
        text += separator;
    }
    return text;
}

TEST(KeyMap, WithoutAFileEverySlotHoldsItsBuiltInCode) {
    // Nothing is written under this root, so the load below finds no short_keys.vdl.
    test::TempDeviceRoot root;
    KeyMap map;
    map.load(kFolder);
    const std::map<std::string, uint16_t> shellSlots = {
        {"kmNext", 0x009E},      {"kmLongPress", 0x2012}, {"kmPower", 0x001A},
        {"kmBack", 0x001A},      {"kmPrevious", 0x0082},  {"KEY_PREVIOUS", 131},
        {"KEY_NEXT", 172},       {"KEY_PAUSE", 0x8000},   {"kmCaseMode", 0x1082},
        {"kmDigitMode", 0x109E}, {"kmKeyHold", 0x105F},
    };
    for (const auto& [name, code] : shellSlots)
        EXPECT_EQ(code, named(map, name)) << name;
    // The applications' slots with their documented defaults; entry 40's second slot takes
    // entry 40's code, as after every load.
    const std::map<std::string, uint16_t> applicationSlots = {
        {"kmMenu", 0x008E},
        {"kmBack", 0x001A},
        {"kmPrevious", 0x0082},
        {"kmNext", 0x009E},
        {"kmLongPress", 0x2012},
        {"kmSpeedUp", 0x102C},
        {"kmSpeedDown", 0x402C},
        {"kmPitchUp", 0x102E},
        {"kmPitchDown", 0x402E},
        {"kmFmReturnCode", 0x0065},
        {"kmReader", 0x0010},
        {"kmFreeSpace", 0x0049},
        {"kmOpenBook", 0x000F},
        {"kmSelect", 0x0020},
        {"kmParent", 0x009D},
        {"kmNewFolder", 0x0009},
        {"kmNewNote", 0x000E},
        {"kmFinish", 0x00B4},
        {"kmDelete", 0x0004},
        {"kmBackspace", 0x009D},
        {"kmConfirm", 0x0005},
        {"kmAdd", 0x0009},
        {"kmTeachColour", 0x0009},
        {"kmSelectionStart", 0x00DF},
        {"kmSelectionEnd", 0x00F6},
        {"kmClear", 0x0019},
        {"kmFind", 0x0006},
        {"kmNextWord", 0x00E0},
        {"kmPreviousWord", 0x0001},
        {"kmNextSentence", 0x00E1},
        {"kmPreviousSentence", 0x00DD},
        {"kmNextPage", 0x00E7},
        {"kmPreviousPage", 0x00DE},
        {"kmCurrentWord", 0x000B},
        {"kmCurrentExpression", 0x00E2},
        {"kmReadToEnd", 0x00EC},
        {"kmPlaySelection", 0x000D},
        {"kmCopySelectionHere", 0x0016},
        {"kmFindAgain", 0x00AA},
        {"kmSaveAndReopen", 0x0013},
        {"kmCalibrateColours", 0x0011},
        {"kmLeaveAlt", 0x000E},
        {"kmCapitalsAnnouncement", 0x00D7},
        {"kmPunctuationLevel", 0x00AB},
        {"kmFirst", 0x000C},
        {"kmLast", 0x001F},
        {"kmNewBookmark", 0x0077},
        {"kmDocSayPosition", 0x0069},
        {"kmPauseResume", 0x0020},
        {"kmNextBookmark", 0x00D4},
        {"kmPreviousBookmark", 0x00A6},
        {"kmDeleteBookmark", 0x0004},
        {"kmDocBackToPrevious", 0x002E},
        {"kmReaderNextWord", 0x00E0},
        {"kmReaderPreviousWord", 0x0001},
        {"kmReaderNextSentence", 0x00E1},
        {"kmReaderPreviousSentence", 0x00DD},
        {"kmReaderPrevious", 0x0082},
        {"kmReaderNext", 0x009E},
        {"kmReaderPreviousPage", 0x00DE},
        {"kmReaderNextPage", 0x00E7},
        {"kmReaderBegin", 0x000C},
        {"kmReaderEnd", 0x001F},
        {"kmReadAll", 0x00ED},
        {"kmHelp", 0x001C},
        {"kmEntryInfo", 0x0039},
        {"kmGoToPage", 0x0053},
        {"kmHeadingLevelDown", 0x003B},
        {"kmHeadingLevelUp", 0x003C},
        {"kmPreviousHeadingAtLevel", 0x002E},
        {"kmNextHeadingAtLevel", 0x005F},
        {"kmCurrentHeading", 0x002D},
        {"kmPreviousHeading", 0x005C},
        {"kmNextHeading", 0x0105},
        {"kmFirstHeading", 0x0085},
        {"kmLastHeading", 0x00C9},
        {"kmGoToHeading", 0x004E},
        {"kmHeadingInfo", 0x00EC},
        {"kmRewindStepDown", 0x0041},
        {"kmRewindStepUp", 0x00A7},
        {"kmRewindBackward", 0x0061},
        {"kmRewindForward", 0x0027},
        {"kmMarkPosition", 0x0070},
        {"kmReturnToMarkedPosition", 0x00A2},
        {"kmGoToTime", 0x0043},
        {"kmGoToPercent", 0x0050},
        {"kmTimeInfo", 0x0033},
        {"kmStructureInfo", 0x0039},
        {"kmGoToBookmark", 0x0042},
        {"kmNearestBookmarkInfo", 0x005A},
        {"kmNewLabelledBookmark", 0x0017},
        {"kmSetHighlightEnd", 0x004B},
        {"kmBookmarkNote", 0x0057},
        {"kmBookmarkClip", 0x00D6},
        {"kmBookTitle", 0x0032},
        {"kmCloseBook", 0x0011},
        {"kmChangePlayingMode", 0x0074},
        {"kmBookmarksAnnouncement", 0x00CF},
        {"kmPreviousFiveSentences", 0x002C},
        {"kmNextFiveSentences", 0x0022},
        {"kmPreviousParagraph", 0x0085},
        {"kmNextParagraph", 0x00C9},
        {"kmPreviousFiveParagraphs", 0x0062},
        {"kmNextFiveParagraphs", 0x003E},
        {"kmPreviousBookmarkAny", 0x006C},
        {"kmNextBookmarkAny", 0x007C},
        {"kmEditBookmark", 0x0065},
        {"kmBrowseBookmarks", 0x007A},
        {"kmCopy", 0x0003},
        {"kmPaste", 0x0016},
        {"kmCut", 0x0018},
        {"kmReviewMarks", 0x000D},
        {"kmRename", 0x00B5},
        {"kmNextReadingVoice", 0x0090},
        {"kmNewBookmarkList", 0x000E},
        {"kmBrowseBookmarkLists", 0x006D},
        {"kmYes", 0x0074},
        {"kmUndoEdit", 0x00CF},
        {"kmVolumeUp", 0x1061},
        {"kmVolumeDown", 0x4061},
        {"kmLockToggle", 0x1020},
        {"kmCapitalSign", 0x0024},
        {"kmNumberSign", 0x0023},
        {"kmMark", 0x00DF},
        {"kmAddPlace", 0x00A6},
        {"kmFmItem11", 0x006C},
        {"kmMarkAll", 0x0001},
        {"kmFindFolder", 0x0007},
        {"kmCutSelection", 0x0018},
        {"kmFineDown", 0x4022},
        {"kmFineUp", 0x1022},
        {"kmKeyLock", 0x0061},
        {"kmLoopSelection", 0x004D},
        {"kmPlayToNextMark", 0x00EC},
        {"kmPlayerA", 0x002E},
        {"kmPlayerB", 0x005F},
        {"kmReset", 0x0063},
        {"kmSleep", 0x2000},
        {"kmToneLowerDown", 0x403B},
        {"kmToneLowerUp", 0x103B},
        {"kmToneSwitch", 0x803B},
        {"kmToneUpperDown", 0x4062},
        {"kmToneUpperUp", 0x1062},
        {"kmToggle", 0x0070},
        {"kmUp", 0x00DE},
        {"kmDown", 0x00E7},
        {"kmFirstColumn", 0x0001},
        {"kmLastColumn", 0x00E0},
        {"kmFirstRow", 0x00DD},
        {"kmLastRow", 0x00E1},
        {"kmRowInfo", 0x0077},
        {"kmColumnInfo", 0x006B},
        {"kmBoxInfo", 0x0062},
        {"kmCheckAll", 0x0073},
    };
    for (const auto& [name, code] : applicationSlots)
        EXPECT_EQ(code, named(map, name)) << name;
    // The lookups above only cover the names listed there. This count also catches a slot that was
    // added to or removed from the table.
    EXPECT_EQ(161u, shell::kNamedKeySlots.size());
    // Compares the entries themselves, including those that fill no slot and so can't show up in
    // the checks by name.
    for (int k = 0; k < shell::kKeyMapEntries; ++k)
        EXPECT_EQ(shell::kDefaultKeyMapEntries[static_cast<std::size_t>(k)], map.entry(k)) << k;
    // A newly constructed map must already have its slots built from the entries, or it would
    // differ here from one that has been through load().
    EXPECT_EQ(map.slots(), KeyMap().slots()) << "a load without a file changes nothing";
}

// One key file and what a fresh map must hold after reading it. The content is a std::string
// because some cases contain NUL bytes, which a plain C string would cut short.
struct LoadCase {
    const char* label;
    std::string file;
    std::map<int, uint16_t> entries;        // entries the file sets (others keep defaults)
    std::map<std::string, uint16_t> slots;  // named slots to check
};

std::vector<LoadCase> loadCases() {
    // Every code differs and carries its own index, 0x1000 + k, so an entry that is skipped or
    // shifted shows at once. Entry 191, the last one read, holds 0x10BF; the eight after it must
    // leave no trace.
    std::vector<uint16_t> twoHundred;
    for (int k = 0; k < 200; ++k)
        twoHundred.push_back(static_cast<uint16_t>(0x1000 + k));
    std::map<int, uint16_t> first192;
    for (int k = 0; k < 192; ++k)
        first192[k] = static_cast<uint16_t>(0x1000 + k);
    // Worked values: "#1G2f" reads as the digits 1, 0, 2, 0, giving 0x1020. "#0071#00" still sets
    // entry 1, to 0x0000, so kmBack loses its built-in 0x001A. In the digit case the NUL is the
    // second of four digits: 0, 0, 1, 2 gives 0x0012. Its literal is split in two because "\012"
    // would be a single octal escape. The explicit lengths, 11 and 10, count the NUL and keep
    // std::string from stopping at it.
    return {
        {"second entry is kmBack",
         "#008E\r\n#0071\r\n",
         {{0, 0x008E}, {1, 0x0071}},
         {{"kmBack", 0x0071}, {"kmMenu", 0x008E}}},
        {"second entry 001A", "#008E#001A", {{1, 0x001A}}, {{"kmBack", 26}}},
        {"lower-case digit counts 0", "#00a5\r\n", {{0, 0x0005}}, {{"kmMenu", 0x0005}}},
        {"any non-digit counts 0", "#1G2f\n", {{0, 0x1020}}, {}},
        {"text between entries skipped",
         "; menu\r\nx #0123 comment\t#4567",
         {{0, 0x0123}, {1, 0x4567}},
         {}},
        {"200 entries: 192 read",
         entries(twoHundred),
         first192,
         {{"kmPower", 0x1000 + 146}, {"kmCutSelection", 0x1000 + 191}}},
        {"NUL between entries ends the file",
         std::string("#0071\0#0072", 11),
         {{0, 0x0071}},
         {{"kmBack", 0x001A}}},
        {"NUL in a digit takes its place",
         std::string("#0\0"
                     "12#0033",
                     10),
         {{0, 0x0012}, {1, 0x0033}},
         {}},
        {"entry cut by the end", "#0071#00", {{0, 0x0071}, {1, 0x0000}}, {{"kmBack", 0}}},
        {"empty file", "", {}, {{"kmNext", 0x009E}}},
        {"only garbage", "\xFF\xFE\x01garbage\r\n", {}, {{"kmNext", 0x009E}}},
    };
}

// Checks every entry, not only those the case lists: an index missing from c.entries must still
// hold its default. This holds only for a map that has had a single load, because later loads keep
// what earlier ones set.
void expectLoaded(const KeyMap& map, const LoadCase& c) {
    for (int k = 0; k < shell::kKeyMapEntries; ++k) {
        const auto set = c.entries.find(k);
        const uint16_t expected =
            set != c.entries.end() ? set->second : shell::kDefaultKeyMapEntries[k];
        EXPECT_EQ(expected, map.entry(k)) << c.label << ": entry " << k;
    }
    for (const auto& [name, code] : c.slots)
        EXPECT_EQ(code, named(map, name)) << c.label << ": " << name;
}

TEST(KeyMap, ReadsShortKeysByItsRules) {
    for (const LoadCase& c : loadCases()) {
        // A new root and new maps for each case, so neither a file nor entries from the case
        // before can carry over.
        test::TempDeviceRoot root;
        root.writeFile(std::string(kHostFolder) + "short_keys.vdl", c.file);
        KeyMap fromFile;
        fromFile.load(kFolder);
        expectLoaded(fromFile, c);
        KeyMap fromBytes;
        // The size is passed separately because the content may contain NULs, and the reader
        // itself has to decide what they mean.
        fromBytes.loadFromBytes(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size());
        EXPECT_EQ(fromFile.slots(), fromBytes.slots()) << c.label;
    }
}

TEST(KeyMap, SlotsFollowTheirEntries) {
    test::TempDeviceRoot root;
    // Copies default entries 0 to 40; the end of the range is exclusive, so 41 makes codes[40] the
    // last element. With the defaults written back unchanged, only the codes altered below can
    // make a difference.
    std::vector<uint16_t> codes(shell::kDefaultKeyMapEntries.begin(),
                                shell::kDefaultKeyMapEntries.begin() + 41);
    // Entries 10 and 11 are read but fill no slot.
    codes[10] = 0x0ABC;
    codes[11] = 0x0DEF;
    root.writeFile(std::string(kHostFolder) + "short_keys.vdl", entries(codes));
    KeyMap map;
    map.load(kFolder);
    EXPECT_EQ(0x0ABC, map.entry(10));
    EXPECT_EQ(0x0DEF, map.entry(11));
    // Entries 10 and 11 have changed, yet all the slots still equal the built-in ones.
    EXPECT_EQ(KeyMap().slots(), map.slots());

    // Entry 40 fills kmAdd and kmTeachColour alike.
    codes[40] = 0x0123;
    // Replaces the file and loads it into the same map, so the slots must be rebuilt on a second
    // load too.
    root.writeFile(std::string(kHostFolder) + "short_keys.vdl", entries(codes));
    map.load(kFolder);
    EXPECT_EQ(0x0123, map.slot(KeySlot::kmAdd));
    EXPECT_EQ(0x0123, map.slot(KeySlot::kmTeachColour));
    // Counts the slots that differ from the built-in ones. Exactly two may: kmAdd and
    // kmTeachColour, both 0x0009 before and 0x0123 now. A third would mean that entry 40 reaches a
    // slot it shouldn't.
    std::size_t changed = 0;
    for (std::size_t i = 0; i < map.slots().size(); ++i)
        changed += map.slots()[i] != KeyMap().slots()[i];
    EXPECT_EQ(2u, changed);
}

// Loads pile up entry by entry. A sets entries 0 to 2 and B only entry 0, which leaves 0x0201,
// 0x0102, 0x0103.
TEST(KeyMap, LaterLoadsGoOverEarlierOnes) {
    test::TempDeviceRoot root;
    root.writeFile("FlashDisk/A/short_keys.vdl", entries({0x0101, 0x0102, 0x0103}));
    root.writeFile("FlashDisk/B/short_keys.vdl", entries({0x0201}));
    // This must be a reference: loadKeyMap() takes only a folder and changes the shared shell
    // state, so a copy would never show the loads.
    KeyMap& map = shell::shellState().keyMap;
    shell::loadKeyMap(u"\\FlashDisk\\A\\");
    shell::loadKeyMap(u"\\FlashDisk\\B\\");
    EXPECT_EQ(0x0201, map.slot(KeySlot::kmMenu));
    EXPECT_EQ(0x0102, map.slot(KeySlot::kmBack)) << "a shorter file keeps the earlier entries";
    EXPECT_EQ(0x0103, map.slot(KeySlot::kmPrevious));
    // A folder without the file, a folder given as a file and an over-long path change nothing.
    const auto before = map.slots();
    for (const std::u16string& folder :
         {std::u16string(u"\\FlashDisk\\C\\"), std::u16string(u"\\FlashDisk\\A\\short_keys.vdl\\"),
          std::u16string(u"\\FlashDisk\\") + std::u16string(300, u'x') + u"\\"}) {
        shell::loadKeyMap(folder);
        EXPECT_EQ(before, map.slots());
    }
    // Here the path of the key file exists but is a directory, unlike the cases above, where it
    // can't be reached at all.
    root.makeFolder("FlashDisk/D/short_keys.vdl");
    shell::loadKeyMap(u"\\FlashDisk\\D\\");
    EXPECT_EQ(before, map.slots()) << "a folder named short_keys.vdl";
    // Puts the shared map back to its built-in state for other tests in the same process. The
    // checks above are all non-fatal, so a failed one doesn't skip this line.
    map = KeyMap();
}

}  // namespace
