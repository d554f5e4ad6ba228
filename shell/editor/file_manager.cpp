// runFileManager: the key loop, navigation over folders and the six roots, the letter filter,
// the sort chooser and the menu. Operations and opening are file_manager_actions.cpp and
// file_manager_open.cpp.

#include "shell/editor/file_manager.h"

#include <algorithm>
#include <array>

#include <VStrings>

#include "shell/core/app_keys.h"
#include "shell/core/char_classes.h"
#include "shell/core/global_keys.h"
#include "shell/core/help_and_files.h"
#include "shell/core/key_reading.h"
#include "shell/core/message_lines.h"
#include "shell/core/places.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/storage_roots.h"
#include "shell/editor/file_manager_run.h"
#include "shell/editor/file_paths.h"
#include "shell/editor/file_questions.h"
#include "shell/editor/free_space.h"
#include "shell/editor/marked_entries.h"

namespace shell {

namespace {

// A run is a loop: say the current entry, read a key, let the global keys and the menu take it,
// and give the rest to dispatchKey, which tries navigation, then operations, then the letter
// filter. The list, cursor and modes live in FileManagerRun, but the folder and the file name are
// kept in the shared Parameters, where the caller finds them afterwards. After each dispatched key
// that leaves the run inside a folder the list is read again, so a pointer from current() must not
// be kept across a relist. The run lasts until something calls finish, and its result is what
// runFileManager returns.
constexpr char16_t kNotesFolder[] = u"\\Flashdisk\\Notes\\";
constexpr char16_t kAllNames[] = u"*.*";
constexpr int kMenuItems = 20;
constexpr int kMarkedMessage = 353;
constexpr int kFolderWord = 31;
constexpr int kEmptyFolderMessage = 32;
constexpr int kCountMessage = 232;
constexpr int kSourceTakenMessage = 20;
constexpr int kBackFromHelpMessage = 770;
constexpr int kFirstSortMessage = 305;
constexpr int kPlaceAddedMessage = 494;
constexpr int kPlaceNotAddedMessage = 495;
constexpr int kFilterAllKey = 42;  // '*': the whole list again
constexpr uint16_t kRawNextKey = 0x4000;
constexpr uint16_t kRawPreviousKey = 0x1000;
constexpr uint16_t kRawOpenBookKey = 0x8000;
// Filters shorter than this are accepted, and an entry's extension is compared by at most this
// many characters. A longer extension therefore stays longer than any accepted filter and cannot
// match by being cut.
constexpr std::size_t kMaxExtension = 10;

// The key each menu item gives; item 3 gives the '*' of the full list.
constexpr std::array<int, kMenuItems> kMenuSlots = {
    static_cast<int>(KeySlot::kmBackspace), static_cast<int>(KeySlot::kmHeadingLevelDown),
    static_cast<int>(KeySlot::kmAdd),       -1,
    static_cast<int>(KeySlot::kmDelete),    static_cast<int>(KeySlot::kmPaste),
    static_cast<int>(KeySlot::kmMark),      static_cast<int>(KeySlot::kmMarkAll),
    static_cast<int>(KeySlot::kmCut),       static_cast<int>(KeySlot::kmReviewMarks),
    static_cast<int>(KeySlot::kmRename),    static_cast<int>(KeySlot::kmFmItem11),
    static_cast<int>(KeySlot::kmLongPress), static_cast<int>(KeySlot::kmOpenBook),
    static_cast<int>(KeySlot::kmConfirm),   static_cast<int>(KeySlot::kmEntryInfo),
    static_cast<int>(KeySlot::kmFreeSpace), static_cast<int>(KeySlot::kmFindFolder),
    static_cast<int>(KeySlot::kmFind),      static_cast<int>(KeySlot::kmHelp),
};

// Starts on the last item so that the step made by opening the menu wraps to item 0: (19 + 1) %
// 20. It is not reset when the menu closes, so a later opening in the same run goes on with the
// item after the last one heard.
int g_menuIndex = kMenuItems - 1;

int slotKey(KeySlot slot) {
    return shellState().keyMap.slot(slot);
}

std::u16string lowerCase(std::u16string text) {
    for (char16_t& c : text)
        c = foldCase(c);
    return text;
}

bool hasWildcard(const std::u16string& name) {
    return name.find_first_of(u"*?") != std::u16string::npos;
}

// A missing fv_isOpen counts as no open book, which leaves the raw step keys to the file list.
bool bookOpen() {
    const auto isOpen = shellState().boundFunctions.bookPlayer.fv_isOpen;
    return isOpen != nullptr && isOpen() != 0;
}

// Outside selection mode each entry matches. The index is not checked here, so callers must rule
// out an empty list first.
bool entryMatches(const FileManagerRun& run, int index) {
    const ListedEntry& entry = run.entries[static_cast<std::size_t>(index)];
    return !run.selection || matchesExtensionFilter(run.extension, entry.name, entry.attributes);
}

// The matching entry from `from` stepping by `step`; -1 when none.
int matchingFrom(const FileManagerRun& run, int from, int step) {
    // A start outside the list ends the loop at once and gives -1, so callers may pass cursor +
    // step or size - 1 unchecked. The step must not be 0, or an entry that does not match would be
    // tested forever.
    for (int i = from; i >= 0 && i < static_cast<int>(run.entries.size()); i += step)
        if (entryMatches(run, i))
            return i;
    return -1;
}

void stepCursor(FileManagerRun& run, int step) {
    if (run.entries.empty())
        return;
    // There is no wrapping here, unlike stepRoot: past the last match the cursor stays and the
    // same entry is said again.
    const int next = matchingFrom(run, run.cursor + step, step);
    if (next >= 0)
        run.cursor = next;
}

// In selection mode a cursor on a file of another kind moves to the nearest one that matches.
void settleCursor(FileManagerRun& run) {
    if (run.entries.empty() || entryMatches(run, run.cursor))
        return;
    // Forward goes first and backward only when nothing follows: with the cursor on 2 and matches
    // at 0 and 5, it lands on 5. With no match at all the cursor stays on a file that must not be
    // offered, which is why sayEntry and selectKey test entryMatches again.
    int found = matchingFrom(run, run.cursor, 1);
    if (found < 0)
        found = matchingFrom(run, run.cursor, -1);
    if (found >= 0)
        run.cursor = found;
}

// Cuts only extensions of three or four characters, and only when something is left before the
// point: "note.txt" gives "note", "page.html" gives "page", while ".txt" and "a.b" stay whole.
std::u16string nameWithoutExtension(const std::u16string& name) {
    const std::size_t n = name.size();
    if (n > 4 && name[n - 4] == u'.')
        return name.substr(0, n - 4);
    if (n > 5 && name[n - 5] == u'.')
        return name.substr(0, n - 5);
    return name;
}

// Besides speaking, this keeps currentFileName in step with the cursor, with "*.*" standing for no
// single file while the roots are shown.
void sayEntry(FileManagerRun& run) {
    Parameters& p = shellState().parameters;
    if (run.rootsMode) {
        setPathField(p.currentFileName, kAllNames);
        speakTextWithCharNames(storageRoots()[static_cast<std::size_t>(run.rootIndex)]);
        return;
    }
    const ListedEntry* entry = run.current();
    if (entry == nullptr || (run.selection && !entryMatches(run, run.cursor))) {
        saySystemMessage(kEmptyFolderMessage);
        // A letter that no name begins with leaves an empty list. With the filter dropped here,
        // the relist after the next key brings the whole folder back.
        if (!run.selection)
            run.pattern = u"**";
        return;
    }
    setPathField(p.currentFileName, entry->name);
    std::u16string text;
    if (markedEntries().contains(run.currentPath()))
        text = systemMessageText(kMarkedMessage) + u' ';
    text += run.selection ? nameWithoutExtension(entry->name) : entry->name;
    if (isFolderEntry(*entry))
        text += u' ' + systemMessageText(kFolderWord);
    // Gives the place in the list, so cursor 2 of 12 entries is said as 3 and 12 with message 232
    // between them, less its last character. Selection mode leaves it out because entries then
    // also holds files that the cursor passes over.
    if (!run.selection) {
        std::u16string of = systemMessageText(kCountMessage);
        if (!of.empty())
            of.pop_back();
        text += u' ' + numberToTcs(run.cursor + 1) + u' ' + of + u' ' +
                numberToTcs(static_cast<long long>(run.entries.size()));
    }
    speakTextWithCharNames(text.c_str());
}

// A folder on none of the roots' drives gives 0, so the result can index storageRoots() without a
// check.
int rootIndexOf(const std::u16string& folder) {
    const auto& roots = storageRoots();
    for (int i = 0; i < kStorageRootCount; ++i)
        if (onSameDrive(folder, roots[static_cast<std::size_t>(i)]))
            return i;
    return 0;
}

// The list is emptied as well, so no entry of the folder just left remains while the roots are
// shown. enterFolder is the way back out of this mode.
void enterRoots(FileManagerRun& run, int index) {
    run.rootsMode = true;
    run.rootIndex = index;
    run.entries.clear();
    selectRootFolder(index);
}

void stepRoot(FileManagerRun& run, int step) {
    const auto& roots = storageRoots();
    int index = run.rootIndex;
    for (int tried = 0; tried < kStorageRootCount; ++tried) {
        // Adding the count keeps the remainder from going negative: with six roots, a step of -1
        // from 0 gives 5. Roots that are not present are passed over, and the last try is the
        // starting root itself, so the loop ends even when none is present.
        index = (index + step + kStorageRootCount) % kStorageRootCount;
        if (folderIsPresent(roots[static_cast<std::size_t>(index)])) {
            run.rootIndex = index;
            break;
        }
    }
    selectRootFolder(run.rootIndex);
}

// Into a folder (or a root); a folder that vanished meanwhile is said empty and its parent
// listed.
void enterFolder(FileManagerRun& run, const std::u16string& folder) {
    run.rootsMode = false;
    // The letter filter belonged to the folder being left; kept, it would hide entries of the new
    // one.
    run.pattern = u"**";
    run.setFolder(folder);
    run.cursor = 0;
    if (!run.relist()) {
        saySystemMessage(kEmptyFolderMessage);
        waitSpeechOrKey();
        run.setFolder(parentFolder(folder));
        // If the parent cannot be listed either, the roots are shown, standing on the one that
        // shares the folder's drive.
        if (!run.relist())
            enterRoots(run, rootIndexOf(folder));
    }
    settleCursor(run);
}

void goToParent(FileManagerRun& run) {
    if (run.rootsMode)
        return;
    const std::u16string folder = run.folder();
    const std::u16string parent = parentFolder(folder);
    // A root has no parent to list, so going up from it shows the roots with the cursor on that
    // same root.
    if (parent.size() <= 1 ||
        samePath(folder, storageRoots()[static_cast<std::size_t>(rootIndexOf(folder))])) {
        enterRoots(run, rootIndexOf(folder));
        return;
    }
    run.pattern = u"**";
    run.setFolder(parent);
    run.relist();
    // Puts the cursor on the folder just left, so that going up and then selecting returns to it.
    run.moveTo(lastComponent(folder));
    settleCursor(run);
}

void chooseSortOrder(FileManagerRun& run) {
    static constexpr std::array<int, 4> kModes = {kSortByName, kSortByExtension, kSortBySize,
                                                  kSortByDate};
    // A sort mode not found in kModes gives the end position 4, which the remainder below turns
    // into 0, sorting by name.
    int option = static_cast<int>(std::find(kModes.begin(), kModes.end(), fileManagerSortMode()) -
                                  kModes.begin());
    option %= 4;
    ShellState& state = shellState();
    for (;;) {
        saySystemMessage(kFirstSortMessage + option);
        int key = 0;
        // getKey gives 0 when its wait runs out, so only a sleep request lets a 0 through; it then
        // closes the chooser with the order unchanged.
        while (key == 0 && state.keys.sleepRequested == 0)
            key = getKey(kKeyWaitMs);
        if (key == kSelectKey) {
            state.parameters.fileManagerFlag = kModes[static_cast<std::size_t>(option)];
            break;
        }
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            break;
        if (isEntryKey(key, KeySlot::kmNext))
            option = (option + 1) % 4;
        else if (isEntryKey(key, KeySlot::kmPrevious))
            option = (option + 3) % 4;
    }
    if (run.rootsMode)
        return;
    // The name is copied before relist replaces the list that current() points into. Afterwards
    // moveTo finds the same entry at its new place in the order.
    const std::u16string name = run.current() != nullptr ? run.current()->name : u"";
    run.relist();
    if (run.entries.empty()) {
        run.finish(0);
        return;
    }
    run.moveTo(name);
}

void applyLetter(FileManagerRun& run, int key) {
    const char16_t c = foldCase(static_cast<char16_t>(key));
    if (run.rootsMode)
        return;
    // The first character of the pattern is the letter in force. Pressing "a" lists by "a**", and
    // "a" again steps to the next of those names instead of listing anew. Case is folded first, so
    // "A" and "a" are the same filter.
    if (!run.pattern.empty() && run.pattern[0] == c) {
        stepCursor(run, 1);
        return;
    }
    run.pattern = std::u16string(1, c) + u"**";
    run.cursor = 0;
    run.relist();
    settleCursor(run);
}

bool isLetterKey(int key) {
    // Codes from 0x1000 up are raw keys such as kRawNextKey; without the bound they would be
    // tested as if they were characters.
    const auto code = static_cast<uint16_t>(key);
    return code == kFilterAllKey ||
           (code != kSelectKey && code < 0x1000 &&
            isAcceptedChar(kAcceptDigits | kAcceptLetters, static_cast<char16_t>(code)) != 0);
}

void takeSource(FileManagerRun& run, bool move) {
    // With entries marked the single source is left as it was and only the message is said. From
    // operationKey this case is a copy, since a cut with marks goes to cutMarkedAction.
    if (markedEntries().empty()) {
        if (run.rootsMode || run.current() == nullptr)
            return;
        run.source = run.currentPath();
        run.moveSource = move;
    }
    saySystemMessage(kSourceTakenMessage);
}

void selectKey(FileManagerRun& run, int key) {
    if (run.rootsMode) {
        enterFolder(run, storageRoots()[static_cast<std::size_t>(run.rootIndex)]);
        return;
    }
    const ListedEntry* entry = run.current();
    if (entry == nullptr)
        return;
    if (isFolderEntry(*entry)) {
        // The path is built before the call, because entry points into the list that enterFolder
        // replaces. The final backslash matters: currentPath joins the folder and the name with
        // nothing between them.
        enterFolder(run, run.folder() + entry->name + u'\\');
        return;
    }
    if (run.selection) {
        // The cursor can rest on a file of another kind when the folder holds no match; such a
        // file must not be returned as the choice.
        if (entryMatches(run, run.cursor)) {
            setPathField(shellState().parameters.currentFileName, entry->name);
            run.finish(static_cast<uint16_t>(key));
        }
        return;
    }
    openEntry(run);
}

// The keys of navigation and of the information that does not say the entry again.
bool navigationKey(FileManagerRun& run, int key) {
    const auto code = static_cast<uint16_t>(key);
    // While a book is open the raw codes do not step through the list; the mapped next and
    // previous keys still do.
    const bool rawSteps = !bookOpen();
    if (isEntryKey(key, KeySlot::kmNext) || (rawSteps && code == kRawNextKey)) {
        run.rootsMode ? stepRoot(run, 1) : stepCursor(run, 1);
    } else if (isEntryKey(key, KeySlot::kmPrevious) || (rawSteps && code == kRawPreviousKey)) {
        run.rootsMode ? stepRoot(run, -1) : stepCursor(run, -1);
    } else if (isEntryKey(key, KeySlot::kmFirst) && !run.rootsMode) {
        // matchingFrom gives -1 for an empty list or when nothing matches; max turns that into 0
        // so that the cursor is never negative.
        run.cursor = std::max(0, matchingFrom(run, 0, 1));
    } else if (isEntryKey(key, KeySlot::kmLast) && !run.rootsMode) {
        run.cursor = std::max(0, matchingFrom(run, static_cast<int>(run.entries.size()) - 1, -1));
    } else if (isEntryKey(key, KeySlot::kmParent)) {
        goToParent(run);
    } else if (isEntryKey(key, KeySlot::kmSelect)) {
        selectKey(run, key);
    } else if (isEntryKey(key, KeySlot::kmHeadingLevelDown)) {
        chooseSortOrder(run);
    } else if (isEntryKey(key, KeySlot::kmEntryInfo)) {
        if (run.current() != nullptr && !run.rootsMode)
            speakEntryInfo(*run.current());
        // The loop sets speakEntry before each key. A branch that has just spoken clears it, or
        // the entry would be said on top of the information asked for.
        run.speakEntry = false;
    } else if (isEntryKey(key, KeySlot::kmFreeSpace)) {
        speakFreeSpace(run.folder().c_str());
        run.speakEntry = false;
    } else if (isEntryKey(key, KeySlot::kmFind)) {
        speakTextWithCharNames(run.folder().c_str());
        run.speakEntry = false;
    } else if (isEntryKey(key, KeySlot::kmAddPlace)) {
        saySystemMessage(addPlace() == 1 ? kPlaceAddedMessage : kPlaceNotAddedMessage);
        run.speakEntry = false;
    } else if (isEntryKey(key, KeySlot::kmFindFolder)) {
        findFolderAction(run);
    } else {
        // Tells dispatchKey that the key is still free for operationKey. A branch above that does
        // nothing, such as the entry information at the roots, still counts as having used its
        // key.
        return false;
    }
    return true;
}

// The keys of the operations and of opening.
bool operationKey(FileManagerRun& run, int key) {
    const bool normal = !run.selection;
    if (isEntryKey(key, KeySlot::kmCopy) || isEntryKey(key, KeySlot::kmCut)) {
        const bool cut = isEntryKey(key, KeySlot::kmCut);
        if (cut && !markedEntries().empty())
            cutMarkedAction(run);
        else
            takeSource(run, cut);
        run.speakEntry = false;
    } else if (isEntryKey(key, KeySlot::kmPaste)) {
        pasteAction(run);
        run.speakEntry = false;
    } else if (isEntryKey(key, KeySlot::kmDelete)) {
        // speakEntry stays set here, as it does for renaming and for a new folder, so the entry
        // then under the cursor can be said.
        deleteAction(run);
    } else if (isEntryKey(key, KeySlot::kmMark) && !run.rootsMode) {
        markAction(run);
        run.speakEntry = false;
    } else if (isEntryKey(key, KeySlot::kmMarkAll) && normal && !run.rootsMode) {
        markAllAction(run);
        run.speakEntry = false;
    } else if (isEntryKey(key, KeySlot::kmReviewMarks)) {
        reviewMarksAction();
        run.speakEntry = false;
    } else if (isEntryKey(key, KeySlot::kmRename) && !run.rootsMode) {
        renameAction(run);
    } else if (isEntryKey(key, KeySlot::kmNewFolder) && normal && !run.rootsMode) {
        newFolderAction(run);
    } else if (isEntryKey(key, KeySlot::kmNewNote) && normal) {
        startNewNote(run);
    } else if (isEntryKey(key, KeySlot::kmLongPress) && normal) {
        startRecorder(run);
    } else if ((isEntryKey(key, KeySlot::kmOpenBook) ||
                static_cast<uint16_t>(key) == kRawOpenBookKey) &&
               normal) {
        openAsBook(run);
    } else if (isEntryKey(key, KeySlot::kmReader) && normal) {
        openInReader(run);
    } else if (isEntryKey(key, KeySlot::kmConfirm) || isEntryKey(key, KeySlot::kmTeachColour)) {
        // In selection mode both keys choose the file as kmSelect does. Outside it kmTeachColour
        // does nothing, yet it counts as handled and so never reaches the letter filter.
        if (normal && isEntryKey(key, KeySlot::kmConfirm))
            openInEditor(run);
        else if (run.selection)
            selectKey(run, key);
    } else {
        return false;
    }
    return true;
}

void dispatchKey(FileManagerRun& run, int key, bool fromMenu) {
    if (isEntryKey(key, KeySlot::kmBack) || isEntryKey(key, KeySlot::kmCalibrateColours)) {
        // An empty name tells the caller that nothing was chosen; sayEntry had left the entry
        // under the cursor there.
        setPathField(shellState().parameters.currentFileName, u"");
        run.finish(static_cast<uint16_t>(key));
    } else if (fromMenu && isEntryKey(key, KeySlot::kmFmItem11)) {
        // The places, chosen in the menu: the main loop opens them with this key.
        if (!run.selection)
            run.finish(static_cast<uint16_t>(key));
    } else if (isEntryKey(key, KeySlot::kmHelp)) {
        showHelp(run.selection ? u"file_manager_select_help.txt" : u"file_manager_help.txt");
        saySystemMessage(kBackFromHelpMessage);
        run.speakEntry = false;
    } else if (!navigationKey(run, key) && !operationKey(run, key) && isLetterKey(key)) {
        applyLetter(run, key);
    }
}

// Start: the folder listed (a missing one gives the roots) and the start name looked for.
bool startRun(FileManagerRun& run, int mode) {
    // Gives false only when a start name was asked for and not found, which runFileManager reports
    // as kStartNameMissing. In selection mode the incoming file name is an extension and not a
    // name to look for.
    Parameters& p = shellState().parameters;
    run.selection = mode == 1;
    const std::u16string name = pathFieldText(p.currentFileName);
    std::u16string startName;
    if (run.selection) {
        // The extension alone ("txt"), or as a caller's pattern gives it ("*.txt").
        const std::size_t bare = name.find_first_not_of(u"*.");
        // "*.txt" has its first other character at 2 and gives "txt"; a bare "txt" starts at 0 and
        // stays whole.
        const std::u16string extension = bare == std::u16string::npos ? u"" : name.substr(bare);
        if (extension.size() < kMaxExtension)
            run.extension = lowerCase(extension);
    } else if (!hasWildcard(name)) {
        startName = name;
    }
    std::u16string folder = pathFieldText(p.currentFolder);
    // The final slash is added because folder() is later joined directly to entry names.
    run.setFolder(folder.empty() ? std::u16string(kNotesFolder) : withFinalSlash(folder));
    if (!run.relist()) {
        enterRoots(run, 0);
        return startName.empty();
    }
    if (!startName.empty() && !run.moveTo(startName))
        return false;
    settleCursor(run);
    return true;
}

}  // namespace

std::u16string FileManagerRun::folder() const {
    return pathFieldText(shellState().parameters.currentFolder);
}

void FileManagerRun::setFolder(const std::u16string& path) {
    setPathField(shellState().parameters.currentFolder, path);
}

// False means that the folder itself is gone; an empty folder, or a filter without matches, still
// gives true. Each call replaces entries, so pointers into the old list become invalid.
bool FileManagerRun::relist() {
    bool missing = false;
    entries = listFolder(folder(), pattern, fileManagerSortMode(), false, &missing);
    // Keeps the cursor usable when the list shrinks: with the last of five entries deleted, cursor
    // 4 becomes 3. For an empty list the upper bound is held at 0, as clamp needs it no lower than
    // the lower one.
    cursor = std::clamp(cursor, 0, std::max(0, static_cast<int>(entries.size()) - 1));
    return !missing;
}

// Null at the roots and for an empty list, so callers test the pointer and need not test the mode.
// It stays valid only until the next relist.
const ListedEntry* FileManagerRun::current() const {
    if (rootsMode || cursor < 0 || cursor >= static_cast<int>(entries.size()))
        return nullptr;
    return &entries[static_cast<std::size_t>(cursor)];
}

std::u16string FileManagerRun::currentPath() const {
    const ListedEntry* entry = current();
    return entry == nullptr ? std::u16string() : folder() + entry->name;
}

// Compares without regard to case and leaves the cursor where it was when the name is not listed.
bool FileManagerRun::moveTo(const std::u16string& name) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (compareNoCase(entries[i].name.c_str(), name.c_str()) == 0) {
            cursor = static_cast<int>(i);
            return true;
        }
    return false;
}

int fileManagerSortMode() {
    const int mode = shellState().parameters.fileManagerFlag;
    return mode >= kSortByName && mode <= kSortBySize ? mode : kSortByName;
}

bool matchesExtensionFilter(const std::u16string& extension, const std::u16string& name,
                            uint32_t attributes) {
    // Folders pass any filter, or selection mode could not walk down to files in deeper folders.
    if ((attributes & platform::kAttributeFolder) != 0)
        return true;
    const std::size_t dot = name.rfind(u'.');
    // A name without a point has no extension, and one whose only point comes first, such as
    // ".txt", is treated the same way.
    if (dot == std::u16string::npos || dot == 0)
        return false;
    // Only the entry's side is lowered here, so the filter must already be in lower case, as
    // startRun makes it. "a.b.TXT" is cut at its last point and compared as "txt".
    return lowerCase(name.substr(dot + 1, kMaxExtension)) == extension;
}

// Gives 0 when the key only moved within the menu, the key bound to the item when one is chosen,
// and any other key unchanged. The caller then closes the menu and dispatches what came back.
int fileManagerMenuKey(int key) {
    ShellState& state = shellState();
    int step = 0;
    if (isEntryKey(key, KeySlot::kmPrevious))
        step = -1;
    else if (isEntryKey(key, KeySlot::kmNext) || isEntryKey(key, KeySlot::kmMenu))
        step = 1;
    if (step != 0) {
        g_menuIndex = (g_menuIndex + step + kMenuItems) % kMenuItems;
        speakMessage(state.speech.systemStream, state.menuTexts.fileManagerMenu.get(), g_menuIndex);
        return 0;
    }
    if (key == kSelectKey) {
        const int slot = kMenuSlots[static_cast<std::size_t>(g_menuIndex)];
        // A slot of -1 marks the item that has no key slot; its '*' reaches applyLetter and lifts
        // the letter filter.
        return slot < 0 ? kFilterAllKey : slotKey(static_cast<KeySlot>(slot));
    }
    return key;
}

int hasNccFile(const char16_t* folder) {
    if (folder == nullptr)
        return 0;
    // Any extension will do, so "ncc.html" counts. The test looks only at whether the list is
    // empty.
    return listFolder(withFinalSlash(folder), u"ncc.*", kSortByName, true).empty() ? 0 : 1;
}

uint32_t runFileManager(int mode) {
    ShellState& state = shellState();
    // The marks live outside the run, so they are cleared here and again at the end; otherwise
    // marks from one run would act in the next.
    markedEntries().clear();
    g_menuIndex = kMenuItems - 1;
    FileManagerRun run;
    if (!startRun(run, mode))
        return kStartNameMissing;
    while (!run.leave) {
        if (run.speakEntry)
            sayEntry(run);
        run.speakEntry = true;
        int key = getKey(kKeyWaitMs);
        if (key == 0) {
            // A wait that ran out is no reason to say the entry again, so the loop goes round
            // silently. Only a sleep request ends the run, with result 0.
            if (state.keys.sleepRequested != 0)
                run.finish(0);
            run.speakEntry = false;
            continue;
        }
        if (handleGlobalKey(key) != 0) {
            run.speakEntry = false;
            continue;
        }
        // Inside the menu the back key is turned into the menu key, so it closes the menu;
        // dispatched as it is, it would end the whole run.
        if (run.menuMode && isEntryKey(key, KeySlot::kmBack))
            key = slotKey(KeySlot::kmMenu);
        // Taken before the toggle below, since afterwards a menu that has just closed looks like
        // one that was never open. dispatchKey also needs it to know that a key came from the
        // menu.
        const bool wasMenu = run.menuMode;
        if (!run.selection && isEntryKey(key, KeySlot::kmMenu))
            run.menuMode = !run.menuMode;
        if (run.menuMode) {
            // The key that opens the menu passes through here as well and counts as a step
            // forward, so an item is said at once.
            key = fileManagerMenuKey(key);
            if (key == 0) {
                run.speakEntry = false;
                continue;
            }
            run.menuMode = false;
        } else if (wasMenu) {
            continue;  // the menu closed: the entry again
        }
        dispatchKey(run, key, wasMenu);
        // An operation may have changed the folder; a folder gone meanwhile (a card pulled) is
        // said empty and its parent listed.
        if (!run.leave && !run.rootsMode && !run.relist()) {
            // Copied first, because enterFolder overwrites the shared folder field. It also resets
            // the filter and falls back to the roots when the parent cannot be listed.
            const std::u16string gone = run.folder();
            saySystemMessage(kEmptyFolderMessage);
            waitSpeechOrKey();
            enterFolder(run, parentFolder(gone));
        }
    }
    markedEntries().clear();
    return run.result;
}

}  // namespace shell
