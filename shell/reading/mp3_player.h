// The one-file MP3 player: plays a file chosen in the file manager with seeks by a step the
// user sets, jumps to the start and end, the master volume keys, and a resume record so that
// the same file goes on where it was left.
#pragma once

namespace shell {

// Plays the file (a device path) until the back key or a sleep request. An engine that refuses
// the file says 218. The book keys are not active meanwhile.
void playMp3File(const char16_t* path);

}  // namespace shell
