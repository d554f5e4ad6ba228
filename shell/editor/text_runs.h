// Runs of characters in and out of the store in one pass, for the operations that move many
// characters at once (pasting, deleting a block, undoing). The text comes out as character by
// character work would leave it; only its spread over the slots may differ.
#pragma once

#include <cstdint>

#include "shell/editor/editor_document.h"

namespace shell {

// Inserts n characters at the cursor (a 0 among them ends the run) and moves past them. Falls
// back to character by character insertion near the line limit, stopping at the first refusal.
// Returns how many went in.
int32_t insertRunAtCursor(EditorDocument& doc, const char16_t* chars, int32_t n);
// Removes exactly n characters from the offset and puts the cursor there; false, with nothing
// removed, when fewer remain.
bool removeRun(EditorDocument& doc, int32_t offset, int32_t n);
// Copies n characters from the offset; false when fewer remain.
bool copyRun(const EditorDocument& doc, int32_t offset, int32_t n, char16_t* out);

}  // namespace shell
