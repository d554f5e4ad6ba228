// The notes editor as the user meets it: its key loop over a document, the keys that are its
// commands, its command menu and its quick settings. The document, its files and its reading
// live beside it in this folder.
#pragma once

#include <cstdint>

namespace shell {

// Edits the shell's current file in its current folder (an empty name, or one holding '*' or
// '?', asks for a name) until the user leaves or the device powers off.
void runEditor();
// 1 when the key is one of the editor's command keys (the delete, go-to and position keys
// excepted; the calculate key only outside music mode), else 0.
int isEditorCommandKey(int key, int musicMode);
// One key while the command menu is open: a move speaks the item and gives 0; select gives
// the key of the item's command; any other key is given back as it came.
int editorMenuKey(int key);
// The eight quick settings, until the back key or a power-off request.
void runEditorQuickSettings();

}  // namespace shell
