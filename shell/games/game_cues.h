// The games' sound cues: WAV files of the Sounds folder, by name.
#pragma once

namespace shell {

// Plays Sounds\<name> to its end. A missing file plays nothing (the platform logs it).
void playGameCue(const char16_t* name);
// Starts Sounds\<name> and returns at once; the next cue cuts it.
void startGameCue(const char16_t* name);

}  // namespace shell
