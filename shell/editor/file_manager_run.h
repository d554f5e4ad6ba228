// What one run of the file manager keeps, shared by its loop, its opening keys and its
// operations: the listing of the current folder, the cursor, the filter, the two modes, the
// copy or move source and how the run ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/editor/folder_listing.h"

namespace shell {

struct FileManagerRun {
    bool selection = false;
    std::u16string extension;  // selection mode's wanted extension, lower case
    std::vector<ListedEntry> entries;
    int cursor = 0;
    std::u16string pattern = u"**";
    bool rootsMode = false;
    int rootIndex = 0;
    bool menuMode = false;
    std::u16string source;  // taken with the copy or cut key
    bool moveSource = false;
    bool leave = false;
    uint32_t result = 0;
    bool speakEntry = true;  // say the entry before the next key

    std::u16string folder() const;  // the current folder, ending in '\'
    void setFolder(const std::u16string& folder);
    // Re-lists the current folder with the pattern and the sort order, the cursor kept in range;
    // true when the folder is there.
    bool relist();
    const ListedEntry* current() const;
    std::u16string currentPath() const;  // folder + name; "" without an entry
    // The cursor on the entry of that name (case folded); false when none has it.
    bool moveTo(const std::u16string& name);
    void finish(uint32_t key) {
        leave = true;
        result = key;
    }
};

// The listing's sort order: the shell's setting, 1 when it holds none.
int fileManagerSortMode();

// Each operation of a key; spoken results are theirs. After one the loop re-lists.
void deleteAction(FileManagerRun& run);
void pasteAction(FileManagerRun& run);
void cutMarkedAction(FileManagerRun& run);
void renameAction(FileManagerRun& run);
void newFolderAction(FileManagerRun& run);
void markAction(FileManagerRun& run);
void markAllAction(FileManagerRun& run);
void reviewMarksAction();
void findFolderAction(FileManagerRun& run);
void speakEntryInfo(const ListedEntry& entry);

// Opening keys (normal mode): select on a file, the book player, the reader, the editor, the
// recorder and a new note. A neighbour not built is logged and cued, and the run goes on.
void openEntry(FileManagerRun& run);
void openAsBook(FileManagerRun& run);
void openInReader(FileManagerRun& run);
void openInEditor(FileManagerRun& run);
void startNewNote(FileManagerRun& run);
void startRecorder(FileManagerRun& run);
void unzipAction(FileManagerRun& run, const std::u16string& archive);

// A text's final line end around opening it as a book: 1/0 as the names say.
int needsLineEnd(const char16_t* path);
int appendLineEnd(const char16_t* path);
int cutLineEnd(const char16_t* path);

}  // namespace shell
