// Finding a text in an editor document, from the cursor forwards or backwards, with or without
// telling capitals apart.
#pragma once

#include <string>

#include "shell/editor/editor_document.h"

namespace shell {

// Forwards: the first match starting at the cursor or after it; the cursor goes one past the
// match's start. Backwards: the last match starting before the cursor; the cursor goes onto its
// start. Found, the block marks the match's first and last characters (backwards the other way
// round) and 1 is returned; not found, or an empty text, 0 with the cursor and marks unchanged.
// Without caseSensitive both sides are compared case-folded (Polish and Latin-1 letters too).
int findText(EditorDocument& doc, const std::u16string& text, bool caseSensitive, bool forward);

}  // namespace shell
