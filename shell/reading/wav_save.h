// Writing the WAV editor's result: a new file of the edited sequence, its header counting
// exactly the audio written, saved safely over or beside the source. Asking where is the
// player's.
#pragma once

#include <cstdint>

#include "platform/storage/files.h"
#include "shell/reading/wav_chunks.h"
#include "shell/reading/wav_segments.h"

namespace shell {

// Copies the list's file ranges of the source, in order, after a 44-byte header, through the
// safe save to `target` (which may be the source's own path): true once the file is in place.
// A failure (logged) leaves whatever was at `target` whole and no temporary.
bool saveEditedWav(platform::File& source, const WavAudio& audio, const WavSegmentList& list,
                   const char16_t* target);

}  // namespace shell
