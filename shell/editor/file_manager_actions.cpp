// The file manager's operations as the user meets them: questions, the operation itself through
// file_operations.h, and one spoken result. A target equal to its source, or a folder pasted into
// its own sub-tree, is refused before anything is asked or touched.

#include <algorithm>
#include <array>

#include <VStrings>

#include "platform/base/clock.h"
#include "platform/base/last_error.h"
#include "platform/storage/files.h"
#include "shell/core/app_keys.h"
#include "shell/core/count_words.h"
#include "shell/core/error_log.h"
#include "shell/core/key_reading.h"
#include "shell/core/line_editor.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/editor/file_manager_run.h"
#include "shell/editor/file_operations.h"
#include "shell/editor/file_paths.h"
#include "shell/editor/file_questions.h"
#include "shell/editor/folder_tree.h"
#include "shell/editor/marked_entries.h"

namespace shell {

namespace {

// Carries out the delete, paste, cut, rename, new-folder, mark and find-folder keys on the run's
// current folder. When marks exist, delete and paste work on them instead of the entry under the
// cursor or the copied source. Target paths are built from the current folder plus a source's last
// component, checked, and confirmed by the user before the disk is touched. Results are spoken
// through numbered system messages, and failures of paste, cut and marked deletion are also
// logged. The marked entries and the current folder field are shared state that outlives a single
// call.
constexpr int kRenamePrompt = 28;
constexpr int kDeleteFileQuestion = 33;
constexpr int kFileDeleted = 34;
constexpr int kFileNotDeleted = 35;
constexpr int kNewFolderPrompt = 36;
constexpr int kFolderCreated = 37;
constexpr int kFolderNotCreated = 38;
constexpr int kFolderDeleted = 142;
constexpr int kFolderNotDeleted = 143;
constexpr int kDeleteFolderQuestion = 144;
constexpr int kCopyFailed = 349;
constexpr int kMoved = 350;
constexpr int kMoveFailed = 351;
constexpr int kReplaceFileQuestion = 352;
constexpr int kMarked = 353;
constexpr int kUnmarked = 354;
constexpr int kCopied = 355;
constexpr int kNoMarks = 356;
constexpr int kMarkRemoved = 357;
constexpr int kMarkCount = 358;
constexpr int kLastMark = 359;
constexpr int kFirstMark = 360;
constexpr int kMarksReviewed = 361;
constexpr int kDeleteMarksQuestion = 362;
constexpr int kClearMarksQuestion = 363;
constexpr int kRenameFailed = 498;
constexpr int kManyMoved = 559;
constexpr int kSameForAllQuestion = 668;
constexpr int kFindFolderPrompt = 670;
constexpr int kReplaceFolderQuestion = 671;
constexpr int kCancelled = 876;
constexpr int kNothingTyped = 269;
constexpr int kFolderNotFound = 4;
constexpr int kFolderMoveFailed = 862;
constexpr int kFolderMoved = 863;
constexpr int kCreatedOn = 255;
constexpr int kChangedOn = 256;
constexpr int kTimeWord = 257;
constexpr int kSizeWord = 309;
// Not a message number like its neighbours: typeName passes it to editTextLine as the second
// argument.
constexpr int kNameClasses = 131;

// The logger formats with %s, so UTF-16 paths have to become narrow text before they are passed.
std::string logName(const std::u16string& path) {
    return utf16ToUtf8(path);
}

// While it lives, a folder tree's question is asked afresh (once) for this action; the flag is
// put back afterwards.
class FreshTreeQuestion {
public:
    // The exchange reads the old value and clears the flag in one atomic step. The saved value
    // goes back in the destructor, so every way out of the action restores it.
    FreshTreeQuestion() : m_saved(flag().exchange(0)) {}
    ~FreshTreeQuestion() { flag() = m_saved; }
    FreshTreeQuestion(const FreshTreeQuestion&) = delete;
    FreshTreeQuestion& operator=(const FreshTreeQuestion&) = delete;

private:
    static std::atomic<uint8_t>& flag() {
        return shellState().neighbours.flags.deleteTreeConfirmed;
    }
    // The flag as it stood before this action; copying is disabled so that it is restored just
    // once.
    uint8_t m_saved;
};

// The busy tick while a copy, a move or a loop over the marks runs, when no other tick runs:
// a large file takes seconds, and the device must not fall silent meanwhile.
class OperationBusyTick {
public:
    // m_own records whether this object started the tick. If startBusyTick answers false, the
    // destructor leaves the tick alone, so a tick begun by someone else is not cut off early.
    OperationBusyTick()
        : m_own(shellState().backgroundThreads.startBusyTick(BusyTickSound::Bookmark)) {}
    ~OperationBusyTick() {
        if (m_own)
            shellState().backgroundThreads.stopBusyTick();
    }
    OperationBusyTick(const OperationBusyTick&) = delete;
    OperationBusyTick& operator=(const OperationBusyTick&) = delete;

private:
    bool m_own;
};

// Attributes are reset to normal first because a read-only file would otherwise refuse deletion.
// The result of that step is ignored, since the deletion itself decides success.
bool deleteFileEntry(const std::u16string& path) {
    (void)platform::setFileAttributes(path.c_str(), platform::kAttributeNormal);
    return platform::deleteFile(path.c_str());
}

// An empty folder goes with the plain removal. If that fails, deleteTree is tried on the path with
// its final slash, and a result other than 1 counts as not deleted.
bool deleteFolderEntry(const std::u16string& path) {
    if (platform::removeDirectory(path.c_str()))
        return true;
    return deleteTree(withFinalSlash(path).c_str()) == 1;
}

// Refused at once: a target that is its source, or a folder going into its own sub-tree.
bool pastesOntoItself(const std::u16string& source, const std::u16string& target) {
    // Pasting into the source's own folder gives target == source. For the second case, source
    // "\a\b" pasted into "\a\b\c\" gives target "\a\b\c\b", which lies inside the source, so the
    // copy would feed on its own output.
    return samePath(source, target) || (isFolder(source) && isWithinTree(source, target));
}

// Looks at the source on the disk, so it has to be called while the source is still there; after a
// successful move the path would no longer be found as a folder.
int moveFailureMessage(const std::u16string& source) {
    return isFolder(source) ? kFolderMoveFailed : kMoveFailed;
}

// Call it straight after the failed operation, before another platform call can replace the last
// error. The logged line number is the one in here for every caller, so `what` and the two paths
// are what tell the cases apart.
void logFailure(const char* what, const std::u16string& source, const std::u16string& target) {
    logError(__FILE_NAME__, __LINE__, "%s %s to %s failed (error %u)", what,
             logName(source).c_str(), logName(target).c_str(), platform::lastError());
}

// Message 668: yes gives 1, back 0 (message 876), anything else 2 (asked one by one).
int askSameForAll() {
    const int key = askMessage(kSameForAllQuestion);
    if (isYesKey(key))
        return 1;
    // Key 0 cancels just like the back key, so a question that got no answer does not start a copy
    // or a move.
    if (key == 0 || isEntryKey(key, KeySlot::kmBack)) {
        saySystemMessage(kCancelled);
        return 0;
    }
    return 2;
}

// Copies or moves the one source taken earlier with the copy or cut key. Refusing the replacement,
// or a refusal by the first check, leaves run.source as it was, so the user can go to another
// folder and paste again.
void pasteSingle(FileManagerRun& run) {
    const std::u16string source = run.source;
    const bool move = run.moveSource;
    const std::u16string target = run.folder() + lastComponent(source);
    // The folder test and the failure message are settled before the operation, because after a
    // move the source path no longer tells what it was.
    const bool folder = isFolder(source);
    const int failed = move ? moveFailureMessage(source) : kCopyFailed;
    if (!pathExists(source) || pastesOntoItself(source, target)) {
        saySystemMessage(failed);
        return;
    }
    bool replace = false;
    // An existing target is replaced only after a yes. The question names the target, and any
    // other key leaves without a message and without a change.
    if (pathExists(target)) {
        if (!isYesKey(askAfterName(lastComponent(target), kReplaceFileQuestion)))
            return;
        replace = true;
    }
    bool done = false;
    {
        // The inner block ends the tick before the result is spoken.
        OperationBusyTick tick;
        done = move ? moveEntryTo(source, target, replace) : copyEntryTo(source, target, replace);
    }
    if (!done)
        logFailure(move ? "move of" : "copy of", source, target);
    // A move uses up its source whether it succeeded or not, so a second paste does nothing until
    // a new source is taken. A copied source is kept and can be pasted into several folders.
    if (move) {
        run.source.clear();
        run.moveSource = false;
        saySystemMessage(done ? (folder ? kFolderMoved : kMoved) : failed);
    } else {
        saySystemMessage(done ? kCopied : kCopyFailed);
    }
}

// One offending mark is enough to refuse the whole paste or cut, so such an operation is never
// left half done. An empty mark list gives false.
bool anyMarkOntoItself(const std::u16string& folder) {
    const auto& paths = markedEntries().paths();
    return std::any_of(paths.begin(), paths.end(), [&](const std::u16string& path) {
        return pastesOntoItself(path, folder + lastComponent(path));
    });
}

// Copies the marks in order into the current folder. A failure does not stop the loop: it is
// logged, and one failure message at the end stands for all of them. Cancelling at the first
// question keeps the marks; once the loop has run they are cleared, even if some copies failed.
void pasteMarked(FileManagerRun& run) {
    const std::u16string folder = run.folder();
    if (anyMarkOntoItself(folder)) {
        saySystemMessage(kCopyFailed);
        return;
    }
    const int answer = askSameForAll();
    if (answer == 0)
        return;
    bool sameForAll = answer == 1;
    bool anyFailed = false;
    {
        // One tick spans the whole loop instead of starting and stopping for every mark.
        OperationBusyTick tick;
        for (const std::u16string& path : markedEntries().paths()) {
            const std::u16string target = folder + lastComponent(path);
            bool copied = true;
            // A marked entry may have been deleted or renamed since it was marked. It counts as a
            // failure, and the rest are still copied.
            if (!pathExists(path)) {
                copied = false;
            } else if (isFolder(path)) {
                // The question is asked only when the target exists and the user did not choose
                // the same answer for all. A no skips this folder without counting it as failed.
                if (pathExists(target) && !sameForAll &&
                    !isYesKey(askAfterName(lastComponent(target), kReplaceFolderQuestion)))
                    continue;
                // sameForAll is handed on unchanged, so a yes to this one folder's question does
                // not turn into a yes for everything inside it.
                copied = copyFolderTree(path, target, sameForAll);
            } else if (!pathExists(target)) {
                copied = copyEntryTo(path, target, false);
            } else if (sameForAll ||
                       isYesKey(askAfterName(lastComponent(target), kReplaceFileQuestion))) {
                // Reached with sameForAll set or after a yes for this file, so replacing is
                // already agreed.
                copied = copyEntryTo(path, target, true);
            } else {
                continue;
            }
            if (!copied) {
                logFailure("copy of", path, target);
                anyFailed = true;
            }
        }
    }
    // Cleared only after the loop, which walks the mark list itself by reference.
    markedEntries().clear();
    saySystemMessage(anyFailed ? kCopyFailed : kCopied);
}

// Deletes every marked entry after a single question that includes the number of marks. A failed
// deletion is logged and the loop goes on; the mark list is emptied in either case. Answering
// anything but yes keeps the marks.
void deleteMarked() {
    MarkedEntries& marks = markedEntries();
    const std::u16string count = numberToTcs(static_cast<long long>(marks.size()));
    if (!isYesKey(askText(systemMessageText(kMarkCount) + u' ' + count + u' ' +
                          systemMessageText(kDeleteMarksQuestion))))
        return;
    {
        // Created outside the loop so that the flag is reset once for the whole set. An answer
        // given for one folder tree then still holds for the next, and the earlier flag value
        // returns at the end of the block.
        FreshTreeQuestion question;
        OperationBusyTick tick;
        for (const std::u16string& path : marks.paths()) {
            const bool gone = isFolder(path) ? deleteFolderEntry(path) : deleteFileEntry(path);
            if (!gone)
                logError(__FILE_NAME__, __LINE__, "deleting %s failed (error %u)",
                         logName(path).c_str(), platform::lastError());
        }
    }
    marks.clear();
}

// A name the user typed that can name an entry of the folder.
bool usableName(const std::u16string& folder, const std::u16string& name) {
    // The folder already ends in '\', so the two lengths add up to the full path. A backslash
    // would place the entry in another folder, and "." and ".." name existing folders, not a new
    // entry. Other characters the file system rejects show up as a failure of the call that
    // follows.
    return !name.empty() && name.find(u'\\') == std::u16string::npos &&
           folder.size() + name.size() <= kMaxPathLength && name != u"." && name != u"..";
}

// The line editor over `text`: the typed text, or nothing when left with back.
bool typeName(std::u16string& text) {
    // The buffer starts as zeros and the old text is cut to kEntryMaxLength units, so a longer
    // name is shortened before the user edits it.
    std::array<char16_t, kEntryUnits> buffer{};
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), kEntryMaxLength), buffer.begin());
    // A negative result leaves `text` untouched. An emptied line still returns true, so callers
    // have to deal with an empty name themselves: findFolderAction tests for it, the others rely
    // on usableName.
    if (editTextLine(buffer.data(), kNameClasses, 0) < 0)
        return false;
    text = buffer.data();
    return true;
}

// Adds the message, day, month, year, the time word, hour and minute. A time that cannot be
// converted adds nothing at all, not even its message.
void appendTime(std::u16string& text, platform::FileTime time, int message) {
    platform::SystemTime t{};
    if (!platform::fileTimeToSystemTime(time, t))
        return;
    // Drops one final '.' from the part and puts ". " before it unless the text is still empty.
    // With message "Made.", day 5 and month 3 the text grows to "Made. 5. 3", without a doubled
    // full stop.
    const auto piece = [&](const std::u16string& part) {
        std::u16string bare = part;
        if (!bare.empty() && bare.back() == u'.')
            bare.pop_back();
        text += (text.empty() ? u"" : u". ") + bare;
    };
    piece(systemMessageText(message));
    piece(numberToTcs(t.day));
    piece(numberToTcs(t.month));
    piece(numberToTcs(t.year));
    piece(systemMessageText(kTimeWord));
    piece(numberToTcs(t.hour));
    piece(numberToTcs(t.minute));
}

// Depth first, the last sub-folder first: a folder holding an entry that matches the name is
// said and offered; the select key takes it, back stops.
enum class Search { Continue, Taken, Stopped };
// Tests the folder itself before its sub-folders. `folder` must end in '\', because names are
// appended to it directly. The typed name serves as the listing pattern, and one match is enough
// to offer the folder.
Search searchFolderTree(const std::u16string& folder, const std::u16string& name) {
    ShellState& state = shellState();
    if (!listFolder(folder, name, kSortByName, false).empty()) {
        speakTextWithCharNames(folder.c_str());
        int key = 0;
        // getKey returns 0 when its wait runs out, so the loop keeps waiting but looks at the
        // sleep request between waits. Leaving with key 0 therefore means sleep was requested.
        while (key == 0 && state.keys.sleepRequested == 0)
            key = getKey(kKeyWaitMs);
        if (key == kSelectKey) {
            setPathField(state.parameters.currentFolder, folder);
            return Search::Taken;
        }
        // Any key other than select, back or a sleep request falls through, and the search goes on
        // below this folder.
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            return Search::Stopped;
    }
    std::vector<ListedEntry> entries = listFolder(folder, u"**", kSortByName, false);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (!isFolderEntry(*it))
            continue;
        // Taken or Stopped is passed straight up, so one answer ends the search at all levels of
        // the recursion.
        const Search found = searchFolderTree(folder + it->name + u'\\', name);
        if (found != Search::Continue)
            return found;
    }
    return Search::Continue;
}

}  // namespace

// With marks present the entry under the cursor is not deleted unless it is marked itself. Without
// marks, the question, the deletion and the result message all follow whether the entry is a
// folder or a file.
void deleteAction(FileManagerRun& run) {
    if (!markedEntries().empty()) {
        deleteMarked();
        return;
    }
    const ListedEntry* entry = run.current();
    if (entry == nullptr)
        return;
    // The path and the kind are copied now, so the steps after the question do not depend on the
    // listing.
    const std::u16string path = run.currentPath();
    const bool folder = isFolderEntry(*entry);
    if (!isYesKey(askMessage(folder ? kDeleteFolderQuestion : kDeleteFileQuestion, entry->name)))
        return;
    FreshTreeQuestion question;
    const bool gone = folder ? deleteFolderEntry(path) : deleteFileEntry(path);
    noticeMessage(folder ? (gone ? kFolderDeleted : kFolderNotDeleted)
                         : (gone ? kFileDeleted : kFileNotDeleted));
}

// Marks take precedence over a single source, which stays stored for later. With neither, the key
// does nothing and says nothing.
void pasteAction(FileManagerRun& run) {
    if (!markedEntries().empty())
        pasteMarked(run);
    else if (!run.source.empty())
        pasteSingle(run);
}

// Moves the marked entries into the current folder. Marks of moved entries disappear and the
// others stay, so the user can try again with what is left.
void cutMarkedAction(FileManagerRun& run) {
    const std::u16string folder = run.folder();
    MarkedEntries& marks = markedEntries();
    if (anyMarkOntoItself(folder)) {
        // marks.at(0) exists here because the check can only be true for a non-empty list. The
        // first mark decides between the file and the folder wording.
        saySystemMessage(moveFailureMessage(marks.at(0)));
        return;
    }
    const int answer = askSameForAll();
    if (answer == 0)
        return;
    const bool sameForAll = answer == 1;
    int moved = 0;
    bool anyFailed = false;
    {
        OperationBusyTick tick;
        std::size_t index = 0;
        // The index advances only past marks that stay. With marks A, B, C, moving A puts B at
        // index 0, so the next pass looks at index 0 again; advancing there would skip B. Each
        // pass removes a mark or moves on, so the loop ends.
        while (index < marks.size()) {
            // Copied, not referenced, because removeAt destroys the list's own string while the
            // path may still be needed.
            const std::u16string path = marks.at(index);
            const std::u16string target = folder + lastComponent(path);
            // sameForAll doubles as the permission to replace. Without it an existing target makes
            // the move fail, which is told apart below by the last error.
            if (moveEntryTo(path, target, sameForAll)) {
                marks.removeAt(index);
                ++moved;
                continue;
            }
            // A target already there, not to be replaced: its mark stays, the others go on.
            if (sameForAll || platform::lastError() != platform::kErrorAlreadyExists) {
                logFailure("move of", path, target);
                anyFailed = true;
            }
            ++index;
        }
    }
    // A single real failure outweighs any number of moves. Nothing moved, for instance because
    // every target already existed, is also told as a failure; one move gives message 350, two or
    // more 559.
    if (anyFailed || moved == 0)
        saySystemMessage(kMoveFailed);
    else
        saySystemMessage(moved >= 2 ? kManyMoved : kMoved);
}

void renameAction(FileManagerRun& run) {
    const ListedEntry* entry = run.current();
    if (entry == nullptr)
        return;
    // Copied because relist() rebuilds the entries that `entry` points into.
    const std::u16string old = entry->name;
    saySystemMessage(kRenamePrompt);
    std::u16string name = old;
    // An unchanged name ends quietly. The comparison is exact, so a change of case alone still
    // goes on to the rename.
    if (!typeName(name) || name == old)
        return;
    const std::u16string folder = run.folder();
    if (!usableName(folder, name) ||
        !platform::moveFile((folder + old).c_str(), (folder + name).c_str())) {
        noticeMessage(kRenameFailed);
        return;
    }
    // The old path names nothing any more, so a mark on it would make later operations on the
    // marks fail. The new name is not marked in its place.
    markedEntries().remove(folder + old);
    // The listing must be renewed first, since moveTo looks for the new name among the listed
    // entries.
    run.relist();
    run.moveTo(name);
}

// The marks are dropped before the prompt, so they are gone even when the user leaves the line
// editor with back.
void newFolderAction(FileManagerRun& run) {
    markedEntries().clear();
    saySystemMessage(kNewFolderPrompt);
    std::u16string name;
    if (!typeName(name))
        return;
    const std::u16string folder = run.folder();
    // The name is checked first, and an unusable one never reaches createDirectory. Both kinds of
    // failure give the same message.
    const bool made =
        usableName(folder, name) && platform::createDirectory((folder + name).c_str());
    noticeMessage(made ? kFolderCreated : kFolderNotCreated);
    if (made) {
        run.relist();
        run.moveTo(name);
    }
}

// Toggles the mark: a successful remove means the entry was marked. If add refuses the path, the
// unmarked message is said, which matches the entry's real state.
void markAction(FileManagerRun& run) {
    const std::u16string path = run.currentPath();
    if (path.empty())
        return;
    MarkedEntries& marks = markedEntries();
    if (marks.remove(path))
        saySystemMessage(kUnmarked);
    else
        saySystemMessage(marks.add(path) ? kMarked : kUnmarked);
}

void markAllAction(FileManagerRun& run) {
    MarkedEntries& marks = markedEntries();
    // Earlier marks go first, including those made in other folders, so the count spoken covers
    // this listing alone.
    marks.clear();
    // Works on the listing as filtered by the current pattern; entries the filter hides are not
    // marked.
    for (const ListedEntry& entry : run.entries)
        marks.add(run.folder() + entry.name);
    if (marks.empty()) {
        saySystemMessage(kNoMarks);
        return;
    }
    // The number comes from the mark list, not the listing, so an entry that add refused is not
    // counted.
    const std::u16string text =
        systemMessageText(kMarkCount) + u' ' + numberToTcs(static_cast<long long>(marks.size()));
    speakTextWithCharNames(text.c_str());
}

// Walks the marks with its own key loop, saying the current one after each accepted key.
// Throughout the loop the list is not empty and index stays below its size. It works on the marks
// alone and never touches the files.
void reviewMarksAction() {
    MarkedEntries& marks = markedEntries();
    ShellState& state = shellState();
    if (marks.empty()) {
        saySystemMessage(kNoMarks);
        return;
    }
    std::size_t index = 0;
    speakTextWithCharNames((systemMessageText(kMarkCount) + u' ' +
                            numberToTcs(static_cast<long long>(marks.size())) + u' ' + marks.at(0))
                               .c_str());
    for (;;) {
        int key = 0;
        while (key == 0 && state.keys.sleepRequested == 0)
            key = getKey(kKeyWaitMs);
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            break;
        // Number of a message to say ahead of the mark's path; 0 means the path alone.
        int before = 0;
        if (isEntryKey(key, KeySlot::kmNext)) {
            // No wrapping round: with three marks, next at index 2 stays there and says message
            // 359 before the same path.
            if (index + 1 < marks.size())
                ++index;
            else
                before = kLastMark;
        } else if (isEntryKey(key, KeySlot::kmPrevious)) {
            if (index > 0)
                --index;
            else
                before = kFirstMark;
        } else if (isEntryKey(key, KeySlot::kmFirst)) {
            index = 0;
            before = kFirstMark;
        } else if (isEntryKey(key, KeySlot::kmLast)) {
            index = marks.size() - 1;
            before = kLastMark;
        } else if (isEntryKey(key, KeySlot::kmMark)) {
            marks.removeAt(index);
            // The empty case has to leave first, because size() - 1 on an empty list would wrap to
            // a huge number.
            if (marks.empty()) {
                saySystemMessage(kNoMarks);
                return;
            }
            // Removing the last of three marks moves index from 2 to 1; removing the middle one
            // leaves index 1, which is now the mark that followed.
            index = std::min(index, marks.size() - 1);
            before = kMarkRemoved;
        } else if (isEntryKey(key, KeySlot::kmDelete)) {
            // Here the delete key offers to clear the list of marks. Any answer but yes falls
            // through and repeats the current mark.
            if (isYesKey(askMessage(kClearMarksQuestion))) {
                marks.clear();
                saySystemMessage(kNoMarks);
                return;
            }
        } else {
            // A key without a meaning here is ignored, without repeating the mark.
            continue;
        }
        std::u16string text = before != 0 ? systemMessageText(before) + u' ' : u"";
        speakTextWithCharNames((text + marks.at(index)).c_str());
    }
    saySystemMessage(kMarksReviewed);
}

// Searches from the current folder downwards and moves the manager to the folder the user accepts.
// In the other outcomes the manager stays where it was.
void findFolderAction(FileManagerRun& run) {
    saySystemMessage(kFindFolderPrompt);
    std::u16string name;
    if (!typeName(name) || name.empty()) {
        saySystemMessage(kNothingTyped);
        // Keeps the loop from saying the entry again right after this message.
        run.speakEntry = false;
        return;
    }
    const std::u16string start = run.folder();
    switch (searchFolderTree(start, name)) {
        case Search::Taken:
            // The search has already stored the accepted folder as the current one. Filter, cursor
            // and roots mode belonged to the old place and are reset before relist() reads the new
            // folder.
            run.pattern = u"**";
            run.cursor = 0;
            run.rootsMode = false;
            run.relist();
            break;
        case Search::Stopped:
            setPathField(shellState().parameters.currentFolder, start);
            saySystemMessage(kNothingTyped);
            run.speakEntry = false;
            break;
        case Search::Continue:
            setPathField(shellState().parameters.currentFolder, start);
            noticeMessage(kFolderNotFound);
            break;
    }
}

// Says both dates and the size as one text, so it is heard as a single utterance. A date that
// cannot be converted is left out.
void speakEntryInfo(const ListedEntry& entry) {
    std::u16string text;
    appendTime(text, entry.times.creation, kCreatedOn);
    appendTime(text, entry.times.lastWrite, kChangedOn);
    text += u". " + systemMessageText(kSizeWord);
    // The message may bring its own full stop; it is removed because the next part starts with ".
    // ".
    if (text.back() == u'.')
        text.pop_back();
    text += u". " + countWords(static_cast<int64_t>(entry.size & 0xFFFFFFFFu), kBytesUnit);
    speakText(shellState().speech.systemStream, text.c_str());
}

}  // namespace shell
