// Application kit: the shell's applications may include this header.
// The shell's short sound cues (a bookmark set, a highlight, a setting at its maximum, minimum or
// default), each a WAV file of the Sounds folder played through the platform's cue call.
#pragma once

namespace shell {

// Each returns when its sound has ended; a missing or unreadable file plays nothing (the
// platform logs it) and the caller goes on as if it had played.
void playBookmarkSound();
void playHighlightSound();
void playParameterMaxSound();
void playParameterMinSound();
void playParameterDefaultSound();
// The warning that goes with an error entry the user should notice (a failed save).
void playWarningSound();

}  // namespace shell
