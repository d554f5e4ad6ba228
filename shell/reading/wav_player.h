// The WAV player and editor: plays one PCM recording with seek steps, marks kept beside it and
// non-destructive cuts and copies saved to a new file on leaving. Its key loop runs on the
// caller's thread; the key poller catches keys while audio plays.
#pragma once

#include <cstdint>

namespace shell {

// Plays the path (null: the current folder and file). Returns the back key when it ends
// outside edit mode (or on a sleep request), the answer to the last save question when it ends
// with edits, 0 when the file could not be opened or played (the warning cue sounds).
uint16_t runWavPlayer(const char16_t* path);

// 1 for the keys the loop handles as commands straight from playback (the seek, step, volume,
// mark, selection and play keys and the space key), else 0.
int isWavPlayerKey(int key);

}  // namespace shell
