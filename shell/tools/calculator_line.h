// The calculator's own line editor: the equation line and the value questions, with the moves
// by character, word and expression that reading formulas needs.
#pragma once

namespace shell {

// Edits the terminated text in buffer (maxChars units; a longer text is cut to maxChars - 1)
// with the user's keys, the cursor starting at its end. A typed '=' after an expression accepts
// the line; typed characters must be in allowedChars and go in while the line has room (a full
// line refuses them with the parameter-max cue). Returns the cursor position when accepted, -1
// on the back key or a sleep request.
int editCalculatorLine(char16_t* buffer, int maxChars, const char16_t* allowedChars);

}  // namespace shell
