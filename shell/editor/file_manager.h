// The file manager: the user walks the folders of the six storage roots, hears each entry with
// its place in the list, marks, copies, moves, deletes and renames entries, makes folders,
// unpacks zip files and opens files with the application that suits them. In selection mode it
// is the system's file chooser: folders and the files of one extension, ended by a choice.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// Result when the start name given in the current file name is not in the folder.
constexpr uint32_t kStartNameMissing = 0xFFFF;

// mode 1: selection (the wanted extension, without its dot, in the current file name; the
// chosen folder and name are in the current folder and file afterwards). Returns the key that
// ended it: the back key, the key of an application for the main loop to start, the select
// key of a choice, 0 after a sleep request, or kStartNameMissing.
uint32_t runFileManager(int mode);

// The 20-item menu of file_manager_menu.vdl: previous, next and the menu key move round it and
// say the item (0 returned); the select key returns the item's key code; other keys come back.
int fileManagerMenuKey(int key);

// 1 when the folder (ending in '\') holds a file "ncc.*".
int hasNccFile(const char16_t* folder);

// The editor's path for the current folder and file into `path`: a text or Braille note as it
// is (1); a DOCX, EPUB or HTML document converted and its converted text named (1); 0 else.
int convertForEditor(std::u16string& path);

// Folders always match; a file when the text after its last '.' (lower case, at most 10
// characters) is `extension`; a name with no '.' after its first character never does.
bool matchesExtensionFilter(const std::u16string& extension, const std::u16string& name,
                            uint32_t attributes);

}  // namespace shell
