// Deleting a folder with everything below it, asking the user once unless already confirmed.
// Copying and moving trees is the file manager's, when it comes.
#pragma once

#include <string>

namespace shell {

// Deletes the folder (a path ending in "\") and everything below it. A folder holding entries
// asks (message 488) unless deleteTreeConfirmed is set; the yes key sets it, any other key
// deletes nothing. 1 when the folder is gone; 0 otherwise, what could be deleted deleted.
[[nodiscard]] int deleteTree(const char16_t* folder);
// Deletes each entry of the folder: subfolders with deleteTree, read-only files after the user
// agrees (message 861 and the name). 1 when every entry went; a failure does not stop the walk.
int deleteFolderContents(const std::u16string& folder);

}  // namespace shell
