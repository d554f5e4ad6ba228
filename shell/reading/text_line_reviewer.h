// The spoken one-line editor of the reading applications: bookmark labels and notes, list
// titles, the book search text and the document reader's number entries. Reading keys and the
// shell's character classes are the core's.
#pragma once

namespace shell {

// Lets the user hear, walk and edit the terminated text in buffer (capacity units, the
// terminator included; a longer text is cut to capacity - 1). Characters pass
// isAcceptedChar(charClass) (0: every character). The offered text is spoken first and is
// replaced whole by the first typed character or deletion. Returns the cursor when accepted
// (finish, confirm, 0x8000, or the select key where the class refuses a blank), -1 for the back
// key, a sleep request, a null buffer or capacity 0; the buffer keeps the edits either way.
int reviewTextLine(char16_t* buffer, int capacity, int charClass);

}  // namespace shell
