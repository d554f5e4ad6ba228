// Sound cues: a WAV file played whole, synchronously (returns when it has played, on the device
// clock) or asynchronously (returns at once; a new cue stops the running one).
#pragma once

#include <cstdint>

#include "platform/base/export.h"

namespace platform {

constexpr uint32_t kSoundAsync = 0x0001;
constexpr uint32_t kSoundFileName = 0x20000;

// 1 when the cue played (or started); 0 for a missing or unreadable file, logged as
// "cue missing <path>" / "cue unreadable <path>". A played cue goes to the transcript.
PLATFORM_API int playSound(const char16_t* path, uint32_t flags);

}  // namespace platform
